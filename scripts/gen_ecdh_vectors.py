#!/usr/bin/env python3
"""Writes tests/data/ecdh.txt: key-agreement known answers composed from independent models.

The shared point comes from the affine curve model dstu4145_curves.py (plain affine formulas,
decompression and double-and-add, both bases) and the key from the GOST 34.311-95 model gost.py;
the curves, base points and S-boxes are the ones those models carry. Private keys, UKMs, the
S-box and the start vector are drawn from a fixed seed. Usage:
    python3 scripts/gen_ecdh_vectors.py ORACLE_PY_DIR
"""
import os
import random
import sys

sys.path.insert(0, sys.argv[1])
import dstu4145_curves as dc  # noqa: E402
import gost  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
rnd = random.Random(20261231)


def perm_sbox():
    nodes = []
    for _ in range(8):
        p = list(range(16))
        rnd.shuffle(p)
        nodes.append(p)
    return nodes


def pb_curve(c):
    F = dc.PBField(c["m"], c["ks"])
    return F, dc.Curve(F, c["A"], c["B"])


def nb_curve(c, n):
    for order in ("natural", "reversed"):
        F = dc.ONBField(c["m"], order)
        curve = dc.Curve(F, c["A"], c["B"])
        P = curve.decompress(c["PC"])
        if P is not None and curve.on_curve(P) and curve.mul(n, P) is None:
            return F, curve
    raise SystemExit("no coordinate order for NB m=%d" % c["m"])


def ecdh_key(curve, d, Q, cofactor, ukm, nodes, sv):
    if cofactor != 0:
        Q = curve.dbl(Q)
    x = curve.mul(d, Q)[0]
    k = (x.bit_length() + 7) // 8
    return gost.hash34311(nodes, sv, x.to_bytes(k, "little") + ukm)


def ecdhua_key(curve, d, Q, flag, cofactor, ukm, nodes, sv):
    if flag and cofactor != 0:
        Q = curve.mul(cofactor, Q)
    x = curve.mul(d, Q)[0]
    k = (x.bit_length() + 7) // 8
    return gost.hash34311(nodes, sv, x.to_bytes(k, "big") + b"\x00\x00\x00\x01" + ukm)


def hx(v):
    return "%X" % v


def by(name):
    return next(c for c in dc.PB_CURVES if c["m"] == name)


SIG283 = next(v for v in dc.SIG_VECTORS if v["m"] == 283)
CURVES = {
    "PB_m163": dict(by(163), cofactor=2),
    "PB_m173": dict(by(173), cofactor=0),
    "PB_m257": dict(by(257), cofactor=4),
    "PB_m283": dict(m=283, ks=SIG283["ks"], A=1, B=SIG283["B"], n=SIG283["n"],
                    Px=SIG283["Px"], Py=SIG283["Py"], cofactor=0),
    "PB_m431": dict(by(431), cofactor=0),
    "PB_m571": dict(dc.PB_571, cofactor=2),
    "NB_m173": dict(dc.NB_CURVES[0], n=by(173)["n"], cofactor=4),
}
SOURCES = {
    "PB_m163": "DSTU 4145 standard polynomial-basis curve m = 163 with its standard base point",
    "PB_m173": "DSTU 4145 standard polynomial-basis curve m = 173 with its standard base point, cofactor word 0",
    "PB_m257": "DSTU 4145 standard polynomial-basis curve m = 257 with its standard base point, cofactor word 4",
    "PB_m283": "the m = 283 curve and base point of BouncyCastle DSTU4145Test.test283, cofactor word 0",
    "PB_m431": "DSTU 4145 standard polynomial-basis curve m = 431 with its standard base point, cofactor word 0",
    "PB_m571": "x^571 + x^10 + x^5 + x^2 + 1 with B and n of FIPS 186 B-571 and the library's standard base point, cofactor 2",
    "NB_m173": "DSTU 4145 standard normal-basis curve m = 173 with its standard base point, cofactor 4",
}

NODES = perm_sbox()
SV = bytes(rnd.getrandbits(8) for _ in range(32))
UKM8 = bytes(rnd.getrandbits(8) for _ in range(8))
ZERO_SV = bytes(32)


