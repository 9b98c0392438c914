// ECDHCalculateSharedKey and ECDHUACalculateSharedKey: argument checks, the doubling rule, then
// the shared point and the derivation. The shared x and the digest live in wiped locals, the
// temporary states are wiped when released, and out is written only on success.
#include <cstdint>

#include "core/record.h"
#include "dstu4145/agreement/agreement.h"
#include "dstu4145/field/field_element.h"
#include "kelmbase/ecdh.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

// The ECDHUA counter: the number 1, most significant byte first.
constexpr uint8_t kCounter[4] = {0, 0, 0, 1};

struct Derivation {
  SharedXOrder order;
  const uint8_t* counter;
  uint32_t counter_len;
  const uint8_t* ukm;
  uint32_t ukm_len;
  const uint8_t* sbox;
  const uint8_t* start_vector;
};

// The shared x and the key, in a frame of its own.
KELM_NOINLINE uint32_t agree(const DSTU4145CurveParameters& curve, const DSTU4145BasePoint& base,
                             const uint32_t* d, const uint32_t* Q, const AgreementRule& rule,
                             const Derivation& how, uint8_t* key) noexcept {
  uint32_t x[kElementWords];
  WipeOnExit wipe_x(x, sizeof x);
  if (DSTU4145AgreementSharedX(curve, base, d, Q, rule, x) != 1) return 0;
  return DSTU4145DeriveAgreementKey(x, how.order, how.counter, how.counter_len, how.ukm,
                                    how.ukm_len, how.sbox, how.start_vector, key);
}

// The frames under agree (the point routines, the hash steps) held the shared x, the hash
// values and copies of d in places no local wipe reaches: overwritten once they are gone.
KELM_NOINLINE void wipe_agreement_stack() noexcept {
  unsigned char scratch[8 * kStackWipeBytes];
  platform::wipe(scratch, sizeof scratch);
}

int32_t agree_and_wipe(const DSTU4145CurveParameters& curve, const DSTU4145BasePoint& base,
                       const uint32_t* d, const uint32_t* Q, const AgreementRule& rule,
                       const Derivation& how, uint8_t* key) noexcept {
  const uint32_t rc = agree(curve, base, d, Q, rule, how, key);
  wipe_agreement_stack();
  return static_cast<int32_t>(rc);
}

}  // namespace
}  // namespace kelm::dstu4145

using kelm::dstu4145::AgreementRule;
using kelm::dstu4145::Derivation;
using kelm::dstu4145::SharedXOrder;

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHCalculateSharedKey(const DSTU4145CurveParameters* curve,
                                          const DSTU4145BasePoint* base,
                                          const uint32_t* private_key, const uint32_t* public_key,
                                          const uint8_t* ukm, const uint8_t* sbox,
                                          const uint8_t* start_vector, uint8_t* key) noexcept {
  if (curve == nullptr || base == nullptr || private_key == nullptr || public_key == nullptr ||
      ukm == nullptr || sbox == nullptr || key == nullptr) {
    return 0;
  }
  const AgreementRule rule{true, curve->cofactor != 0 ? 1u : 0u};
  const Derivation how{SharedXOrder::kLittleEndian, nullptr, 0, ukm, 8, sbox, start_vector};
  return kelm::dstu4145::agree_and_wipe(*curve, *base, private_key, public_key, rule, how, key);
}

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHUACalculateSharedKey(const DSTU4145CurveParameters* curve,
                                            const DSTU4145BasePoint* base,
                                            const uint32_t* private_key,
                                            const uint32_t* public_key, int32_t cofactor_flag,
                                            const uint8_t* ukm, uint32_t ukm_len,
                                            const uint8_t* sbox, const uint8_t* start_vector,
                                            uint8_t* key) noexcept {
  if (curve == nullptr || base == nullptr || private_key == nullptr || public_key == nullptr ||
      ukm == nullptr || sbox == nullptr || key == nullptr) {
    return 0;
  }
  // The cofactor is applied by doublings only: 2 is one, 4 is two; any other non-zero cofactor
  // with the flag set is refused.
  uint32_t doublings = 0;
  if (cofactor_flag != 0 && curve->cofactor != 0) {
    if (curve->cofactor == 2) {
      doublings = 1;
    } else if (curve->cofactor == 4) {
      doublings = 2;
    } else {
      return 0;
    }
  }
  const AgreementRule rule{false, doublings};
  const Derivation how{SharedXOrder::kBigEndian, kelm::dstu4145::kCounter,
                       sizeof kelm::dstu4145::kCounter, ukm, ukm_len, sbox, start_vector};
  return kelm::dstu4145::agree_and_wipe(*curve, *base, private_key, public_key, rule, how, key);
}
