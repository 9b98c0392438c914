// The known-answer tables behind GOST34311SelfTest, GOST34311HMACSelfTest, PBKDF2SelfTest and
// PBKDFMACSelfTest. tests/data/gost34311.txt holds every case under the same name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelm::gost34311 {

// The hash cases use the S-boxes of gost28147/named_sboxes.h: the GOST R 34.11-94 test set,
// CryptoPro A and CryptoPro B; the HMAC and key-derivation cases the first of them.
// Start vectors: 1 zero, 2 and 3 arbitrary.
extern const uint8_t kSelfTestStartVector1[32];
extern const uint8_t kSelfTestStartVector2[32];
extern const uint8_t kSelfTestStartVector3[32];

// ceil(bits / 8) bytes of data are hashed, then finalised with 8 - bits mod 8 unused bits (0
// when bits is a multiple of 8).
struct HashKat {
  const char* name;
  uint32_t bits;
  const uint8_t* sbox;
  const uint8_t* start_vector;
  const uint8_t* data;
  uint8_t digest[32];
};
inline constexpr size_t kNumHashKats = 9;
extern const HashKat kHashKats[kNumHashKats];

// HMAC under the GOST R 34.11-94 test S-box and the zero start vector, key kHmacKey, message the
// first len bytes of kHmacMessage.
struct HmacKat {
  const char* name;
  uint32_t len;
  uint8_t mac[32];
};
inline constexpr size_t kNumHmacKats = 5;
extern const uint8_t kHmacKey[32];
extern const uint8_t kHmacMessage[128];
extern const HmacKat kHmacKats[kNumHmacKats];

// Both derivations under the GOST R 34.11-94 test S-box and the zero start vector, on the RFC 6070
// inputs.
struct PbkdfKat {
  const char* pbkdf2_name;
  const char* pbkdf_mac_name;
  const char* password;
  uint32_t password_len;
  const char* salt;
  uint32_t salt_len;
  uint32_t iterations;
  uint8_t pbkdf2_key[32];
  uint8_t pbkdf_mac_key[32];
};
inline constexpr size_t kNumPbkdfKats = 6;
extern const PbkdfKat kPbkdfKats[kNumPbkdfKats];

}  // namespace kelm::gost34311
