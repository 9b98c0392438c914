#!/usr/bin/env python3
"""Writes tests/data/dstu4145_agreement.txt: ECDH and ECDHUA known answers.

Usage: make_vectors.py ORACLE_PY_DIR > tests/data/dstu4145_agreement.txt

With ORACLE_C (the oracle program over libgcrypt and nettle) and ORACLE_JAVA_CP (BouncyCastle
and the GostOracle class) set, each key is also computed by nettle's gosthash94 (S-box test3411,
any start vector) and BouncyCastle's GOST3411Digest (any S-box, zero start vector) where they
apply, and the block's verified line names those that agreed; a disagreement stops the script.

ORACLE_PY_DIR holds the project's independent oracles dstu4145_curves.py (the
affine model of the curves, both bases) and gost.py (GOST 34.311-95 with any
S-box and start vector). Keys are drawn from Python's random.Random with the
seed given per block, so a rerun writes the same file.

Both parties: Q_A = -d_A P, Q_B = -d_B P (the key pairs of DSTU 4145
signing); the shared point is d_A (c Q_B) = d_B (c Q_A), c the doubling
factor (ECDH: 2 when the curve's cofactor word is non-zero, else 1; ECDHUA:
the cofactor 2 or 4 with the cofactor flag set, else 1).
  ECDH:   key = H(x as little-endian bytes up to its highest non-zero byte
          || 8-byte UKM), S-box and start vector as given
  ECDHUA: key = H(x as big-endian bytes without leading zero bytes
          || 00000001 || UKM), start vector zero
"""
import os
import random
import subprocess
import sys

sys.path.insert(0, sys.argv[1])
import dstu4145_curves as dc  # noqa: E402
import gost  # noqa: E402

SBOX = {
    "test3411": "E4BA49C26DD8F0AE263B811C077F559375D8A11D0A8394F2EE4F6CC7B620593B"
                "46BCA701752F1DD8346A895E90C3FBE21DFBD401537FA549902A3EE766B882CC",
    "cryptoproA": "3976E39288ABF1075A246ECFBC40DD15EE74A6C2DB133D980C2FB54AF0875169"
                  "3BA5D1C9182D0FB07E5492438CF7EA66B1ADF25907CAE680682C34951F73DB4E",
}
ECDH_SV = bytes.fromhex("0123456789ABCDEFFEDCBA9876543210" "00112233445566778899AABBCCDDEEFF")
ECDH_UKM = bytes.fromhex("A1B2C3D4E5F60718")

PB = {c["m"]: c for c in dc.PB_CURVES}
PB[571] = dc.PB_571
SIG = {v["name"]: v for v in dc.SIG_VECTORS}


def pb_curve(m):
    c = PB[m]
    F = dc.PBField(m, c["ks"])
    return F, dc.Curve(F, c["A"], c["B"]), c


def hx(v, m):
    return dc.hx(v, m)


def xbytes_le(x):
    k = (x.bit_length() + 7) // 8
    return x.to_bytes(k, "little")


def kdf(kind, sbox, sv, x, ukm):
    """The key by py/gost.py and the names of the other oracles that gave the same bytes."""
    nodes = gost.parse_sbox("packed:" + SBOX[sbox])
    if kind == "ecdh":
        data = xbytes_le(x) + ukm
    else:
        data = xbytes_le(x)[::-1] + b"\0\0\0\1" + ukm
    key = gost.hash34311(nodes, sv, data)
    agreed = ["py/gost.py"]
    oc, oj = os.environ.get("ORACLE_C"), os.environ.get("ORACLE_JAVA_CP")
    if oc and sbox == "test3411":
        out = subprocess.run([oc, "nettle94", sv.hex() or "-", data.hex()], capture_output=True,
                             text=True, check=True).stdout.split()[-1]
        assert out.upper() == key.hex().upper(), ("nettle", out, key.hex())
        agreed.append("nettle 3.8.1 gosthash94")
    if oj and not any(sv):
        out = subprocess.run(["java", "-cp", oj, "GostOracle", "hash", "packed:" + SBOX[sbox],
                              data.hex() or "-"], capture_output=True, text=True,
                             check=True).stdout.split()[-1]
        assert out.upper() == key.hex().upper(), ("bc", out, key.hex())
        agreed.append("BouncyCastle 1.72 GOST3411Digest")
    return key, agreed


