#!/usr/bin/env python3
"""Writes tests/data/dstu4145_selftest.txt: the known answers of DSTU4145SelfTest.

Usage: make_vectors.py ORACLE_PY_DIR > tests/data/dstu4145_selftest.txt

ORACLE_PY_DIR holds the project's independent affine model dstu4145_curves.py
(both bases). Keys are drawn from Python's random.Random with the seed of each
block, so a rerun writes the same file. Signing: h = hash mod 2^m (the hash as
a little-endian number of six 32-bit words; 1, the field's one, when zero),
r = trunc(h x(eP)), s = (e + d r) mod n, public keys Q = -dP; the signature
block D is r in its first L/16 bytes and s in the next L/16, little-endian,
L = 2 bitlen(n) rounded up to a multiple of 16.
"""
import random
import sys

sys.path.insert(0, sys.argv[1])
import dstu4145_curves as dc  # noqa: E402

PB = {c["m"]: c for c in dc.PB_CURVES}
SIG = {v["name"]: v for v in dc.SIG_VECTORS}
BLOCKS = []


def hx(v, m=0):
    return dc.hx(v, m)


def sig_len(n):
    return (2 * n.bit_length() + 15) // 16 * 16


def sign(curve, F, P, n, d, e, hval):
    h = hval & F.mask or F.one
    r = dc.trunc(F.mul(h, curve.mul(e, P)[0]), n)
    s = (e + d * r) % n
    assert r and s
    return r, s


def verifies(curve, F, P, Q, n, hval, r, s):
    h = hval & F.mask or F.one
    R = curve.add(curve.mul(s, P), curve.mul(r, Q))
    return R is not None and dc.trunc(F.mul(h, R[0]), n) == r


def block_d(n, r, s):
    half = sig_len(n) // 16
    return (r.to_bytes(half, "little") + s.to_bytes(half, "little")).hex().upper()


def hash_words(rnd):
    return rnd.getrandbits(192)


def curve_fields(m, ks, A, B, cofactor, n, P):
    f = [("m", str(m))]
    if ks:
        f.append(("poly_exponents", ",".join(str(k) for k in ks)))
    return f + [("A", str(A)), ("B", hx(B, m)), ("cofactor", str(cofactor)), ("n", hx(n)),
                ("Px", hx(P[0], m)), ("Py", hx(P[1], m))]


def pb_of(name_or_m):
    if isinstance(name_or_m, int):
        c = PB[name_or_m]
        F = dc.PBField(c["m"], c["ks"])
        curve = dc.Curve(F, c["A"], c["B"])
        return F, curve, c["m"], c["ks"], c["A"], c["B"], c["n"], (c["Px"], c["Py"])
    v = SIG[name_or_m]
    F = dc.PBField(v["m"], v["ks"])
    return (F, dc.Curve(F, v["A"], v["B"]), v["m"], v["ks"], v["A"], v["B"], v["n"],
            (v["Px"], v["Py"]))


