// Points of a DSTU 4145 curve over GF(2^m) in optimal normal basis: the twins of pb_point.h. One
// is the all-ones element, the compressed form carries Tr(y/x) in bit m - 1, and every routine
// that multiplies or inverts takes the field and the caller's working memory.
#pragma once

#include <cstdint>

#include "dstu4145/curve/point.h"
#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

// Writes B, c = B^(2^(m-2)), A and the field sizes (m, k1 = k2 = k3 = 0, w, m mod 32, 2m) into
// ctx; the rest of ctx->field keeps its contents.
void DSTU4145NBCurveInit(DSTU4145CurveContext* ctx, uint32_t A, const uint32_t* B,
                         uint32_t m) noexcept;
// out = (x, y, one, n).
void DSTU4145NBMakePoint(DSTU4145Point* out, const uint32_t* x, const uint32_t* y,
                         const uint32_t* n, uint32_t m) noexcept;
void DSTU4145NBDecompressPoint(const DSTU4145NBField& field, DSTU4145NBWork* work,
                               DSTU4145Point* out, const uint32_t* compressed, const uint32_t* n,
                               const DSTU4145CurveContext& ctx) noexcept;
// p must be affine.
void DSTU4145NBCompressPoint(const DSTU4145NBField& field, DSTU4145NBWork* work,
                             const DSTU4145Point& p, const DSTU4145CurveContext& ctx,
                             uint32_t* out) noexcept;
void DSTU4145NBToAffine(const DSTU4145NBField& field, DSTU4145NBWork* work, const DSTU4145Point& p,
                        const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept;
uint32_t DSTU4145NBIsFinitePoint(const DSTU4145Point& p, uint32_t m) noexcept;
void DSTU4145NBSetInfinity(DSTU4145Point* p, uint32_t m) noexcept;
uint32_t DSTU4145NBPointsDiffer(const DSTU4145NBField& field, DSTU4145NBWork* work,
                                const DSTU4145Point& a, const DSTU4145Point& b,
                                const DSTU4145CurveContext& ctx) noexcept;
void DSTU4145NBDoubleInPlace(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* p,
                             const DSTU4145CurveContext& ctx) noexcept;
void DSTU4145NBDouble(const DSTU4145NBField& field, DSTU4145NBWork* work, const DSTU4145Point& p,
                      const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept;
// a += b with b affine.
void DSTU4145NBAddInPlace(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* a,
                          const DSTU4145Point& b, const DSTU4145CurveContext& ctx) noexcept;
void DSTU4145NBAdd(const DSTU4145NBField& field, DSTU4145NBWork* work, const DSTU4145Point& a,
                   const DSTU4145Point& b, const DSTU4145CurveContext& ctx,
                   DSTU4145Point* out) noexcept;
// a = a + b or 2a, b affine.
void DSTU4145NBAddOrDouble(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* a,
                           const DSTU4145Point& b, const DSTU4145CurveContext& ctx) noexcept;
// out = a + b for any two projective points (either at infinity, equal or opposite), as
// DSTU4145PBAddComplete. out may be &a.
void DSTU4145NBAddComplete(const DSTU4145NBField& field, DSTU4145NBWork* work,
                           const DSTU4145Point& a, const DSTU4145Point& b,
                           const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept;
// out = k p (k read over w words; 3k keeps its carry word); p is converted to affine in place;
// an accumulator at infinity is neutral. k = 0 gives (0, 0, one), k = 1 a copy of the record.
// Runs in the permuted form of nb_point_perm.h (mapped in and out once) with the same
// coordinates as the DSTU4145NB* doubling and addition or doubling would give.
void DSTU4145NBScalarMul(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* p,
                         const uint32_t* k, const DSTU4145CurveContext& ctx,
                         DSTU4145Point* out) noexcept;
// 0 on the curve with n p at infinity, 1 on the curve with n p finite, 3 off the curve. p is
// left unchanged.
uint32_t DSTU4145NBCheckPoint(const DSTU4145NBField& field, DSTU4145NBWork* work,
                              const DSTU4145Point& p, const DSTU4145CurveContext& ctx) noexcept;
uint32_t DSTU4145NBPointFromX(const DSTU4145NBField& field, DSTU4145NBWork* work,
                              DSTU4145Point* out, const uint32_t* x, const uint32_t* n,
                              const DSTU4145CurveContext& ctx) noexcept;

}  // namespace kelm::dstu4145
