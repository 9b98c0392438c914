// The known-answer table behind GOST28147SelfTest, visible to the tests so they can check each
// case against the test data.
#pragma once

#include <cstddef>
#include <cstdint>


namespace kelm::gost28147 {

enum class SelfTestMode { kSS, kG, kGOFB, kMAC };

struct SelfTestCase {
  const char* name;      // the case's name in the test data
  uint8_t key[32];
  uint8_t synchro[8];    // G and GOFB only; zero otherwise
  uint32_t length;       // message bytes, at most 32
  uint8_t message[32];
  uint8_t expected[32];  // the ciphertext; for the MAC the value as 4 little-endian bytes
};

struct SelfTestPart {
  SelfTestMode mode;
  const char* sbox_name;               // the S-box's name in the test data
  const uint8_t* sbox;                 // packed, 64 bytes
  const SelfTestCase* cases;
  size_t count;
};

// The four parts in the order the self-test runs them: SS, G, GOFB, MAC.
extern const SelfTestPart kSelfTestParts[4];

}  // namespace kelm::gost28147
