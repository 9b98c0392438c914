// Writes the oracle-computed DSTU 7564 data of tests/data/ from BouncyCastle 1.72: random-message
// hashes (DSTU7564Digest), HMAC (RFC 2104 composed over DSTU7564Digest, cross-checked with
// BouncyCastle's HMac), the standard's MAC (DSTU7564Mac), PBKDF2 with that MAC as PRF, and the
// PKCS #12 derivation with ID 3 (composed over DSTU7564Digest, cross-checked with
// PKCS12ParametersGenerator). Run:
//   javac -cp /usr/share/java/bcprov.jar -d OUT KupynaCompose.java
//   java -cp /usr/share/java/bcprov.jar:OUT KupynaCompose hash|hmac|pbkdf2|pkcs12 > FILE
import java.util.Arrays;
import java.util.Random;

import org.bouncycastle.crypto.digests.DSTU7564Digest;
import org.bouncycastle.crypto.generators.PKCS12ParametersGenerator;
import org.bouncycastle.crypto.macs.DSTU7564Mac;
import org.bouncycastle.crypto.macs.HMac;
import org.bouncycastle.crypto.params.KeyParameter;
import org.bouncycastle.util.encoders.Hex;

public final class KupynaCompose {
  static String hex(byte[] b) { return b.length == 0 ? "-" : Hex.toHexString(b).toUpperCase(); }

  static byte[] hash(int n, byte[] m) {
    DSTU7564Digest d = new DSTU7564Digest(n);
    d.update(m, 0, m.length);
    byte[] out = new byte[n / 8];
    d.doFinal(out, 0);
    return out;
  }

  static byte[] kmac(int n, byte[] key, byte[] m) {
    DSTU7564Mac mac = new DSTU7564Mac(n);
    mac.init(new KeyParameter(key));
    mac.update(m, 0, m.length);
    byte[] out = new byte[n / 8];
    mac.doFinal(out, 0);
    return out;
  }

  static int block(int n) { return n > 256 ? 128 : 64; }

  // RFC 2104: H((K' ^ opad) || H((K' ^ ipad) || M)), K' = H(K) when K is longer than the block.
  static byte[] hmac(int n, byte[] key, byte[] m) {
    int b = block(n);
    byte[] k = key.length > b ? hash(n, key) : key;
    byte[] ipad = new byte[b], opad = new byte[b];
    for (int i = 0; i < b; i++) {
      int x = i < k.length ? k[i] & 0xFF : 0;
      ipad[i] = (byte) (x ^ 0x36);
      opad[i] = (byte) (x ^ 0x5C);
    }
    byte[] inner = hash(n, concat(ipad, m));
    byte[] out = hash(n, concat(opad, inner));
    HMac bc = new HMac(new DSTU7564Digest(n));
    bc.init(new KeyParameter(key));
    bc.update(m, 0, m.length);
    byte[] check = new byte[n / 8];
    bc.doFinal(check, 0);
    if (!Arrays.equals(out, check)) throw new AssertionError("HMac disagrees");
    return out;
  }

  static byte[] concat(byte[]... parts) {
    int len = 0;
    for (byte[] p : parts) len += p.length;
    byte[] r = new byte[len];
    int o = 0;
    for (byte[] p : parts) { System.arraycopy(p, 0, r, o, p.length); o += p.length; }
    return r;
  }

  // PBKDF2 (RFC 8018) with PRF = DSTU7564Mac keyed by K: the password hashed when longer than
  // n/8 bytes, else zero-padded to n/8 bytes.
  static byte[] pbkdf2(int n, byte[] pw, byte[] salt, int iterations, int keyLen) {
    int h = n / 8;
    byte[] k = pw.length > h ? hash(n, pw) : Arrays.copyOf(pw, h);
    byte[] out = new byte[keyLen];
    for (int i = 1, pos = 0; pos < keyLen; i++) {
      byte[] u = kmac(n, k, concat(salt, new byte[] {(byte) (i >>> 24), (byte) (i >>> 16), (byte) (i >>> 8), (byte) i}));
      byte[] t = u.clone();
      for (int j = 2; j <= iterations; j++) {
        u = kmac(n, k, u);
        for (int x = 0; x < h; x++) t[x] ^= u[x];
      }
      int m = Math.min(h, keyLen - pos);
      System.arraycopy(t, 0, out, pos, m);
      pos += m;
    }
    return out;
  }