def make_case(name, curve_name, ukm_len, sv):
    c = CURVES[curve_name]
    n = c["n"]
    if curve_name.startswith("PB"):
        F, curve = pb_curve(c)
        P = (c["Px"], c["Py"]) if "Px" in c else curve.decompress(c["PC"])
    else:
        F, curve = nb_curve(c, n)
        P = curve.decompress(c["PC"])
    assert curve.on_curve(P) and curve.mul(n, P) is None
    # The state takes private keys of fewer bits than n.
    dA, dB = (rnd.randrange(1, 1 << (n.bit_length() - 1)) for _ in range(2))
    QA, QB = curve.mul(dA, P), curve.mul(dB, P)
    ukm = bytes(rnd.getrandbits(8) for _ in range(ukm_len))
    out = dict(name=name, curve=curve_name, m=c["m"], ks=c.get("ks", ()), A=c["A"], B=c["B"],
               cofactor=c["cofactor"], P=curve.compress(P), n=n, dA=dA, dB=dB,
               QA=curve.compress(QA), QB=curve.compress(QB), QAx=QA[0], QAy=QA[1],
               QBx=QB[0], QBy=QB[1], ukm=ukm, sv=sv)
    if name == "ecdh_m283":  # hostile peer keys: an x with no point, a point of order 2n
        hrnd = random.Random(283)
        while True:
            x = hrnd.getrandbits(c["m"])
            if x != 0 and curve.decompress(x) is None:
                out["bad_no_point"] = x
                break
        while True:
            R = curve.random_point(hrnd)
            if curve.mul(n, R) is not None:
                out["bad_outside_subgroup"] = curve.compress(R)
                break
    if curve_name.startswith("PB"):
        key = ecdh_key(curve, dA, QB, c["cofactor"], UKM8, NODES, sv)
        assert key == ecdh_key(curve, dB, QA, c["cofactor"], UKM8, NODES, sv)
        out["ecdh_key"] = key
    for flag in (1, 0):
        key = ecdhua_key(curve, dA, QB, flag, c["cofactor"], ukm, NODES, sv)
        assert key == ecdhua_key(curve, dB, QA, flag, c["cofactor"], ukm, NODES, sv)
        out["ecdhua_key_flag%d" % flag] = key
    return out


CASES = [
    make_case("ecdh_m173", "PB_m173", 0, SV),
    make_case("ecdh_m283", "PB_m283", 0, SV),
    make_case("ecdh_m431", "PB_m431", 0, SV),
    make_case("ecdh_m571", "PB_m571", 0, SV),
    make_case("ua_m163_a", "PB_m163", 95, ZERO_SV),
    make_case("ua_m163_b", "PB_m163", 27, ZERO_SV),
    make_case("ua_nb_m173", "NB_m173", 95, ZERO_SV),
    make_case("ecdh_m257_cofactor4", "PB_m257", 1, SV),
    make_case("ua_m163_empty_ukm", "PB_m163", 0, SV),
]


def write_data():
    lines = [
        "# ECDH and ECDHUA key agreement: curve, base point (compressed, n), private keys dA and dB,",
        "# public keys QA = dA P and QB = dB P (compressed, and affine QA_x/QA_y, QB_x/QB_y), and the",
        "# 32-byte keys. Elements and numbers are big-endian hex numbers (bit i of a polynomial-basis",
        "# element is the coefficient of x^i; normal-basis coordinates as in dstu4145_curves.txt).",
        "# ecdh_key = H(x(dA Q') as little-endian bytes up to its highest non-zero byte || ukm8), Q' = 2 QB",
        "# when the cofactor word is non-zero (one doubling whatever the cofactor), else QB.",
        "# ecdhua_key_flagF = H(x(dA Q') big-endian without leading zero bytes || 00000001 || ukm), Q' =",
        "# h QB when F = 1 and the cofactor h is non-zero, else QB. H is GOST 34.311-95 under sbox and sv.",
        "# Each key was also computed with dB and QA and found equal. bad_no_point: a compressed x with",
        "# no point on the curve; bad_outside_subgroup: a point of the curve whose n-multiple is finite.",
        "",
        "# source: scripts/gen_ecdh_vectors.py over the oracle set's py/dstu4145_curves.py (affine curve",
        "# model) and the oracle set's py/gost.py (GOST 34.311-95 model); S-box and keys drawn from seed 20261231",
        "name = common",
        "sbox = " + gost.packed(NODES).hex().upper(),
        "ukm8 = " + UKM8.hex().upper(),
        "",
    ]
    for c in CASES:
        lines += [
            "# source: scripts/gen_ecdh_vectors.py; " + SOURCES[c["curve"]],
            "name = " + c["name"],
            "m = %d" % c["m"],
            "exponents = " + (",".join(str(k) for k in c["ks"]) if c["ks"] else "normal"),
            "A = %d" % c["A"],
            "B = " + hx(c["B"]),
            "cofactor = %d" % c["cofactor"],
            "P = " + hx(c["P"]),
            "n = " + hx(c["n"]),
            "dA = " + hx(c["dA"]),
            "dB = " + hx(c["dB"]),
            "QA = " + hx(c["QA"]),
            "QB = " + hx(c["QB"]),
            "QA_x = " + hx(c["QAx"]),
            "QA_y = " + hx(c["QAy"]),
            "QB_x = " + hx(c["QBx"]),
            "QB_y = " + hx(c["QBy"]),
            "ukm = " + (c["ukm"].hex().upper() or "-"),
            "sv = " + c["sv"].hex().upper(),
        ]
        for k in ("bad_no_point", "bad_outside_subgroup"):
            if k in c:
                lines.append("%s = %s" % (k, hx(c[k])))
        if "ecdh_key" in c:
            lines.append("ecdh_key = " + c["ecdh_key"].hex().upper())
        lines += ["ecdhua_key_flag1 = " + c["ecdhua_key_flag1"].hex().upper(),
                  "ecdhua_key_flag0 = " + c["ecdhua_key_flag0"].hex().upper(), ""]
    with open(os.path.join(ROOT, "tests/data/ecdh.txt"), "w") as f:
        f.write("\n".join(lines))


write_data()
print("wrote tests/data/ecdh.txt")
