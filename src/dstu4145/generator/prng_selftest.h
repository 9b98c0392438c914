// The generator's self-test table, shared with the tests that check it against tests/data.
#pragma once

#include <cstdint>

namespace kelm::dstu4145 {

struct PrngSelfTestCase {
  uint32_t bits;        // output length in bits
  uint8_t seed[8];
  uint8_t date[8];
  uint8_t output[128];  // ceil(bits / 8) expected bytes, the rest zero
};

inline constexpr unsigned kPrngSelfTestCaseCount = 8;
extern const PrngSelfTestCase kPrngSelfTestCases[kPrngSelfTestCaseCount];
// Case i's key and packed S-box: one pair for the even cases, another for the odd ones.
const uint8_t* prng_selftest_key(unsigned index);
const uint8_t* prng_selftest_sbox(unsigned index);

}  // namespace kelm::dstu4145
