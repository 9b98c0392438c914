// Polynomial-basis curve set-up, compression and decompression, affine conversion, the infinity
// and equality tests and the point with a given x.
#include <cstring>

#include "dstu4145/curve/pb_element.h"
#include "dstu4145/curve/pb_point.h"

namespace kelm::dstu4145 {

using namespace pb;

namespace {

// dst = the w low words of src with the bits from m upward cleared, zero above.
void load_element(uint32_t* dst, const uint32_t* src, const DSTU4145PBField& f) {
  // The value is built in a local, so dst and src may be the same array.
  Element t;
  clear(t);
  std::memcpy(t, src, f.w * sizeof(uint32_t));
  t[f.w - 1] &= f.low_mask;
  copy(dst, t);
}

}  // namespace

uint32_t DSTU4145PBCurveInit(DSTU4145CurveContext* ctx, uint32_t A, const uint32_t* B, uint32_t m,
                             uint32_t k1, uint32_t k2, uint32_t k3) noexcept {
  DSTU4145PBField field;
  std::memset(&field, 0, sizeof field);
  if (DSTU4145PBFieldInit(&field, m, k1, k2, k3) == 0) return 0;
  load_element(ctx->B, B, field);  // bits from m upward would break the zero and equality tests
  ctx->A = A;
  ctx->field = field;
  const Field F(ctx->field);
  copy(ctx->c, ctx->B);
  // As B^(2^m) = B, these m - 2 squarings leave c with c^4 = B. Doubling relies on this: (X + c
  // Z^2)^4 = X^4 + B Z^8.
  for (uint32_t i = 0; i + 2 < m; ++i) F.sqr(ctx->c, ctx->c);
  return 1;
}

void DSTU4145PBDecompressPoint(DSTU4145Point* out, const uint32_t* compressed, const uint32_t* n,
                               const DSTU4145CurveContext& ctx) noexcept {
  const DSTU4145PBField& f = ctx.field;
  const Field F(f);
  Element x, y, order;
  // The order and x are read into locals before out is written, so both inputs may lie inside out.
  copy(order, n);
  load_element(x, compressed, f);
  if (is_zero(x, f.w)) {
    // At x = 0 the curve equation shrinks to y^2 = B, which has one root.
    DSTU4145PBSqrt(ctx.B, f, y);
  } else {
    // Bit 0 of the compressed form holds Tr(y/x), not x's own bit, so it is saved and cleared.
    const uint32_t k = x[0] & 1;
    x[0] &= ~1u;
    // Points of the prime-order subgroup have Tr(x) = Tr(A). Setting bit 0 adds 1, whose trace is
    // 1 for odd m, so this restores the lost bit.
    if (DSTU4145PBTrace(x, f) != (ctx.A != 0 ? 1u : 0u)) x[0] |= 1;
    Element T, rhs, t, inv, z;
    F.sqr(T, x);
    F.mul(rhs, x, T);
    if (ctx.A != 0) add(rhs, rhs, T);
    add(rhs, rhs, ctx.B);  // x^3 + A x^2 + B
    DSTU4145PBInvert(T, f, inv);
    F.mul(t, rhs, inv);  // z^2 + z = t with y = z x
    // z^2 + z = t has a solution only when Tr(t) = 0. Otherwise z is set to 0, and y ends as 0 or
    // x depending on k.
    if (!is_zero(t, f.w) && DSTU4145PBTrace(t, f) == 0) {
      DSTU4145PBHalfTrace(t, f, z);
    } else {
      clear(z);
    }
    // z and z + 1 both solve the equation and, for odd m, have different traces, so k selects one.
    // The other would give the opposite point, with y + x.
    if (DSTU4145PBTrace(z, f) != k) z[0] ^= 1;
    F.mul(y, z, x);
  }
  copy(out->X, x);
  copy(out->Y, y);
  set_one(out->Z);
  copy(out->n, order);
}

void DSTU4145PBCompressPoint(const DSTU4145Point& p, const DSTU4145CurveContext& ctx,
                             uint32_t* out) noexcept {
  const DSTU4145PBField& f = ctx.field;
  DSTU4145Point a;
  DSTU4145PBToAffine(p, ctx, &a);
  Element r;
  copy(r, a.X);
  // Infinity arrives from the affine conversion as (0, 0, 1), so it compresses to 0 just as the
  // point with x = 0 does.
  if (!is_zero(a.X, f.w)) {
    Element inv, t;
    DSTU4145PBInvert(a.X, f, inv);
    Field(f).mul(t, a.Y, inv);
    // x's own bit 0 can be overwritten because decompression recovers it from the trace of x.
    r[0] = (r[0] & ~1u) | DSTU4145PBTrace(t, f);
  }
  copy(out, r);
}

void DSTU4145PBToAffine(const DSTU4145Point& p, const DSTU4145CurveContext& ctx,
                        DSTU4145Point* out) noexcept {
  const uint32_t w = ctx.field.w;
  if (is_zero(p.Z, w)) {
    copy(out->n, p.n);
    DSTU4145PBSetInfinity(out);
    return;
  }
  if (is_one(p.Z, w)) {
    if (out != &p) *out = p;
    return;
  }
  const Field F(ctx.field);
  Element v, x, y;
  // One inversion serves both coordinates: v is Z^-3 for y, then Z Z^-3 = Z^-2 for x. y must be
  // computed before v is overwritten.
  DSTU4145PBInverseCube(p.Z, ctx.field, v);
  F.mul(y, p.Y, v);
  F.mul(v, p.Z, v);  // Z^-2
  F.mul(x, p.X, v);
  copy(out->n, p.n);
  copy(out->X, x);
  copy(out->Y, y);
  set_one(out->Z);
}

uint32_t DSTU4145PBIsFinitePoint(const DSTU4145Point& p) noexcept {
  // No field is passed in, so the whole array is compared. Words from w upward must be zero, or an
  // infinity encoding would count as finite.
  const bool zero_x = is_zero(p.X, kElementWords), zero_y = is_zero(p.Y, kElementWords);
  const bool one_x = is_one(p.X, kElementWords), one_y = is_one(p.Y, kElementWords);
  if (zero_x && zero_y && is_one(p.Z, kElementWords)) return 0;
  if (one_x && one_y && is_zero(p.Z, kElementWords)) return 0;
  return 1;
}

void DSTU4145PBSetInfinity(DSTU4145Point* p) noexcept {
  clear(p->X);
  clear(p->Y);
  set_one(p->Z);
}

uint32_t DSTU4145PBPointsDiffer(const DSTU4145Point& a, const DSTU4145Point& b,
                                const DSTU4145CurveContext& ctx) noexcept {
  const uint32_t w = ctx.field.w;
  const bool same_x = equal(a.X, b.X, w), same_y = equal(a.Y, b.Y, w), same_z = equal(a.Z, b.Z, w);
  if (same_x) return same_y && same_z ? 0 : 1;
  if (same_y || same_z) return 1;
  const Field F(ctx.field);
  Element za2, zb2, l, r;
  F.sqr(za2, a.Z);
  F.sqr(zb2, b.Z);
  // Cross-multiplying compares X1 / Z1^2 with X2 / Z2^2 without an inversion.
  F.mul(l, a.X, zb2);
  F.mul(r, b.X, za2);
  if (!equal(l, r, w)) return 1;
  // za2 and zb2 now become the cubes of Z, which the y comparison needs.
  F.mul(za2, za2, a.Z);
  F.mul(zb2, zb2, b.Z);
  F.mul(l, a.Y, zb2);
  F.mul(r, b.Y, za2);
  return equal(l, r, w) ? 0 : 1;
}

uint32_t DSTU4145PBPointFromX(DSTU4145Point* out, const uint32_t* x, const uint32_t* n,
                              const DSTU4145CurveContext& ctx) noexcept {
  const DSTU4145PBField& f = ctx.field;
  const Field F(f);
  Element X, x2, v, y;
  load_element(X, x, f);
  if (!equal(X, x, f.w)) return 0;  // bits from m upward: not a field element
  F.sqr(x2, X);
  F.mul(v, X, x2);
  if (ctx.A != 0) add(v, v, x2);
  add(v, v, ctx.B);
  // Solves y^2 + x y = v for the right-hand side built above. out is written only after this
  // succeeds, so a failure leaves it as it was.
  if (DSTU4145PBSolveQuad(v, X, f, y) == 0) return 0;
  copy(out->n, n);
  copy(out->X, X);
  copy(out->Y, y);
  set_one(out->Z);
  return 1;
}

}  // namespace kelm::dstu4145
