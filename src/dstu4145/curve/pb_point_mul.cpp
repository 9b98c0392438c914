// Polynomial-basis scalar multiplication by signed digits (h = 3k, IEEE P1363) and the curve
// membership and order check built on it.
#include "dstu4145/curve/pb_element.h"
#include "dstu4145/curve/pb_point.h"

namespace kelm::dstu4145 {

using namespace pb;

namespace {

inline uint32_t bit(const uint32_t* v, uint32_t i) { return (v[i / 32] >> (i % 32)) & 1; }

}  // namespace

void DSTU4145PBScalarMul(DSTU4145Point* p, const uint32_t* k, const DSTU4145CurveContext& ctx,
                         DSTU4145Point* out) noexcept {
  // h = 3k over k's significant words, with room for the carry.
  uint32_t kk[kElementWords + 1] = {}, h[kElementWords + 1] = {};
  for (uint32_t i = 0; i < kElementWords; ++i) kk[i] = k[i];
  const uint32_t k_bits = DSTU4145BitLength(kk, kElementWords);
  if (k_bits == 0) {
    DSTU4145PBSetInfinity(out);
    return;
  }
  if (k_bits == 1) {
    if (out != p) *out = *p;
    return;
  }
  if (DSTU4145PBIsFinitePoint(*p) == 0) {
    DSTU4145PBSetInfinity(out);
    return;
  }
  uint64_t carry = 0;
  for (uint32_t i = 0; i <= kElementWords; ++i) {
    const uint32_t twice = (kk[i] << 1) | (i > 0 ? kk[i - 1] >> 31 : 0);
    const uint64_t s = uint64_t{twice} + kk[i] + carry;
    h[i] = static_cast<uint32_t>(s);
    carry = s >> 32;
  }

  DSTU4145PBToAffine(*p, ctx, p);
  DSTU4145Point P = *p, N = *p;
  add(N.Y, P.X, P.Y);  // -P = (x, x + y)
  *out = P;
  const uint32_t t = DSTU4145BitLength(h, kElementWords + 1) - 1;
  for (uint32_t i = t; i-- > 1;) {
    DSTU4145PBDouble(*out, ctx, out);
    const uint32_t hi = bit(h, i);
    if (hi == bit(kk, i)) continue;
    const DSTU4145Point& step = hi != 0 ? P : N;
    if (DSTU4145PBIsFinitePoint(*out) == 0) {  // infinity + (+-P) = +-P
      copy(out->X, step.X);
      copy(out->Y, step.Y);
      copy(out->Z, step.Z);
    } else {
      DSTU4145PBAddOrDouble(*out, step, ctx, out);
    }
  }
}

uint32_t DSTU4145PBCheckPoint(DSTU4145Point* p, const DSTU4145CurveContext& ctx) noexcept {
  const Field F(ctx.field);
  const uint32_t w = F.w();
  Element l, r, t, z2, z4;
  F.sqr(l, p->Y);
  F.mul(t, p->X, p->Y);
  F.mul(t, t, p->Z);
  add(l, l, t);  // Y^2 + X Y Z
  F.sqr(t, p->X);
  F.mul(r, t, p->X);  // X^3
  F.sqr(z2, p->Z);
  if (ctx.A != 0) {
    F.mul(t, t, z2);
    add(r, r, t);  // + A X^2 Z^2
  }
  F.sqr(z4, z2);
  F.mul(t, z4, z2);
  F.mul(t, ctx.B, t);
  add(r, r, t);  // + B Z^6
  const uint32_t on = equal(l, r, w) ? 1 : 3;
  DSTU4145Point q{};
  DSTU4145PBScalarMul(p, p->n, ctx, &q);
  return on ^ (DSTU4145PBIsFinitePoint(q) == 0 ? 1u : 0u);
}

}  // namespace kelm::dstu4145
