// The standard curves and their precomputed records. A DSTU4145CacheRecord holds everything a
// state copies when it is set to a standard curve and its standard base point; the records are
// stored byte for byte in the cache files, so the layout below is a file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu4145/curve/point.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"
#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {

inline constexpr uint32_t kPBStandardCount = 11;
inline constexpr uint32_t kNBStandardCount = 5;

extern const DSTU4145CurveParameters DSTU4145PBStandardCurves[kPBStandardCount];
extern const DSTU4145BasePoint DSTU4145PBStandardBasePoints[kPBStandardCount];
extern const DSTU4145CurveParameters DSTU4145NBStandardCurves[kNBStandardCount];
extern const DSTU4145BasePoint DSTU4145NBStandardBasePoints[kNBStandardCount];

}  // namespace kelm::dstu4145

// One standard curve, precomputed. Elements are 20 words; in normal basis the multiplication
// tables are zero and the field context holds only the sizes.
struct DSTU4145CacheRecord {
  uint32_t B[20];
  uint32_t A;
  uint32_t m;
  uint32_t k1, k2, k3;
  uint32_t cofactor;
  uint32_t x_seed[20];           // zero
  uint32_t P[20];                // base point, compressed
  uint32_t n[20];
  uint32_t n_bits;
  uint32_t zero;
  DSTU4145Point base;            // base point record
  DSTU4145CurveContext curve;
  DSTU4145MulTable mul_b;        // polynomial basis: multiples of B
  DSTU4145MulTable mul_c;        // polynomial basis: multiples of B^(2^(m-2))
  DSTU4145CombTable comb;
  DSTU4145JointTable joint;      // entries 1..7 = P..7P, the rest zero
  uint32_t comb_width;
  DSTU4145NBField nb_field;      // normal basis; zero in polynomial basis
};
static_assert(sizeof(DSTU4145CacheRecord) == 160536);
static_assert(offsetof(DSTU4145CacheRecord, A) == 80 &&
              offsetof(DSTU4145CacheRecord, cofactor) == 100 &&
              offsetof(DSTU4145CacheRecord, x_seed) == 104 &&
              offsetof(DSTU4145CacheRecord, P) == 184 && offsetof(DSTU4145CacheRecord, n) == 264 &&
              offsetof(DSTU4145CacheRecord, n_bits) == 344 &&
              offsetof(DSTU4145CacheRecord, base) == 352 &&
              offsetof(DSTU4145CacheRecord, curve) == 672 &&
              offsetof(DSTU4145CacheRecord, mul_b) == 1196 &&
              offsetof(DSTU4145CacheRecord, mul_c) == 2476 &&
              offsetof(DSTU4145CacheRecord, comb) == 3756 &&
              offsetof(DSTU4145CacheRecord, joint) == 65196 &&
              offsetof(DSTU4145CacheRecord, comb_width) == 80556 &&
              offsetof(DSTU4145CacheRecord, nb_field) == 80560);
static_assert(std::is_standard_layout_v<DSTU4145CacheRecord> &&
              std::is_trivially_copyable_v<DSTU4145CacheRecord>);
