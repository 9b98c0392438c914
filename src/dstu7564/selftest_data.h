// The known-answer tables of the DSTU 7564 self-tests, visible to the test suite so that it can
// find every case in its own data files.
#pragma once

#include <cstdint>

namespace kelm::dstu7564 {

// A hash case over bits [0, message_bits) of the 256-byte sample 00 01 .. FF read from byte
// `offset`, absorbed in one call, or in two split at `split_bits` (a whole number of bytes) when
// it is non-zero.
struct HashSelfTestCase {
  uint32_t hash_bits;
  uint32_t offset;
  uint32_t message_bits;
  uint32_t split_bits;
  const char* expected;  // hash_bits / 8 bytes
};
inline constexpr int kHashSelfTestCount = 19;
extern const HashSelfTestCase kHashSelfTest[kHashSelfTestCount];

// An HMAC (mode 1) or DSTU 7564 MAC (mode 0) case: the first message_len bytes of the message,
// under a key of hash_bits / 8 bytes.
struct MacSelfTestCase {
  uint32_t hash_bits;
  uint32_t mode;
  uint32_t message_len;
  const char* key;
  const char* message;
  const char* expected;  // hash_bits / 8 bytes
};
inline constexpr int kMacSelfTestCount = 15;
extern const MacSelfTestCase kMacSelfTest[kMacSelfTestCount];

// A password key derivation case with the default S-boxes and a key of hash_bits / 8 bytes.
struct KdfSelfTestCase {
  uint32_t hash_bits;
  uint32_t iterations;
  uint32_t password_len;
  uint32_t salt_len;
  const char* password;
  const char* salt;
  const char* expected;  // hash_bits / 8 bytes
};
inline constexpr int kKdfSelfTestCount = 3;
extern const KdfSelfTestCase kPbkdf2SelfTest[kKdfSelfTestCount];
extern const KdfSelfTestCase kPkcs12SelfTest[kKdfSelfTestCount];

}  // namespace kelm::dstu7564
