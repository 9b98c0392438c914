// The signing and verification known answers of DSTU4145SelfTest, each case on a generator and a
// state of its own.
#include <cstring>
#include <initializer_list>

#include "dstu4145/selftest/selftest.h"
#include "dstu4145/selftest/selftest_data.h"
#include "dstu4145/sign/test_generator.h"

namespace kelm::dstu4145 {
namespace {

// Passed by address to the setters as well as sizing the arrays: six 32-bit words, a hash of 192
// bits.
constexpr uint32_t kHashWords = 6;
constexpr uint32_t kZeroHash[kHashWords] = {};

bool set(DSTU4145State* s, const void* data, uint32_t type) {
  return DSTU4145SetStateParameters(s, data, type) == 1;
}

}  // namespace

// The case supplies its own one-time key e, so signing draws nothing that could vary and the block
// can be compared byte for byte.
bool DSTU4145SignCasePasses(const SignKnownAnswer& c) noexcept {
  SelfTestObjects o;
  if (!DSTU4145NewSelfTestObjects(&o, 0)) return false;
  DSTU4145State* s = o.state;
  // The chain stops at the first setter that fails. Signing must also leave both the r and s flags
  // set, so a return of 1 alone does not pass the case.
  if (!set(s, c.curve, DSTU4145_PARAM_CURVE) || !set(s, &c.base, DSTU4145_PARAM_AFFINE_BASE_POINT) ||
      !set(s, c.d, DSTU4145_PARAM_PRIVATE_KEY) || !set(s, c.e, DSTU4145_PARAM_ONE_TIME_KEY) ||
      !set(s, &kHashWords, DSTU4145_PARAM_HASH_WORDS) || !set(s, kZeroHash, DSTU4145_PARAM_HASH) ||
      DSTU4145SignHash(s) != 1 || (s->flags & (kFlagR | kFlagS)) != (kFlagR | kFlagS)) {
    return false;
  }
  DSTU4145Signature D;
  // D is read only after the getter has filled it. L is in bits, so L = 512 compares 64 bytes, and
  // bytes beyond L/8 do not count.
  return DSTU4145GetStateParameters(s, &D, DSTU4145_PARAM_SIGNATURE) == 1 &&
         std::memcmp(D.D, c.D, c.L / 8) == 0;
}

// A setter that fails gives false even when the expected verdict is 0, so a broken setup cannot
// pass for a rejected signature.
bool DSTU4145VerifyCaseGives(const VerifyKnownAnswer& c, const uint32_t* hash,
                             int32_t verdict) noexcept {
  SelfTestObjects o;
  if (!DSTU4145NewSelfTestObjects(&o, 0)) return false;
  DSTU4145State* s = o.state;
  // The curve is copied because the table is const and shared, while the cofactor word belongs to
  // the case.
  DSTU4145CurveParameters curve = *c.curve;
  curve.cofactor = c.cofactor;
  return set(s, &curve, DSTU4145_PARAM_CURVE) &&
         set(s, &c.base, DSTU4145_PARAM_AFFINE_BASE_POINT) &&
         set(s, &c.Q, DSTU4145_PARAM_AFFINE_PUBLIC_KEY) && set(s, &c.D, DSTU4145_PARAM_SIGNATURE) &&
         set(s, &kHashWords, DSTU4145_PARAM_HASH_WORDS) && set(s, hash, DSTU4145_PARAM_HASH) &&
         DSTU4145VerifySignature(s) == verdict;
}

// Each object goes into o as soon as it is made, so after a failure the caller's SelfTestObjects
// still releases what exists.
bool DSTU4145NewSelfTestObjects(SelfTestObjects* o, uint32_t slot_count) noexcept {
  o->generator = DSTU4145PseudoRNGInitialize(kTestGeneratorSeed, kTestGeneratorDate,
                                             kTestGeneratorKey, kTestGeneratorSBox);
  if (o->generator == nullptr) return false;
  o->state = DSTU4145NewState(1, slot_count);
  return o->state != nullptr &&
         DSTU4145SetStateParameters(o->state, o->generator, DSTU4145_PARAM_GENERATOR) == 1;
}

uint32_t DSTU4145SignKnownAnswerTest() noexcept {
  for (const SignKnownAnswer& c : kSignKnownAnswers) {
    if (!DSTU4145SignCasePasses(c)) return 0;
  }
  return 1;
}

uint32_t DSTU4145VerifyKnownAnswerTest() noexcept {
  for (const uint32_t* hash : {kVerifyHashFail, kVerifyHashPass}) {
    // The loop variable holds an array's address, so this compares identity, not hash contents.
    // Two hashes over three cases give six verifications.
    const int32_t verdict = hash == kVerifyHashPass ? 1 : 0;
    for (const VerifyKnownAnswer& c : kVerifyKnownAnswers) {
      if (!DSTU4145VerifyCaseGives(c, hash, verdict)) return 0;
    }
  }
  return 1;
}

}  // namespace kelm::dstu4145
