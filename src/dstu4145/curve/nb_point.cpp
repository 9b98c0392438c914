// Normal-basis curve set-up, points from coordinates, compression and decompression, affine
// conversion, the infinity encodings and the point with a given x.
#include <cstring>

#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/nb_point_ops.h"

namespace kelm::dstu4145 {

namespace {

// Builds, packs and unpacks curve points whose coordinates are bit strings in a normal basis,
// where addition is XOR, squaring is a rotation and the trace is the parity of the bits.
// Compression puts Tr(y/x) in the top bit of x, and decompression restores that bit from the curve
// equation's trace condition before solving for y. Points are completed with Z = one by the same
// routine, while infinity has two encodings that the finiteness test must both recognise.
inline uint32_t word_count(uint32_t m) { return (m + 31) / 32; }

inline uint32_t bit(const uint32_t* x, uint32_t i) { return (x[i / 32] >> (i % 32)) & 1; }

// Clears the bit before setting it, so v must be 0 or 1; a larger v would spill into neighbouring
// bits. Bit 172 is bit 12 of word 5.
inline void set_bit(uint32_t* x, uint32_t i, uint32_t v) {
  x[i / 32] = (x[i / 32] & ~(1u << (i % 32))) | (v << (i % 32));
}

void xor_into(uint32_t* acc, const uint32_t* x) {
  for (uint32_t i = 0; i < kElementWords; ++i) acc[i] ^= x[i];
}

}  // namespace

void DSTU4145NBCurveInit(DSTU4145CurveContext* ctx, uint32_t A, const uint32_t* B,
                         uint32_t m) noexcept {
  std::memmove(ctx->B, B, sizeof ctx->B);
  ctx->A = A;
  std::memcpy(ctx->c, ctx->B, sizeof ctx->c);
  // Runs m - 2 squarings, which makes c the fourth root of B: for m = 5, c = B^8 and c^4 = B^32 =
  // B.
  for (uint32_t i = 0; i + 2 < m; ++i) DSTU4145NBSquare(ctx->c, ctx->c, m);
  ctx->field.m = m;
  ctx->field.k1 = ctx->field.k2 = ctx->field.k3 = 0;
  ctx->field.w = word_count(m);
  ctx->field.s = m % 32;
  ctx->field.two_m = 2 * m;
}

// The moves allow x, y or n to be the fields of out itself.
void DSTU4145NBMakePoint(DSTU4145Point* out, const uint32_t* x, const uint32_t* y,
                         const uint32_t* n, uint32_t m) noexcept {
  std::memmove(out->X, x, sizeof out->X);
  std::memmove(out->Y, y, sizeof out->Y);
  std::memmove(out->n, n, sizeof out->n);
  DSTU4145NBSetOne(out->Z, m);
}

void DSTU4145NBDecompressPoint(const DSTU4145NBField& field, DSTU4145NBWork* work,
                               DSTU4145Point* out, const uint32_t* compressed, const uint32_t* n,
                               const DSTU4145CurveContext& ctx) noexcept {
  const uint32_t m = field.m;
  uint32_t x[kElementWords], y[kElementWords], nn[kElementWords];
  std::memcpy(x, compressed, sizeof x);
  std::memcpy(nn, n, sizeof nn);
  // With x = 0 the curve equation shrinks to y^2 = B, so y is the square root of B and no trace
  // bit is needed.
  if (DSTU4145IsZero(x, word_count(m))) {
    DSTU4145NBSqrt(ctx.B, y, m);
    DSTU4145NBMakePoint(out, x, y, nn, m);
    return;
  }
  const uint32_t a = ctx.A != 0 ? 1 : 0;
  // Points in the subgroup of order n satisfy Tr(x) = A, which fixes the bit that k displaced. If
  // A = 1 and the other bits have even parity, bit m - 1 must be 1.
  const uint32_t k = bit(x, m - 1);
  set_bit(x, m - 1, 0);
  if (DSTU4145NBTrace(x, m) != a) set_bit(x, m - 1, 1);

  uint32_t one[kElementWords], T[kElementWords], t[kElementWords], z[kElementWords];
  DSTU4145NBSetOne(one, m);
  DSTU4145NBSquare(x, T, m);
  std::memcpy(t, x, sizeof t);
  if (a) xor_into(t, one);
  DSTU4145NBMul(field, work, T, t, t);  // w = x^2 (x + A) + B
  xor_into(t, ctx.B);
  DSTU4145NBInvert(field, work, T, T);
  DSTU4145NBMul(field, work, t, T, t);  // t = w / x^2
  std::memset(z, 0, sizeof z);
  // Writing y = x z turns the curve equation into z^2 + z = t, solvable only when Tr(t) = 0.
  // Otherwise z stays zero and the result is off the curve with no error returned, so untrusted
  // input needs DSTU4145NBCheckPoint afterwards, as set_peer_key does.
  if (!DSTU4145IsZero(t, word_count(m)) && DSTU4145NBTrace(t, m) == 0)
    DSTU4145NBHalfTrace(t, z, m);
  // The roots are z and z + 1; for odd m their traces differ, so k picks exactly one.
  if (DSTU4145NBTrace(z, m) != k) xor_into(z, one);
  DSTU4145NBMul(field, work, z, x, y);
  DSTU4145NBMakePoint(out, x, y, nn, m);
}

void DSTU4145NBCompressPoint(const DSTU4145NBField& field, DSTU4145NBWork* work,
                             const DSTU4145Point& p, const DSTU4145CurveContext&,
                             uint32_t* out) noexcept {
  const uint32_t m = field.m;
  uint32_t x[kElementWords], t[kElementWords];
  std::memcpy(x, p.X, sizeof x);
  // x = 0 has no inverse and is written as plain 0. The output is kElementWords words long
  // whatever m is.
  if (!DSTU4145IsZero(x, word_count(m))) {
    DSTU4145NBInvert(field, work, x, t);
    DSTU4145NBMul(field, work, p.Y, t, t);
    set_bit(x, m - 1, DSTU4145NBTrace(t, m));
  }
  std::memcpy(out, x, sizeof x);
}

void DSTU4145NBToAffine(const DSTU4145NBField& field, DSTU4145NBWork* work, const DSTU4145Point& p,
                        const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept {
  const NBPointOps f(field, work, ctx);
  NBPointOps::P r;
  nb_formulas::to_affine(f, NBPointOps::load(p), r);
  // When out is p, n is already in place, and memcpy must not be given overlapping buffers.
  if (out != &p) std::memcpy(out->n, p.n, sizeof out->n);
  NBPointOps::store(r, out);
}

uint32_t DSTU4145NBIsFinitePoint(const DSTU4145Point& p, uint32_t m) noexcept {
  const uint32_t w = word_count(m);
  // Infinity is either (one, one, 0) or (0, 0, one). A point such as (0, sqrt(B), one) is finite
  // because its Y is not zero.
  if (DSTU4145IsZero(p.Z, w)) return DSTU4145NBIsOne(p.X, m) && DSTU4145NBIsOne(p.Y, m) ? 0 : 1;
  return DSTU4145NBIsOne(p.Z, m) && DSTU4145IsZero(p.X, w) && DSTU4145IsZero(p.Y, w) ? 0 : 1;
}

void DSTU4145NBSetInfinity(DSTU4145Point* p, uint32_t m) noexcept {
  std::memset(p->X, 0, sizeof p->X);
  std::memset(p->Y, 0, sizeof p->Y);
  DSTU4145NBSetOne(p->Z, m);
}

uint32_t DSTU4145NBPointFromX(const DSTU4145NBField& field, DSTU4145NBWork* work,
                              DSTU4145Point* out, const uint32_t* x, const uint32_t* n,
                              const DSTU4145CurveContext& ctx) noexcept {
  const uint32_t m = field.m;
  uint32_t xx[kElementWords], v[kElementWords], t[kElementWords], y[kElementWords];
  std::memcpy(xx, x, sizeof xx);
  std::memcpy(t, xx, sizeof t);
  if (ctx.A != 0) {
    uint32_t one[kElementWords];
    DSTU4145NBSetOne(one, m);
    xor_into(t, one);
  }
  DSTU4145NBSquare(xx, v, m);
  DSTU4145NBMul(field, work, t, v, v);  // (x + A) x^2 + B
  xor_into(v, ctx.B);
  // Solves y^2 + x y = v. Without a solution no point has this x, and out is left untouched.
  if (DSTU4145NBSolveQuad(field, work, v, xx, y, m) == 0) return 0;
  DSTU4145NBMakePoint(out, xx, y, n, m);
  return 1;
}

}  // namespace kelm::dstu4145
