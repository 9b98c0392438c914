// BouncyCastle's DSTU 4145 signing and verification rates, to stand beside dstu4145_sign_bench:
//   java -cp /usr/share/java/bcprov.jar Dstu4145SignRate.java [m ...]   (default 163 257 431)
// Standard polynomial-basis curves (BouncyCastle has no normal basis), a fresh random key pair
// per curve (Q = -dP), a fixed 32-byte hash, one thread. Each rate is the median of 7 timed runs
// of about 0.3 s after about 2 s of warm-up for the JIT. One line per rate:
//   BC m=<m> sign <per second>
//   BC m=<m> verify <per second>
import java.math.BigInteger;
import java.security.SecureRandom;
import java.util.Arrays;

import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ua.DSTU4145NamedCurves;
import org.bouncycastle.crypto.params.ECDomainParameters;
import org.bouncycastle.crypto.params.ECPrivateKeyParameters;
import org.bouncycastle.crypto.params.ECPublicKeyParameters;
import org.bouncycastle.crypto.params.ParametersWithRandom;
import org.bouncycastle.crypto.signers.DSTU4145Signer;

public class Dstu4145SignRate {
    interface Step { void run(); }

    // Calls per run so that a run lasts about `seconds`.
    static long callsFor(Step step, double seconds) {
        long calls = 1;
        while (true) {
            long start = System.nanoTime();
            for (long i = 0; i < calls; i++) step.run();
            double took = (System.nanoTime() - start) / 1e9;
            if (took >= 0.05) return Math.max(1, (long) (calls * seconds / took));
            calls *= 2;
        }
    }

    static double perSecond(Step step) {
        long warm = callsFor(step, 2.0);
        for (long i = 0; i < warm; i++) step.run();
        long calls = callsFor(step, 0.3);
        double[] rates = new double[7];
        for (int r = 0; r < rates.length; r++) {
            long start = System.nanoTime();
            for (long i = 0; i < calls; i++) step.run();
            rates[r] = calls / ((System.nanoTime() - start) / 1e9);
        }
        Arrays.sort(rates);
        return rates[rates.length / 2];
    }

    // The standard curve of degree m: the OIDs 1.2.804.2.1.1.1.1.3.1.1.2.0 .. .9 in rising m.
    static ECDomainParameters curve(int m) {
        for (int i = 0; i < 10; i++) {
            ECDomainParameters d =
                DSTU4145NamedCurves.getByOID(new ASN1ObjectIdentifier("1.2.804.2.1.1.1.1.3.1.1.2." + i));
            if (d != null && d.getCurve().getFieldSize() == m) return d;
        }
        throw new IllegalArgumentException("no standard polynomial-basis curve of degree " + m);
    }

    public static void main(String[] args) {
        int[] degrees = args.length == 0 ? new int[] {163, 257, 431}
                                         : Arrays.stream(args).mapToInt(Integer::parseInt).toArray();
        SecureRandom random = new SecureRandom();
        byte[] hash = new byte[32];
        for (int i = 0; i < hash.length; i++) hash[i] = (byte) (0x5A ^ (7 * i));
        for (int m : degrees) {
            ECDomainParameters dp = curve(m);
            BigInteger d = new BigInteger(dp.getN().bitLength() - 1, random).setBit(0);
            DSTU4145Signer signer = new DSTU4145Signer();
            signer.init(true, new ParametersWithRandom(new ECPrivateKeyParameters(d, dp), random));
            DSTU4145Signer verifier = new DSTU4145Signer();
            verifier.init(false, new ECPublicKeyParameters(dp.getG().multiply(d).negate().normalize(), dp));
            BigInteger[] rs = signer.generateSignature(hash);
            if (!verifier.verifySignature(hash, rs[0], rs[1]))
                throw new IllegalStateException("BouncyCastle round trip failed at m = " + m);
            System.out.printf("BC m=%d sign %.0f%n", m, perSecond(() -> signer.generateSignature(hash)));
            System.out.printf("BC m=%d verify %.0f%n", m, perSecond(() -> {
                if (!verifier.verifySignature(hash, rs[0], rs[1])) throw new IllegalStateException("verify");
            }));
        }
    }
}
