// DSTU 4145 verification: R = s P + r Q over the joint table, accepted when trunc(h x(R)) = r.
#include "dstu4145/field/field_element.h"
#include "dstu4145/sign/basis.h"
#include "dstu4145/sign/signature.h"
#include "kelmbase/dstu4145.h"

using namespace kelm::dstu4145;

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145VerifySignature(DSTU4145State* state) noexcept {
  constexpr uint32_t kNeed = kFlagCurve | kFlagBasePoint | kFlagPublicKey | kFlagR | kFlagS |
                             kFlagHash;
  // The null test comes first because the flags are read through the pointer. Comparing the masked
  // flags with the whole of kNeed refuses a state that lacks even one of the six, so nothing below
  // works on an unset field.
  if (state == nullptr || (state->flags & kNeed) != kNeed || DSTU4145BasisReady(state) == 0) {
    return 0;
  }
  uint32_t r[kElementWords], s[kElementWords];
  DSTU4145SplitSignature(s, r, state->D, state->L, nullptr, nullptr);
  if (DSTU4145IsZero(r, kElementWords) != 0 || DSTU4145IsZero(s, kElementWords) != 0) return 0;
  // Together with the zero test this holds r and s to 1..n-1; a value equal to n compares as 0 and
  // is refused too.
  if (DSTU4145CompareWords(r, state->n, kElementWords) >= 0 ||
      DSTU4145CompareWords(s, state->n, kElementWords) >= 0) {
    return 0;
  }
  uint32_t R[3 * kElementWords];
  if (state->basis == kBasisNormal) {
    NB::joint_mul(state, s, r, R);
  } else {
    PB::joint_mul(state, s, r, R);
  }
  uint32_t check[kElementWords];
  DSTU4145SignatureR(state, R, check);
  return DSTU4145CompareWords(check, r, kElementWords) == 0 ? 1 : 0;
}
