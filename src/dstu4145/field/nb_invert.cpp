// Normal-basis inversion by an Itoh-Tsujii chain whose doubling steps are rotations, and the
// quadratic solver. The product of this CPU is taken once per call.
#include <cstring>

#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

namespace {

void invert_chain(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                  NbMul mul) {
  const uint32_t m = field.m;
  uint32_t t[kElementWords], r[kElementWords];
  std::memcpy(t, x, sizeof t);  // beta_1 = x; beta_k = x^(2^k - 1)
  uint32_t d = 1;
  uint32_t i = field.chain_length - 1;
  for (uint32_t step = 1; step < field.chain_position[0]; ++step) {
    DSTU4145NBRotate(t, r, m, d);
    mul(field, work, t, r, t);  // beta_2d = beta_d^(2^d) beta_d
    d *= 2;
    if (step == field.chain_position[i]) {
      std::memcpy(work->chain_intermediate[i], t, sizeof t);
      --i;
    }
  }
  DSTU4145NBRotate(t, r, m, d);
  mul(field, work, t, r, work->chain_intermediate[i]);
}

void invert(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x, uint32_t* out,
            NbMul mul) {
  const uint32_t m = field.m;
  const uint32_t len = field.chain_length;
  invert_chain(field, work, x, mul);
  uint32_t acc[kElementWords], r[kElementWords];
  DSTU4145NBRotate(work->chain_intermediate[0], acc, m, field.chain_remainder[0]);
  for (uint32_t u = 1; u + 1 < len; ++u) {
    DSTU4145NBRotate(work->chain_intermediate[u], r, m, field.chain_remainder[u]);
    mul(field, work, acc, r, acc);
  }
  mul(field, work, acc, work->chain_intermediate[len - 1], acc);  // x^(2^(m-1) - 1)
  DSTU4145NBSquare(acc, out, m);
}

}  // namespace

void DSTU4145NBInvertChain(const DSTU4145NBField& field, DSTU4145NBWork* work,
                           const uint32_t* x) noexcept {
  invert_chain(field, work, x, nb_mul_for_this_cpu());
}

void DSTU4145NBInvert(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                      uint32_t* out) noexcept {
  invert(field, work, x, out, nb_mul_for_this_cpu());
}

uint8_t DSTU4145NBSolveQuad(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* v,
                            const uint32_t* u, uint32_t* z, uint32_t m) noexcept {
  const uint32_t w = (m + 31) / 32;
  const NbMul mul = nb_mul_for_this_cpu();
  if (DSTU4145IsZero(u, w)) {
    DSTU4145NBSqrt(v, z, m);
    return 1;
  }
  if (DSTU4145IsZero(v, w)) {
    std::memset(z, 0, kElementWords * sizeof(uint32_t));
    return 2;
  }
  const bool u_one = DSTU4145NBIsOne(u, m) == 1;
  uint32_t y[kElementWords], t[kElementWords];
  if (u_one) {
    std::memcpy(y, v, sizeof y);
  } else {
    DSTU4145NBSquare(u, t, m);
    invert(field, work, t, t, mul);
    mul(field, work, t, v, y);  // y = v / u^2
  }
  if (DSTU4145NBTrace(y, m) == 1) {
    std::memset(z, 0, kElementWords * sizeof(uint32_t));
    return 0;
  }
  DSTU4145NBHalfTrace(y, t, m);
  if (u_one) {
    std::memcpy(z, t, sizeof t);
  } else {
    mul(field, work, t, u, z);
  }
  return 2;
}

}  // namespace kelm::dstu4145
