// The self-test's known-answer table, visible to the tests so that they can find each case in
// their own data.
#pragma once

#include <cstdint>

namespace kelm::dstu8845 {

inline constexpr uint32_t kSelfTestStreamBytes = 64;
inline constexpr int kNumSelfTestCases = 4;

struct SelfTestCase {
  uint8_t key256[32];
  uint8_t key512[64];
  uint8_t iv[32];
  uint8_t keystream256[kSelfTestStreamBytes];  // the first 64 bytes under key256 and iv
  uint8_t keystream512[kSelfTestStreamBytes];  // the first 64 bytes under key512 and iv
};

extern const SelfTestCase kSelfTestCases[kNumSelfTestCases];

}  // namespace kelm::dstu8845
