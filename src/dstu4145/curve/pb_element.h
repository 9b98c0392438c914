// Small helpers of the polynomial-basis point routines: 20-word element copies and sums, the
// comparisons over the field's w words, and the field product and square of this CPU bound to
// one field.
#pragma once

#include <cstdint>
#include <cstring>

#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145::pb {

using Element = uint32_t[kElementWords];

inline void copy(uint32_t* dst, const uint32_t* src) {
  std::memmove(dst, src, kElementWords * sizeof(uint32_t));
}
inline void clear(uint32_t* dst) { std::memset(dst, 0, kElementWords * sizeof(uint32_t)); }
inline void set_one(uint32_t* dst) {
  clear(dst);
  dst[0] = 1;
}
// r = a + b over all 20 words; r may alias either.
inline void add(uint32_t* r, const uint32_t* a, const uint32_t* b) {
  for (unsigned i = 0; i < kElementWords; ++i) r[i] = a[i] ^ b[i];
}
inline bool is_zero(const uint32_t* a, uint32_t w) { return DSTU4145IsZero(a, w) != 0; }
inline bool equal(const uint32_t* a, const uint32_t* b, uint32_t w) {
  uint32_t d = 0;
  for (uint32_t i = 0; i < w; ++i) d |= a[i] ^ b[i];
  return d == 0;
}
inline bool is_one(const uint32_t* a, uint32_t w) {
  uint32_t d = a[0] ^ 1;
  for (uint32_t i = 1; i < w; ++i) d |= a[i];
  return d == 0;
}

// The field's reduced product and square, chosen for this CPU (once per
// process by the field; a Field takes the pointers once per routine).
struct Field {
  explicit Field(const DSTU4145PBField& field)
      : f(field), mul_fn(pb_mul_for_this_cpu()), sqr_fn(pb_sqr_for_this_cpu()) {}
  const DSTU4145PBField& f;
  const PbMul mul_fn;
  const PbSqr sqr_fn;
  void mul(uint32_t* r, const uint32_t* a, const uint32_t* b) const { mul_fn(r, a, b, f); }
  void sqr(uint32_t* r, const uint32_t* a) const { sqr_fn(r, a, f); }
  uint32_t w() const { return f.w; }
};

}  // namespace kelm::dstu4145::pb
