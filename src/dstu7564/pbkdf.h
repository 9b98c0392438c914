// The password key derivations on DSTU 7564 with their working storage passed in, so that its
// wiping on every way out can be checked.
#pragma once

#include <cstdint>

namespace kelm::dstu7564 {

// PKCS #12: the concatenation D || S || P and the running value A. Zero on return.
struct Pkcs12Work {
  uint8_t x[384];
  uint8_t a[64];
};
// PBKDF2: the password-derived MAC key K and the block U. Zero on return.
struct Pbkdf2Work {
  uint8_t k[64];
  uint8_t u[64];
};

// The exported derivations (include/kelmbase/pkcs_dstu7564.h) working in *w, which they wipe
// before every return, success or failure.
int32_t pkcs12_derive(Pkcs12Work* w, const uint8_t* password, uint32_t password_len,
                      const uint8_t* salt, uint32_t salt_len, uint32_t iterations,
                      const uint8_t* sboxes, uint32_t hash_bits, uint8_t* key,
                      uint32_t key_len) noexcept;
int32_t pbkdf2_derive(Pbkdf2Work* w, const uint8_t* password, uint32_t password_len,
                      const uint8_t* salt, uint32_t salt_len, uint32_t iterations,
                      const uint8_t* sboxes, uint32_t hash_bits, uint8_t* key,
                      uint32_t key_len) noexcept;

}  // namespace kelm::dstu7564