  static byte[] repeatTo(byte[] x, int v) {
    int len = x.length == 0 ? 0 : v * ((x.length + v - 1) / v);
    byte[] r = new byte[len];
    for (int i = 0; i < len; i++) r[i] = x[i % x.length];
    return r;
  }

  // PKCS #12 (RFC 7292 B.2), ID 3, one block: A = H^r(D || S || P).
  static byte[] pkcs12(int n, byte[] pw, byte[] salt, int iterations) {
    int v = block(n);
    byte[] d = new byte[v];
    Arrays.fill(d, (byte) 3);
    byte[] a = hash(n, concat(d, repeatTo(salt, v), repeatTo(pw, v)));
    for (int i = 1; i < iterations; i++) a = hash(n, a);
    PKCS12ParametersGenerator g = new PKCS12ParametersGenerator(new DSTU7564Digest(n));
    g.init(pw, salt, iterations);
    byte[] check = ((KeyParameter) g.generateDerivedMacParameters(n)).getKey();
    if (!Arrays.equals(a, check)) throw new AssertionError("PKCS12ParametersGenerator disagrees");
    return a;
  }

  static byte[] pattern(int len, int mul, int add) {
    byte[] r = new byte[len];
    for (int i = 0; i < len; i++) r[i] = (byte) (i * mul + add);
    return r;
  }

  static byte[] bmp(String s) {
    byte[] r = new byte[2 * s.length() + 2];
    for (int i = 0; i < s.length(); i++) { r[2 * i] = (byte) (s.charAt(i) >> 8); r[2 * i + 1] = (byte) s.charAt(i); }
    return r;
  }

