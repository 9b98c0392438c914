// A plain affine model of y^2 + xy = x^3 + A x^2 + B over the GF(2^m) models of
// tests/dstu4145/field/model.h (either basis): chord-and-tangent formulas with an explicit point
// at infinity, inversion by a^(2^m - 2) over a short chain. Shares nothing with the library.
#pragma once

#include <cstdint>
#include <vector>

#include "../field/model.h"

namespace model {

struct AffinePoint {
  bool infinity = true;
  Bits x, y;
  bool operator==(const AffinePoint& o) const {
    return infinity == o.infinity && (infinity || (x == o.x && y == o.y));
  }
};

template <typename Field>
struct AffineCurve {
  const Field& f;
  Bits A, B;

  // a^(2^m - 2) = (a^(2^(m-1) - 1))^2, with b(j) = a^(2^j - 1) built over the bits of m - 1:
  // b(2j) = b(j)^(2^j) b(j), b(j + 1) = b(j)^2 a.
  Bits Inv(const Bits& a) const {
    const unsigned e = f.m - 1;
    unsigned top = 31;
    while (((e >> top) & 1) == 0) --top;
    Bits b = a;
    unsigned j = 1;
    for (unsigned i = top; i-- > 0;) {
      Bits t = b;
      for (unsigned s = 0; s < j; ++s) t = f.Sqr(t);
      b = f.Mul(t, b);
      j *= 2;
      if ((e >> i) & 1) {
        b = f.Mul(f.Sqr(b), a);
        ++j;
      }
    }
    return f.Sqr(b);
  }
  AffinePoint Neg(const AffinePoint& p) const {
    if (p.infinity) return p;
    return {false, p.x, Xor(p.x, p.y)};
  }
  AffinePoint Dbl(const AffinePoint& p) const {
    if (p.infinity || IsZero(p.x)) return {};
    const Bits l = Xor(p.x, f.Mul(p.y, Inv(p.x)));
    const Bits x3 = Xor(Xor(f.Sqr(l), l), A);
    const Bits y3 = Xor(f.Sqr(p.x), f.Mul(Xor(l, f.One()), x3));
    return {false, x3, y3};
  }
  AffinePoint Add(const AffinePoint& p, const AffinePoint& q) const {
    if (p.infinity) return q;
    if (q.infinity) return p;
    if (p.x == q.x) return p.y == q.y ? Dbl(p) : AffinePoint{};
    const Bits l = f.Mul(Xor(p.y, q.y), Inv(Xor(p.x, q.x)));
    const Bits x3 = Xor(Xor(Xor(Xor(f.Sqr(l), l), p.x), q.x), A);
    const Bits y3 = Xor(Xor(f.Mul(l, Xor(p.x, x3)), x3), p.y);
    return {false, x3, y3};
  }
  // k p by double-and-add over k's bits (little-endian 32-bit words).
  AffinePoint Mul(const std::vector<uint32_t>& k, const AffinePoint& p) const {
    AffinePoint r;
    for (size_t i = 32 * k.size(); i-- > 0;) {
      r = Dbl(r);
      if ((k[i / 32] >> (i % 32)) & 1) r = Add(r, p);
    }
    return r;
  }
  bool OnCurve(const AffinePoint& p) const {
    if (p.infinity) return true;
    const Bits x2 = f.Sqr(p.x);
    const Bits rhs = Xor(Xor(f.Mul(x2, p.x), f.Mul(A, x2)), B);
    return Xor(f.Sqr(p.y), f.Mul(p.x, p.y)) == rhs;
  }
};

}  // namespace model
