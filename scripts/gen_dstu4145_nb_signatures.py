#!/usr/bin/env python3
"""Prints normal-basis DSTU 4145 signature blocks for tests/data/dstu4145_signatures.txt.

Usage: python3 scripts/gen_dstu4145_nb_signatures.py MODEL_DIR
MODEL_DIR holds dstu4145_curves.py, the independent affine model of the oracle set (plain Python:
type II optimal normal basis through GF(2)[z]/(z^(2m+1) - 1), affine double-and-add). For each
normal-basis standard curve it takes d, e and a 256-bit hash from a fixed-seed Python generator
(d, e below 2^(bitlen(n) - 1)), and computes Q = -dP, x(eP), r = trunc(h x(eP)),
s = (e + d r) mod n, then checks sP + rQ = eP. Elements use the library's coordinate order: bit i
is the coefficient of beta^(2^(m-1-i)), so squaring rotates the number right by one bit.
"""
import os
import random
import sys

sys.path.insert(0, os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "."))
import dstu4145_curves as model  # noqa: E402


def hx(v, digits):
    return format(v, "0%dX" % digits)


def main():
    orders = {c["m"]: c["n"] for c in model.PB_CURVES}
    rnd = random.Random(4145)
    for c in model.NB_CURVES:
        m = c["m"]
        n = orders[m]
        F = model.ONBField(m, "reversed")
        curve = model.Curve(F, c["A"], c["B"])
        P = curve.decompress(c["PC"])
        assert P is not None and curve.mul(n, P) is None
        bits = n.bit_length() - 1
        d = rnd.getrandbits(bits) or 1
        e = rnd.getrandbits(bits) or 1
        hash_value = rnd.getrandbits(256)
        h = hash_value & F.mask or F.one
        Q = curve.neg(curve.mul(d, P))
        eP = curve.mul(e, P)
        r = model.trunc(F.mul(h, eP[0]), n)
        s = (e + d * r) % n
        R = curve.add(curve.mul(s, P), curve.mul(r, Q))
        assert R == eP and r != 0 and s != 0
        digits = (m + 3) // 4
        print("# source: computed by scripts/gen_dstu4145_nb_signatures.py (fixed-seed d, e, hash)")
        print("# verified: the oracle set's py/dstu4145_curves.py affine model (sP + rQ = eP)")
        print("name = nb_model_m%d" % m)
        print("curve = NB_m%d" % m)
        print("d = %s" % hx(d, (bits + 3) // 4))
        print("Q_compressed = %s" % hx(curve.compress(Q), digits))
        print("hash = %s" % hx(hash_value, 64))
        print("e = %s" % hx(e, (bits + 3) // 4))
        print("eP_x = %s" % hx(eP[0], digits))
        print("r = %s" % hx(r, (bits + 3) // 4))
        print("s = %s" % hx(s, (n.bit_length() + 3) // 4))
        print()


if __name__ == "__main__":
    main()