  public static void main(String[] args) {
    String what = args[0];
    if (what.equals("hash")) {
      System.out.println("# DSTU 7564 hashes of random byte-aligned messages (java.util.Random seed 7564).");
      Random rnd = new Random(7564);
      for (int n : new int[] {256, 384, 512}) {
        for (int i = 0; i < 16; i++) {
          int len = i == 0 ? 0 : rnd.nextInt(i < 12 ? 300 : 1100);
          byte[] m = new byte[len];
          rnd.nextBytes(m);
          System.out.println();
          System.out.println("# source: BouncyCastle 1.72 DSTU7564Digest(" + n + ") over the message (KupynaCompose hash)");
          System.out.println("mode = HASH\nhash_bits = " + n + "\nmessage_bits = " + 8 * len + "\nmessage = " + hex(m) + "\ndigest = " + hex(hash(n, m)));
        }
      }
    } else if (what.equals("hmac")) {
      System.out.println("# DSTU 7564 HMAC and MAC values computed with BouncyCastle 1.72 (KupynaCompose hmac).");
      System.out.println("# HMAC: RFC 2104 composed over DSTU7564Digest(n) with a block of 64 bytes (n <= 256) or");
      System.out.println("# 128 bytes, the key hashed first when longer than the block; checked equal to HMac(DSTU7564Digest).");
      System.out.println("# KMAC: DSTU7564Mac(n). key_bits < 8 * len(key) means the key is key_bits long; the low bits of its");
      System.out.println("# last byte are set in `key` and must be ignored; the oracle was given the byte with them cleared.");
      byte[] msg511 = pattern(511, 13, 1);
      byte[] msg31 = pattern(31, 1, 0);
      int[][] lens = {{8, 72, 255, 64}, {12, 108, 383, 96}, {16, 144, 511, 128}};
      int s = 0;
      for (int n : new int[] {256, 384, 512}) {
        byte[] hkey = pattern(n / 8, 1, 0x40 + s);
        for (int j = 0; j < 4; j++) {
          byte[] m = Arrays.copyOf(msg511, lens[s][j]);
          emitMac("HMAC", "selftest", n, hkey, 8 * hkey.length, m, hmac(n, hkey, m), "HMAC composed over DSTU7564Digest(" + n + ")");
        }
        byte[] mkey = new byte[n / 8];
        for (int i = 0; i < n / 8; i++) mkey[i] = (byte) (n / 8 - 1 - i);
        emitMac("KMAC", "selftest", n, mkey, n, msg31, kmac(n, mkey, msg31), "BouncyCastle 1.72 DSTU7564Mac(" + n + ")");
        s++;
      }
      for (int n : new int[] {256, 384, 512}) {
        int b = block(n);
        for (int kl : new int[] {0, 1, 20, b - 1, b, b + 1, 200}) {
          byte[] key = pattern(kl, 7, 0x11);
          byte[] m = pattern(kl % 3 == 0 ? 0 : 100 + kl, 3, 5);
          emitMac("HMAC", "key", n, key, 8 * kl, m, hmac(n, key, m), "HMAC composed over DSTU7564Digest(" + n + ")");
        }
        // 13-bit key: the given last byte 0xAF carries 0x07 in the unused bits; the oracle gets 0xA8.
        byte[] key = {(byte) 0x5A, (byte) 0xAF};
        byte[] masked = {(byte) 0x5A, (byte) 0xA8};
        byte[] m = pattern(40, 9, 2);
        emitMac("HMAC", "bitkey", n, key, 13, m, hmac(n, masked, m), "HMAC composed over DSTU7564Digest(" + n + "), key 5AA8 (13 bits with the unused bits cleared)");
        // 1000-bit key (125 bytes) above the 64-byte block at n = 256 is hashed: bits 1000.. ignored.
        if (n == 256) {
          byte[] longKey = pattern(125, 5, 9);
          emitMac("HMAC", "longkey", n, longKey, 1000, m, hmac(n, longKey, m), "HMAC composed over DSTU7564Digest(" + n + ")");
        }
        for (int ml : new int[] {0, 1, 95, 200}) {
          byte[] k = pattern(n / 8, 11, 3);
          byte[] mm = pattern(ml, 17, 4);
          emitMac("KMAC", "msg", n, k, n, mm, kmac(n, k, mm), "BouncyCastle 1.72 DSTU7564Mac(" + n + ")");
        }
      }
    } else if (what.equals("pbkdf2") || what.equals("pkcs12")) {
      boolean p12 = what.equals("pkcs12");
      System.out.println(p12
          ? "# PKCS #12 (RFC 7292 B.2, ID 3, one block) on DSTU 7564: A = H^r(D || S || P), v = 64 (n = 256) or 128 bytes;\n# composed over BouncyCastle 1.72 DSTU7564Digest and checked equal to PKCS12ParametersGenerator(DSTU7564Digest) (KupynaCompose pkcs12)."
          : "# PBKDF2 (RFC 8018) with PRF = BouncyCastle 1.72 DSTU7564Mac(n) keyed by K, K = the password zero-padded to n/8 bytes,\n# or DSTU7564Digest(n) of it when longer; U1 = MAC(salt || INT(i)) (KupynaCompose pbkdf2).");
      how = p12 ? "PKCS #12 ID 3 composed over BouncyCastle 1.72 DSTU7564Digest(n), equal to PKCS12ParametersGenerator (KupynaCompose pkcs12)"
                : "PBKDF2 composed over BouncyCastle 1.72 DSTU7564Mac(n) as PRF (KupynaCompose pbkdf2)";
      String[] words = {"KelmBase PBKDF test pass A", "KelmBase PBKDF test pass B", "KelmBase PBKDF test pass C"};
      int[] sizes = {256, 384, 512};
      int[] iters = {100, 1000, 10000};
      for (int i = 0; i < 3; i++) {
        byte[] pw = p12 ? bmp(words[i]) : words[i].getBytes();
        byte[] salt = pattern(22, 29, 0x30 + i);
        int n = sizes[i];
        emitKdf("selftest", n, pw, salt, iters[i], n / 8, p12 ? pkcs12(n, pw, salt, iters[i]) : pbkdf2(n, pw, salt, iters[i], n / 8));
      }
      if (p12) {
        emitKdf("empty", 256, new byte[0], new byte[0], 1, 32, pkcs12(256, new byte[0], new byte[0], 1));
        emitKdf("empty", 512, new byte[0], new byte[0], 3, 64, pkcs12(512, new byte[0], new byte[0], 3));
        emitKdf("one", 384, pattern(10, 3, 1), pattern(8, 5, 2), 1, 48, pkcs12(384, pattern(10, 3, 1), pattern(8, 5, 2), 1));
        emitKdf("limit", 512, pattern(128, 3, 1), pattern(128, 5, 2), 2, 64, pkcs12(512, pattern(128, 3, 1), pattern(128, 5, 2), 2));
        emitKdf("limit", 256, pattern(192, 3, 1), pattern(128, 5, 2), 2, 32, pkcs12(256, pattern(192, 3, 1), pattern(128, 5, 2), 2));
        emitKdf("odd", 256, pattern(65, 7, 1), pattern(63, 5, 2), 5, 32, pkcs12(256, pattern(65, 7, 1), pattern(63, 5, 2), 5));
      } else {
        emitKdf("twoblocks", 256, pattern(10, 3, 1), pattern(16, 5, 2), 3, 37, pbkdf2(256, pattern(10, 3, 1), pattern(16, 5, 2), 3, 37));
        emitKdf("exact", 256, pattern(32, 3, 1), pattern(16, 5, 2), 2, 32, pbkdf2(256, pattern(32, 3, 1), pattern(16, 5, 2), 2, 32));
        emitKdf("hashed", 256, pattern(33, 3, 1), pattern(16, 5, 2), 2, 32, pbkdf2(256, pattern(33, 3, 1), pattern(16, 5, 2), 2, 32));
        emitKdf("nosalt", 384, pattern(20, 3, 1), new byte[0], 4, 48, pbkdf2(384, pattern(20, 3, 1), new byte[0], 4, 48));
        emitKdf("long", 512, pattern(200, 3, 1), pattern(30, 5, 2), 2, 150, pbkdf2(512, pattern(200, 3, 1), pattern(30, 5, 2), 2, 150));
        emitKdf("one", 384, pattern(48, 3, 1), pattern(9, 5, 2), 1, 48, pbkdf2(384, pattern(48, 3, 1), pattern(9, 5, 2), 1, 48));
      }
    }
  }

  static void emitMac(String mode, String name, int n, byte[] key, int keyBits, byte[] m, byte[] out, String how) {
    System.out.println();
    System.out.println("# source: " + how + " (KupynaCompose hmac)");
    System.out.println("name = " + mode.toLowerCase() + "_" + name + "_" + n + "_" + keyBits + "_" + m.length);
    System.out.println("mode = " + mode + "\nhash_bits = " + n + "\nkey = " + hex(key) + "\nkey_bits = " + keyBits
        + "\nmessage_bits = " + 8 * m.length + "\nmessage = " + hex(m) + "\nmac = " + hex(out));
  }

  static String how;

  static void emitKdf(String name, int n, byte[] pw, byte[] salt, int iterations, int keyLen, byte[] key) {
    System.out.println();
    System.out.println("# source: " + how);
    System.out.println("name = " + name + "_" + n + "_" + iterations + "_" + keyLen);
    System.out.println("hash_bits = " + n + "\npassword = " + hex(pw) + "\nsalt = " + hex(salt) + "\niterations = " + iterations
        + "\nkey = " + hex(key));
  }
}
