// Points of a DSTU 4145 curve over GF(2^m) in polynomial basis: curve set-up, compression,
// affine conversion, the infinity and equality tests, doubling, the additions, the generic
// scalar multiplication, the membership check and the point with a given x. Records are the
// caller's; nothing here allocates. Elements are 20-word values with zero words from w upward.
#pragma once

#include <cstdint>

#include "dstu4145/curve/point.h"

namespace kelm::dstu4145 {

// Fills ctx for y^2 + xy = x^3 + A x^2 + B over x^m + x^k1 (+ x^k2 + x^k3) + 1: A, B (its bits
// from m upward cleared), the field and c = B^(2^(m-2)). Returns 1, or 0 with ctx unwritten when
// the field is not supported.
uint32_t DSTU4145PBCurveInit(DSTU4145CurveContext* ctx, uint32_t A, const uint32_t* B, uint32_t m,
                             uint32_t k1, uint32_t k2, uint32_t k3) noexcept;

// out = the point whose compressed form is `compressed` (0 gives (0, sqrt B, 1)), with order n.
// Bits from m upward are ignored. Never fails; an x without a point gives a record off the curve.
void DSTU4145PBDecompressPoint(DSTU4145Point* out, const uint32_t* compressed, const uint32_t* n,
                               const DSTU4145CurveContext& ctx) noexcept;
// out = affine x with bit 0 replaced by Tr(y/x); 0 for x = 0. p is not changed.
void DSTU4145PBCompressPoint(const DSTU4145Point& p, const DSTU4145CurveContext& ctx,
                             uint32_t* out) noexcept;
// out = p in affine form (Z = 1), n copied; out may be &p.
void DSTU4145PBToAffine(const DSTU4145Point& p, const DSTU4145CurveContext& ctx,
                        DSTU4145Point* out) noexcept;
// 0 for (0, 0, 1) and (1, 1, 0) (all 20 words compared), 1 otherwise.
uint32_t DSTU4145PBIsFinitePoint(const DSTU4145Point& p) noexcept;
// X = 0, Y = 0, Z = 1; n untouched.
void DSTU4145PBSetInfinity(DSTU4145Point* p) noexcept;
// 0 when a and b are the same projective point, 1 otherwise.
uint32_t DSTU4145PBPointsDiffer(const DSTU4145Point& a, const DSTU4145Point& b,
                                const DSTU4145CurveContext& ctx) noexcept;
// out = 2p ((0, 0, 1) when X or Z is 0); out may be &p; out's n untouched.
void DSTU4145PBDouble(const DSTU4145Point& p, const DSTU4145CurveContext& ctx,
                      DSTU4145Point* out) noexcept;
// out = a + b for two distinct finite points, not opposite; out may be &a; out's n untouched.
void DSTU4145PBAdd(const DSTU4145Point& a, const DSTU4145Point& b, const DSTU4145CurveContext& ctx,
                   DSTU4145Point* out) noexcept;
// The same sum with the operands used twice expanded into multiplication tables.
void DSTU4145PBAddTabled(const DSTU4145Point& a, const DSTU4145Point& b,
                         const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept;
// out = a + b, doubling when they are the same point, (0, 0, 1) when opposite; neither at
// infinity. out may be &a.
void DSTU4145PBAddOrDouble(const DSTU4145Point& a, const DSTU4145Point& b,
                           const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept;
// out = a + b for any two points: either may be at infinity (Z = 0 or an infinity encoding),
// equal (the doubling) or opposite ((0, 0, 1)). out may be &a; out's n untouched.
void DSTU4145PBAddComplete(const DSTU4145Point& a, const DSTU4145Point& b,
                           const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept;
// out = k p by signed digits (h = 3k). p is converted to affine in place. An accumulator at
// infinity is neutral, so any k and p give the group result.
void DSTU4145PBScalarMul(DSTU4145Point* p, const uint32_t* k, const DSTU4145CurveContext& ctx,
                         DSTU4145Point* out) noexcept;
// 0 when p is on the curve and n p is at infinity; 1 on the curve but n p finite; 2 off the curve
// with n p at infinity; 3 neither. p is normalised in place.
uint32_t DSTU4145PBCheckPoint(DSTU4145Point* p, const DSTU4145CurveContext& ctx) noexcept;
// Writes (x, y, 1, n) for a y on the curve and returns 1; returns 0 with out unwritten when x
// has no point or has bits from m upward.
uint32_t DSTU4145PBPointFromX(DSTU4145Point* out, const uint32_t* x, const uint32_t* n,
                              const DSTU4145CurveContext& ctx) noexcept;

}  // namespace kelm::dstu4145
