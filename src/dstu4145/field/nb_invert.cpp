// Normal-basis inversion: the Itoh-Tsujii chain of intermediates whose doubling steps are
// rotations, and the inverse itself, computed in the permuted form; the quadratic solver. The
// product of this CPU is taken once per call.
#include <cstring>

#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/nb_perm.h"
#include "platform/platform.h"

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

}  // namespace

void DSTU4145NBInvertChain(const DSTU4145NBField& field, DSTU4145NBWork* work,
                           const uint32_t* x) noexcept {
  invert_chain(field, work, x, nb_mul_for_this_cpu());
}

void DSTU4145NBInvert(const DSTU4145NBField& field, DSTU4145NBWork*, const uint32_t* x,
                      uint32_t* out) noexcept {
  // The same element as the chain above followed by its remainders gives, at a fraction of the
  // cost: the permuted form's products are about a tenth of DSTU4145NBMul.
  NBPermField f;
  nb_perm_init(field, &f);
  uint64_t a[kNBPermWords];
  nb_perm_from_nb(f, x, a);
  nb_perm_inv(f, a, a);
  nb_perm_to_nb(f, a, out);
  kelm::platform::wipe(a, sizeof a);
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
    DSTU4145NBInvert(field, work, t, t);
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