BLOCKS = []


def emit(fields, comment):
    BLOCKS.append((comment, fields))


def agreement(name, kind, basis, F, curve, A, B, m, ks, cofactor_word, n, P, seed, ukm, sbox, sv,
              flag=1, short_x=False, source=""):
    rnd = random.Random(seed)
    nb = n.bit_length()
    if kind == "ecdh":
        c = 2 if cofactor_word else 1
    else:
        c = cofactor_word if (flag and cofactor_word) else 1
    while True:
        dA = rnd.getrandbits(nb - 1) | 1
        dB = rnd.getrandbits(nb - 1) | 1
        QA = curve.neg(curve.mul(dA, P))
        QB = curve.neg(curve.mul(dB, P))
        S1 = curve.mul(dA, curve.mul(c, QB))
        S2 = curve.mul(dB, curve.mul(c, QA))
        assert S1 == S2 and S1 is not None
        x = S1[0]
        top_zero = (x.bit_length() + 7) // 8 < (m + 7) // 8
        if top_zero == short_x:
            break
    key, agreed = kdf(kind, sbox, sv, x, ukm)
    f = [("name", name), ("kind", kind), ("basis", basis), ("m", str(m))]
    if ks:
        f.append(("poly_exponents", ",".join(str(k) for k in ks)))
    f += [("A", str(A)), ("B", hx(B, m)), ("cofactor", str(cofactor_word)),
          ("n", hx(n, 0)), ("P_compressed", hx(curve.compress(P), m)),
          ("dA", hx(dA, 0)), ("dB", hx(dB, 0)),
          ("QA_x", hx(QA[0], m)), ("QA_y", hx(QA[1], m)),
          ("QA_compressed", hx(curve.compress(QA), m)),
          ("QB_x", hx(QB[0], m)), ("QB_y", hx(QB[1], m)),
          ("QB_compressed", hx(curve.compress(QB), m))]
    if kind == "ecdhua":
        f.append(("cofactor_flag", str(flag)))
    f += [("shared_x", hx(x, m)), ("sbox", sbox), ("start_vector", sv.hex().upper() or "-"),
          ("ukm", ukm.hex().upper() or "-"), ("key", key.hex().upper())]
    how = ("# source: inputs chosen for these tests (keys from random.Random(%d)); Q = -dP and the "
           "shared point d_A (%d Q_B) = d_B (%d Q_A) in the affine model py/dstu4145_curves.py "
           "(%s basis); key = GOST 34.311-95 of the %s input (file header) by py/gost.py%s"
           % (seed, c, c, "normal" if basis == "normal" else "polynomial", kind.upper(), source))
    emit(f, how + "\n# verified: key: " + ", ".join(agreed))


def pb(name, kind, m, cofactor_word, seed, ukm, sbox, sv, P=None, n=None, curve_of=None, **kw):
    if curve_of is not None:
        v = SIG[curve_of]
        F = dc.PBField(v["m"], v["ks"])
        curve = dc.Curve(F, v["A"], v["B"])
        A, B, ks, n = v["A"], v["B"], v["ks"], v["n"]
        P = (v["Px"], v["Py"])
        m = v["m"]
    else:
        F, curve, c = pb_curve(m)
        A, B, ks = c["A"], c["B"], c["ks"]
        n = c["n"]
        P = P or curve.decompress(c["PC"])
    assert curve.on_curve(P) and curve.mul(n, P) is None
    agreement(name, kind, "polynomial", F, curve, A, B, m, ks, cofactor_word, n, P, seed, ukm,
              sbox, sv, **kw)


def nb(name, m, cofactor_word, seed, ukm, **kw):
    c = next(c for c in dc.NB_CURVES if c["m"] == m)
    F = dc.ONBField(m, "reversed")
    curve = dc.Curve(F, c["A"], c["B"])
    n = PB[m]["n"] if m in PB else None
    P = curve.decompress(c["PC"])
    assert curve.mul(n, P) is None
    agreement(name, "ecdhua", "normal", F, curve, c["A"], c["B"], m, None, cofactor_word, n, P,
              seed, ukm, "cryptoproA", b"", **kw)


def ukm_of(seed, length):
    return random.Random(seed).randbytes(length)


