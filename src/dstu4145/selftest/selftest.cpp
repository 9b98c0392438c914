// DSTU4145SelfTest: the known answers, then one run of parameter setting, generation, signing and
// verification whose path the selector's bits choose.
#include "dstu4145/selftest/selftest.h"
#include "dstu4145/selftest/selftest_data.h"

namespace kelm::dstu4145 {
namespace {

constexpr uint32_t kDataSetNormal = 0x1;     // data set 1 (normal basis) instead of 0
constexpr uint32_t kBasePointChecked = 0x2;  // the base point (or n) set with check mode on
constexpr uint32_t kDrawBasePoint = 0x4;     // base point drawn for n, then the key pair drawn
constexpr uint32_t kDrawKeyPair = 0x8;       // key pair drawn
constexpr uint32_t kDrawOneTimeKey = 0x10;   // one-time key drawn (else the fixed e preset)
constexpr uint32_t kStoredPair = 0x20;       // one slot; a stored pair drawn
constexpr uint32_t kSign = 0x80;             // sign
constexpr uint32_t kSignAndVerify = 0x100;   // sign, then verify

constexpr uint32_t kHashWords = 6;

bool set(DSTU4145State* s, const void* data, uint32_t type) {
  return DSTU4145SetStateParameters(s, data, type) == 1;
}

bool generate(DSTU4145State* s, uint32_t type) { return DSTU4145GenerateParameters(s, type) == 1; }

bool run(uint32_t selector) {
  const RunDataSet& data = kRunDataSets[(selector & kDataSetNormal) != 0 ? 1 : 0];
  SelfTestObjects o;
  if (!DSTU4145NewSelfTestObjects(&o, (selector & kStoredPair) != 0 ? 1 : 0)) return false;
  DSTU4145State* s = o.state;
  DSTU4145CurveParameters curve = *data.curve;
  curve.cofactor = data.cofactor;
  if (!set(s, &curve, DSTU4145_PARAM_CURVE)) return false;
  if ((selector & kBasePointChecked) == 0) s->check_mode = 0;
  if ((selector & kDrawBasePoint) != 0) {
    if (!set(s, data.base.n, DSTU4145_PARAM_ORDER)) return false;
    s->check_mode = 1;
    if (!generate(s, 12)) return false;
  } else {
    if (!set(s, &data.base, DSTU4145_PARAM_AFFINE_BASE_POINT)) return false;
    s->check_mode = 1;
  }
  if ((selector & (kDrawKeyPair | kDrawBasePoint)) != 0) {
    if (!generate(s, 1) || !generate(s, 2)) return false;
  } else {
    if (!set(s, kRunPrivateKey, DSTU4145_PARAM_PRIVATE_KEY)) return false;
    s->check_mode = 0;
    if (!set(s, &data.Q, DSTU4145_PARAM_AFFINE_PUBLIC_KEY)) return false;
    s->check_mode = 1;
  }
  const bool one_time_key = (selector & kStoredPair) != 0     ? generate(s, 11)
                            : (selector & kDrawOneTimeKey) != 0 ? generate(s, 0)
                                                                : set(s, kRunOneTimeKey,
                                                                      DSTU4145_PARAM_ONE_TIME_KEY);
  if (!one_time_key || !set(s, &kHashWords, DSTU4145_PARAM_HASH_WORDS) ||
      !set(s, kRunHash, DSTU4145_PARAM_HASH)) {
    return false;
  }
  if ((selector & (kSign | kSignAndVerify)) != 0 && DSTU4145SignHash(s) != 1) return false;
  return (selector & kSignAndVerify) == 0 || DSTU4145VerifySignature(s) == 1;
}

}  // namespace
}  // namespace kelm::dstu4145

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145SelfTest(uint32_t selector) noexcept {
  using namespace kelm::dstu4145;
  if (DSTU4145SignKnownAnswerTest() != 1 || DSTU4145VerifyKnownAnswerTest() != 1) return 0;
  return run(selector) ? 1 : 0;
}
