// Polynomial-basis powers, traces, square root and the quadratic solver, built on the field
// square and product of this CPU (pb_*_for_this_cpu, taken once per call). The chains and traces
// run for a fixed number of squarings and products of the field; the solver's inversion
// (pb_invert.cpp) is not constant time.
#include <cstring>

#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

namespace {

void copy(uint32_t* dst, const uint32_t* src) { std::memcpy(dst, src, kElementWords * 4); }
void clear(uint32_t* dst) { std::memset(dst, 0, kElementWords * 4); }

struct Ops {
  const DSTU4145PBField& f;
  PbMul mul = pb_mul_for_this_cpu();
  PbSqr sqr = pb_sqr_for_this_cpu();
  void sqr_n(uint32_t* r, uint32_t n) const {
    for (uint32_t i = 0; i < n; ++i) sqr(r, r, f);
  }
};

}  // namespace

void DSTU4145PBInverseCube(const uint32_t* a, const DSTU4145PBField& field,
                           uint32_t* out) noexcept {
  const Ops op{field};
  const uint32_t q = (field.m - 2) / 16, r = (field.m - 2) % 16;
  uint32_t x[kElementWords], t[kElementWords], u[kElementWords];
  copy(x, a);
  copy(t, x);
  for (uint32_t i = 1; i < r; ++i) {  // t = x^(2^r - 1)
    op.sqr(t, t, field);
    op.mul(t, t, x, field);
  }
  copy(u, t);
  for (uint32_t i = r; i < 16; ++i) {  // u = x^(2^16 - 1)
    op.sqr(u, u, field);
    op.mul(u, u, x, field);
  }
  copy(out, u);
  for (uint32_t i = 1; i < q; ++i) {  // out = x^(2^(16i) - 1)
    op.sqr_n(out, 16);
    op.mul(out, out, u, field);
  }
  op.sqr_n(out, r);
  op.mul(out, out, t, field);  // x^(2^(m-2) - 1)
  op.sqr_n(out, 2);
}

uint32_t DSTU4145PBTrace(const uint32_t* a, const DSTU4145PBField& field) noexcept {
  const Ops op{field};
  uint32_t s[kElementWords];
  op.sqr(s, a, field);
  for (uint32_t i = 0; i < kElementWords; ++i) s[i] ^= a[i];
  for (uint32_t k = 0; k + 2 < field.m; ++k) {
    op.sqr(s, s, field);
    for (uint32_t i = 0; i < kElementWords; ++i) s[i] ^= a[i];
  }
  return s[0];
}

void DSTU4145PBHalfTrace(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) noexcept {
  const Ops op{field};
  op.sqr(out, a, field);
  op.sqr(out, out, field);
  for (uint32_t i = 0; i < kElementWords; ++i) out[i] ^= a[i];
  for (uint32_t k = 1; k < (field.m >> 1); ++k) {
    op.sqr_n(out, 2);
    for (uint32_t i = 0; i < kElementWords; ++i) out[i] ^= a[i];
  }
}

void DSTU4145PBSqrt(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) noexcept {
  const Ops op{field};
  op.sqr(out, a, field);
  op.sqr_n(out, field.m - 2);
}

uint32_t DSTU4145PBSolveQuad(const uint32_t* v, const uint32_t* u, const DSTU4145PBField& field,
                             uint32_t* z) noexcept {
  const Ops op{field};
  if (DSTU4145IsZero(u, kElementWords)) {
    DSTU4145PBSqrt(v, field, z);
    return 1;
  }
  if (DSTU4145IsZero(v, kElementWords)) {
    clear(z);
    return 2;
  }
  uint32_t t[kElementWords];
  op.sqr(t, u, field);
  DSTU4145PBInvert(t, field, z);
  op.mul(z, z, v, field);  // y = v / u^2
  if (DSTU4145PBTrace(z, field) == 1) {
    clear(z);
    return 0;
  }
  DSTU4145PBHalfTrace(z, field, t);
  op.mul(z, t, u, field);
  return 2;
}

}  // namespace kelm::dstu4145