def main():
    # The four vectors of ECDHSelfTest: a base point of the 173 curve other than its standard
    # one, a curve of its own (m = 283), the standard 431 and 571 curves with their standard base
    # points, the last with a non-zero cofactor word.
    pb("ecdh_selftest_1", "ecdh", 173, 0, 1731, ECDH_UKM, "test3411", ECDH_SV,
       P=(SIG["bc_dstu4145_m173"]["Px"], SIG["bc_dstu4145_m173"]["Py"]),
       source="; base point of BouncyCastle DSTU4145Test.test173")
    pb("ecdh_selftest_2", "ecdh", 283, 0, 2831, ECDH_UKM, "test3411", ECDH_SV,
       curve_of="bc_dstu4145_m283", source="; curve and base point of BouncyCastle DSTU4145Test.test283")
    pb("ecdh_selftest_3", "ecdh", 431, 0, 4311, ECDH_UKM, "test3411", ECDH_SV)
    pb("ecdh_selftest_4", "ecdh", 571, 2, 5711, ECDH_UKM, "test3411", ECDH_SV)
    # Further ECDH cases: standard curves with cofactor words 2 and 4 (one doubling either way),
    # an x whose top byte is zero, the zero start vector.
    pb("ecdh_m163_cofactor2", "ecdh", 163, 2, 1632, ECDH_UKM, "test3411", ECDH_SV)
    pb("ecdh_m257_cofactor4", "ecdh", 257, 4, 2574, ECDH_UKM, "cryptoproA", b"")
    pb("ecdh_m163_short_x", "ecdh", 163, 0, 1633, ECDH_UKM, "test3411", ECDH_SV, short_x=True)
    pb("ecdh_m431_zero_sv", "ecdh", 431, 0, 4312, ECDH_UKM, "test3411", b"")
    # The three agreement cases of ECDHUASelfTest.
    pb("ecdhua_selftest_1", "ecdhua", 163, 2, 1635, ukm_of(95, 95), "cryptoproA", b"")
    pb("ecdhua_selftest_2", "ecdhua", 163, 2, 1636, ukm_of(27, 27), "cryptoproA", b"")
    nb("ecdhua_selftest_3", 173, 4, 1737, ukm_of(951, 95))
    # Further ECDHUA cases: the same point as ecdh_m163_cofactor2 (its keys and seed) with the
    # ECDHUA derivation, the flag clear, cofactor 4 in polynomial basis, both normal-basis sizes,
    # an empty UKM, an x whose top byte is zero.
    pb("ecdhua_m163_cofactor2", "ecdhua", 163, 2, 1632, ECDH_UKM, "test3411", ECDH_SV)
    pb("ecdhua_m163_flag0", "ecdhua", 163, 2, 1637, ukm_of(16, 16), "cryptoproA", b"", flag=0)
    pb("ecdhua_m257_cofactor4", "ecdhua", 257, 4, 2575, ukm_of(32, 32), "cryptoproA", b"")
    pb("ecdhua_m431_empty_ukm", "ecdhua", 431, 2, 4315, b"", "cryptoproA", b"")
    pb("ecdhua_m163_short_x", "ecdhua", 163, 2, 1638, ukm_of(8, 8), "cryptoproA", b"", short_x=True)
    nb("ecdhua_nb233", 233, 2, 2339, ukm_of(40, 40))
    nb("ecdhua_nb431", 431, 2, 4319, ukm_of(64, 64))
    nb("ecdhua_nb173_flag0", 173, 4, 1738, ukm_of(20, 20), flag=0)

    print("# DSTU 4145 key agreement (ECDH, ECDHUA) known answers, written by")
    print("# tests/dstu4145/agreement/make_vectors.py from the project's independent oracles:")
    for line in __doc__.split("\n\n")[4].splitlines():
        print("# " + line)
    print("# Elements and numbers are big-endian hex numbers (bit i of a normal-basis element is the")
    print("# coefficient of beta^(2^(m-1-i)), as in dstu4145_curves.txt); ukm, start_vector and key")
    print("# are byte strings, the key as the 32 digest bytes (least significant first). S-boxes by")
    print("# their names in gost28147.txt.")
    for comment, fields in BLOCKS:
        print()
        print(comment)
        for k, v in fields:
            print("%s = %s" % (k, v))


main()
