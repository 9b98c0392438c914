// The records of DSTU 4145 curve points, y^2 + xy = x^3 + A x^2 + B over GF(2^m), shared by the
// polynomial-basis and normal-basis point routines: the curve context and the projective point.
// Coordinates are Jacobian: x = X / Z^2, y = Y / Z^3. All of these records are stored whole in the
// standard-curve cache files, so their field order and sizes are fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu4145/field/pb_field.h"

// The curve as the point routines read it. In normal basis the same record is used: the
// initialisation writes B, c, A and, of the field sub-record, only m, k1 = k2 = k3 = 0, w,
// m mod 32 and 2m.
struct DSTU4145CurveContext {
  uint32_t B[20];          // the curve coefficient B
  uint32_t c[20];          // B^(2^(m-2)), the fourth root of B, used by doubling
  DSTU4145PBField field;   // the field (polynomial basis) or its sizes (normal basis)
  uint32_t A;              // 0 or 1; any non-zero value is read as 1
};
static_assert(sizeof(DSTU4145CurveContext) == 524);
static_assert(offsetof(DSTU4145CurveContext, field) == 160 &&
              offsetof(DSTU4145CurveContext, A) == 520);
static_assert(std::is_standard_layout_v<DSTU4145CurveContext> &&
              std::is_trivially_copyable_v<DSTU4145CurveContext>);

// A point with the order it carries. The point at infinity is (0, 0, 1) as produced, (1, 1, 0)
// also accepted (one in normal basis being the all-ones element).
struct DSTU4145Point {
  uint32_t X[20];
  uint32_t Y[20];
  uint32_t Z[20];
  uint32_t n[20];  // the order of the point; only the membership check reads it
};
static_assert(sizeof(DSTU4145Point) == 320);
static_assert(std::is_standard_layout_v<DSTU4145Point> &&
              std::is_trivially_copyable_v<DSTU4145Point>);

// An entry of the precomputed tables: the first three fields of a DSTU4145Point, not normalised.
struct DSTU4145TableEntry {
  uint32_t X[20];
  uint32_t Y[20];
  uint32_t Z[20];
};
static_assert(sizeof(DSTU4145TableEntry) == 240);
static_assert(std::is_standard_layout_v<DSTU4145TableEntry> &&
              std::is_trivially_copyable_v<DSTU4145TableEntry>);

// Fixed-base comb table of the base point P with comb width t: entry c (1..255) is the sum over
// the bits r set in c of 2^(r t) P. Entry 0 is never written or read.
struct DSTU4145CombTable {
  DSTU4145TableEntry entry[256];
};
static_assert(sizeof(DSTU4145CombTable) == 61440);

// Joint table: entry i + 8j (i, j = 0..7) is i P + j Q. Entry 0 is never written or read; entries
// 1..7 are built with the comb table, 8..63 when the public key is set.
struct DSTU4145JointTable {
  DSTU4145TableEntry entry[64];
};
static_assert(sizeof(DSTU4145JointTable) == 15360);
