// BouncyCastle's DSTU4145Signer as a peer for the signing tests, run in Java's source-file mode:
//   java -cp /usr/share/java/bcprov.jar Dstu4145Peer.java < requests
// One request a line, one answer a line (hex numbers big-endian, the hash as the library's
// little-endian byte string, which is the form DSTU4145Signer takes):
//   verify M K1[,K2,K3] A B N PX PY QX QY HASH R S   ->  1 or 0
//   sign   M K1[,K2,K3] A B N PX PY D E HASH         ->  R S
// DSTU4145Signer draws its one-time key as ceil((bitlen(n) - 1) / 8) big-endian bytes masked to
// bitlen(n) - 1 bits; `sign` hands it E in that form, so the signature is the one for e = E.
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.math.BigInteger;
import java.security.SecureRandom;

import org.bouncycastle.crypto.params.ECDomainParameters;
import org.bouncycastle.crypto.params.ECPrivateKeyParameters;
import org.bouncycastle.crypto.params.ECPublicKeyParameters;
import org.bouncycastle.crypto.params.ParametersWithRandom;
import org.bouncycastle.crypto.signers.DSTU4145Signer;
import org.bouncycastle.math.ec.ECCurve;
import org.bouncycastle.math.ec.ECPoint;
import org.bouncycastle.util.encoders.Hex;

public class Dstu4145Peer {
    static class FixedRandom extends SecureRandom {
        final byte[] data;
        int pos;
        FixedRandom(byte[] d) { data = d; }
        @Override public void nextBytes(byte[] b) {
            for (int i = 0; i < b.length; i++) b[i] = pos < data.length ? data[pos++] : 0;
        }
    }

    static BigInteger big(String s) { return new BigInteger(s, 16); }

    static ECDomainParameters domain(String[] a) {
        int m = Integer.parseInt(a[1]);
        String[] ks = a[2].split(",");
        BigInteger A = big(a[3]), B = big(a[4]), n = big(a[5]);
        BigInteger h = A.signum() == 0 ? BigInteger.valueOf(4) : BigInteger.valueOf(2);
        ECCurve c = ks.length == 1
            ? new ECCurve.F2m(m, Integer.parseInt(ks[0]), A, B, n, h)
            : new ECCurve.F2m(m, Integer.parseInt(ks[2]), Integer.parseInt(ks[1]),
                              Integer.parseInt(ks[0]), A, B, n, h);
        return new ECDomainParameters(c, c.createPoint(big(a[6]), big(a[7])), n);
    }

    static String answer(String line) {
        String[] a = line.trim().split("\\s+");
        ECDomainParameters d = domain(a);
        DSTU4145Signer signer = new DSTU4145Signer();
        if (a[0].equals("verify")) {
            ECPoint Q = d.getCurve().createPoint(big(a[8]), big(a[9]));
            signer.init(false, new ECPublicKeyParameters(Q, d));
            return signer.verifySignature(Hex.decode(a[10]), big(a[11]), big(a[12])) ? "1" : "0";
        }
        int nb = (d.getN().bitLength() - 1 + 7) / 8;
        byte[] e = new byte[nb], eb = big(a[9]).toByteArray();
        for (int i = 0; i < Math.min(nb, eb.length); i++) e[nb - 1 - i] = eb[eb.length - 1 - i];
        signer.init(true, new ParametersWithRandom(new ECPrivateKeyParameters(big(a[8]), d),
                                                   new FixedRandom(e)));
        BigInteger[] rs = signer.generateSignature(Hex.decode(a[10]));
        return rs[0].toString(16).toUpperCase() + " " + rs[1].toString(16).toUpperCase();
    }

    public static void main(String[] args) throws Exception {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in));
        for (String line; (line = in.readLine()) != null;) {
            if (line.isBlank()) continue;
            String out;
            try {
                out = answer(line);
            } catch (Exception ex) {
                out = "error " + ex.getClass().getSimpleName();
            }
            System.out.println(out);
        }
    }
}