def main():
    # Signing known answers: d and e of BouncyCastle's DSTU4145Test cases on their base points,
    # the hash six zero words (h = 1).
    for i, name in ((1, "bc_dstu4145_m173"), (2, "bc_dstu4145_m431")):
        F, curve, m, ks, A, B, n, P = pb_of(name)
        d, e = SIG[name]["d"], SIG[name]["e"]
        r, s = sign(curve, F, P, n, d, e, 0)
        f = [("name", "sign_kat_%d" % i)] + curve_fields(m, ks, A, B, PB[m]["A"] and 2 or 4, n, P)
        f += [("d", hx(d)), ("e", hx(e)), ("hash", "0" * 48), ("L", str(sig_len(n))),
              ("D", block_d(n, r, s))]
        BLOCKS.append(("# source: base point, d and e of BouncyCastle DSTU4145Test.test%d; "
                       "signature of the zero hash by the affine model" % m, f))
    # Verification known answers: one signature per curve under hash_pass; hash_fail makes each
    # of them fail.
    rnd = random.Random(4145)
    hash_fail, hash_pass = hash_words(rnd), hash_words(rnd)
    for i, name in ((1, "bc_dstu4145_m173"), (2, "bc_dstu4145_m283"), (3, "bc_dstu4145_m431")):
        F, curve, m, ks, A, B, n, P = pb_of(name)
        d = rnd.getrandbits(n.bit_length() - 1) | 1
        e = rnd.getrandbits(n.bit_length() - 1) | 1
        Q = curve.neg(curve.mul(d, P))
        r, s = sign(curve, F, P, n, d, e, hash_pass)
        assert verifies(curve, F, P, Q, n, hash_pass, r, s)
        assert not verifies(curve, F, P, Q, n, hash_fail, r, s)
        f = [("name", "verify_kat_%d" % i)] + curve_fields(m, ks, A, B, 2 if A else 4, n, P)
        f += [("Qx", hx(Q[0], m)), ("Qy", hx(Q[1], m)), ("L", str(sig_len(n))),
              ("D", block_d(n, r, s)),
              ("hash_fail", hash_fail.to_bytes(24, "little").hex().upper()),
              ("hash_pass", hash_pass.to_bytes(24, "little").hex().upper())]
        BLOCKS.append(("# source: curve and base point of BouncyCastle DSTU4145Test.test%d; keys "
                       "from random.Random(4145); signature of hash_pass by the affine model, "
                       "which also finds it valid under hash_pass and not under hash_fail" % m, f))
    # The configurable run: a 159-bit d and e and a hash shared by both data sets.
    rnd = random.Random(159)
    d = rnd.getrandbits(159) | (1 << 158)
    e = rnd.getrandbits(159) | (1 << 158)
    h = hash_words(rnd)
    F, curve, m, ks, A, B, n, P = pb_of(163)
    Q = curve.neg(curve.mul(d, P))
    r, s = sign(curve, F, P, n, d, e, h)
    assert verifies(curve, F, P, Q, n, h, r, s)
    f = [("name", "run_set_0")] + curve_fields(m, ks, A, B, 2, n, P)
    f += [("d", hx(d)), ("Qx", hx(Q[0], m)), ("Qy", hx(Q[1], m)), ("e", hx(e)),
          ("hash", h.to_bytes(24, "little").hex().upper()), ("D", block_d(n, r, s))]
    BLOCKS.append(("# source: the standard curve m = 163 with its base point; d, e and hash from "
                   "random.Random(159); Q = -dP and the signature by the affine model", f))
    c = next(c for c in dc.NB_CURVES if c["m"] == 173)
    F = dc.ONBField(173, "reversed")
    curve = dc.Curve(F, c["A"], c["B"])
    n = PB[173]["n"]
    P = curve.decompress(c["PC"])
    Q = curve.neg(curve.mul(d, P))
    r, s = sign(curve, F, P, n, d, e, h)
    assert verifies(curve, F, P, Q, n, h, r, s)
    f = [("name", "run_set_1")] + curve_fields(173, None, c["A"], c["B"], 0, n, P)
    f += [("d", hx(d)), ("Qx", hx(Q[0], 173)), ("Qy", hx(Q[1], 173)), ("e", hx(e)),
          ("hash", h.to_bytes(24, "little").hex().upper()), ("D", block_d(n, r, s))]
    BLOCKS.append(("# source: the normal-basis standard curve m = 173 and its base point with "
                   "cofactor word 0; d, e and hash of run_set_0; Q = -dP and the signature by "
                   "the affine model (type II optimal normal basis)", f))

    print("# DSTU 4145 self-test known answers, written by tests/dstu4145/selftest/make_vectors.py")
    print("# from the project's independent affine model (py/dstu4145_curves.py):")
    for line in __doc__.split("\n\n")[2].splitlines():
        print("# " + line)
    print("# Elements and numbers are big-endian hex numbers; hash and D are byte strings (the hash")
    print("# as the bytes of its six little-endian words).")
    for comment, fields in BLOCKS:
        print()
        print(comment)
        for k, v in fields:
            print("%s = %s" % (k, v))


main()
