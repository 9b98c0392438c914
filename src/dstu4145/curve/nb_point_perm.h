// Normal-basis points in the permuted field form of field/nb_perm.h, for long computations: map
// the operands in once (nb_perm_load), run doublings and additions here, map the result out once
// (nb_perm_store). The formulas are those of the DSTU4145NB* point routines (nb_point_formulas.h),
// so every result maps back to exactly the point, projective coordinates included, that those
// routines give; a product here costs about a tenth of DSTU4145NBMul.
//
// Use (e.g. a comb multiplication):
//   NBPermCurve pc;  nb_perm_curve_init(field, ctx, &pc);
//   NBPermPoint R;   nb_perm_load(pc, entry.X, entry.Y, entry.Z, &R);
//   nb_perm_double(pc, R, &R);  nb_perm_add(pc, R, T, &R);  ...
//   nb_perm_to_affine(pc, R, &R);  nb_perm_store(pc, R, x, y, nullptr);
// An NBPermCurve refers to the field record, which must outlive it; it holds no secret and needs
// no wiping (the points do). Nothing here allocates or writes the field's working memory, so any
// number of threads may use one curve at once.
#pragma once

#include <cstdint>

#include "dstu4145/curve/point.h"
#include "dstu4145/field/nb_perm.h"

namespace kelm::dstu4145 {

struct NBPermPoint {
  NBPermElement X, Y, Z;  // Jacobian: x = X / Z^2, y = Y / Z^3
};

struct NBPermCurve {
  NBPermField f;        // the field's products
  NBPermElement c;      // B^(2^(m-2))
  NBPermElement one;    // every coordinate set
  uint32_t a;           // A read as 0 or 1
};

// Fills pc from the normal-basis field and the curve context (c, A); `portable` picks the
// portable products even where the CPU has carry-less ones.
void nb_perm_curve_init(const DSTU4145NBField& field, const DSTU4145CurveContext& ctx,
                        NBPermCurve* pc, bool portable = false) noexcept;

// out = the point (X, Y, Z) of 20-word normal-basis elements, and back; a null pointer skips
// that coordinate on the way out.
void nb_perm_load(const NBPermCurve& pc, const uint32_t* X, const uint32_t* Y, const uint32_t* Z,
                  NBPermPoint* out) noexcept;
void nb_perm_store(const NBPermCurve& pc, const NBPermPoint& p, uint32_t* X, uint32_t* Y,
                   uint32_t* Z) noexcept;

// true for (0, 0, one) and (one, one, 0), as DSTU4145NBIsFinitePoint = 0.
bool nb_perm_is_infinity(const NBPermCurve& pc, const NBPermPoint& p) noexcept;
// out = 2p as DSTU4145NBDouble; out may be &p.
void nb_perm_double(const NBPermCurve& pc, const NBPermPoint& p, NBPermPoint* out) noexcept;
// out = a + b as DSTU4145NBAdd (no special case beyond W = 0 with R non-zero); out may be &a.
void nb_perm_add(const NBPermCurve& pc, const NBPermPoint& a, const NBPermPoint& b,
                 NBPermPoint* out) noexcept;
// a = a + b with b affine, as DSTU4145NBAddInPlace (equal points doubled, opposite ones give
// (0, 0, one)).
void nb_perm_add_mixed(const NBPermCurve& pc, NBPermPoint* a, const NBPermPoint& b) noexcept;
// out = a + b for any two points, as DSTU4145NBAddComplete; out may be &a.
void nb_perm_add_complete(const NBPermCurve& pc, const NBPermPoint& a, const NBPermPoint& b,
                          NBPermPoint* out) noexcept;
// out = p with Z = one ((0, 0, one) for Z = 0), as DSTU4145NBToAffine; out may be &p.
void nb_perm_to_affine(const NBPermCurve& pc, const NBPermPoint& p, NBPermPoint* out) noexcept;
// acc = k P by the signed digits of DSTU4145NBScalarMul: P affine and finite, h = 3k of
// 32 (w + 1) bits with t its highest set bit (t >= 1), k of w words.
void nb_perm_scalar_mul(const NBPermCurve& pc, const NBPermPoint& P, const uint32_t* h,
                        const uint32_t* k, uint32_t w, uint32_t t, NBPermPoint* acc) noexcept;

}  // namespace kelm::dstu4145
