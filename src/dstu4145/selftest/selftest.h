// The DSTU 4145 self-tests' internals: their heap objects and the two known-answer runs behind
// DSTU4145SelfTest.
#pragma once

#include <cstdint>

#include "dstu4145/selftest/selftest_data.h"
#include "dstu4145/state/state.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/dstu4145_prng.h"

namespace kelm::dstu4145 {

// A test's generator and state, released (the state wiped) on every way out.
struct SelfTestObjects {
  DSTU4145PseudoRNGState* generator = nullptr;
  DSTU4145State* state = nullptr;
  ~SelfTestObjects() {
    DSTU4145FreeState(state);
    DSTU4145PseudoRNGDeinitialize(generator);
  }
};

// Makes the test generator (the inputs of sign/test_generator.h) and a state with check mode on
// and slot_count slots, with the generator attached; false when an allocation fails.
bool DSTU4145NewSelfTestObjects(SelfTestObjects* objects, uint32_t slot_count) noexcept;

// One signing case gives its expected signature block.
bool DSTU4145SignCasePasses(const SignKnownAnswer& c) noexcept;
// Verification of one case under the six hash words gives the verdict (1 valid, 0 not).
bool DSTU4145VerifyCaseGives(const VerifyKnownAnswer& c, const uint32_t* hash,
                             int32_t verdict) noexcept;

// Both signing cases give their expected signature blocks: 1, else 0.
uint32_t DSTU4145SignKnownAnswerTest() noexcept;
// Each of the three signatures fails under kVerifyHashFail and passes under kVerifyHashPass: 1,
// else 0.
uint32_t DSTU4145VerifyKnownAnswerTest() noexcept;

}  // namespace kelm::dstu4145
