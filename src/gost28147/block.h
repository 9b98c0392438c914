// The GOST 28147-89 32-round cycle on one 64-bit block. Table-driven: the lookups are indexed by
// key-dependent bytes, so this is not constant time.
#pragma once

#include <cstdint>

namespace kelm::gost28147 {

// Encrypts / decrypts the 8-byte block in place under key (32 bytes) and tables (1024 words).
void encrypt_block(uint8_t* block, const uint8_t* key, const uint32_t* tables) noexcept;
void decrypt_block(uint8_t* block, const uint8_t* key, const uint32_t* tables) noexcept;

// The same on the halves (n1, n2) held as words.
void encrypt_words(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* tables) noexcept;
void decrypt_words(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* tables) noexcept;

// The MAC's 16 rounds (K0..K7 twice, every round followed by the exchange) on (n1, n2).
void mac_rounds(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* tables) noexcept;

// Reads the key as eight little-endian words.
void load_key(uint32_t k[8], const uint8_t* key) noexcept;

// The round function: four lookups, substitution and rotation by 11 folded into the tables. The
// XORs are paired so the round's critical path has two XOR levels after the lookups, not three.
inline uint32_t round_f(uint32_t x, const uint32_t* t) noexcept {
  return (t[x & 0xFF] ^ t[256 + ((x >> 8) & 0xFF)]) ^
         (t[512 + ((x >> 16) & 0xFF)] ^ t[768 + (x >> 24)]);
}

// Four independent blocks (n1[i], n2[i]) at once: their rounds overlap in the pipeline, so this
// is several times faster than four calls of the one-block routines; the outputs are the same.
void encrypt_words_x4(uint32_t n1[4], uint32_t n2[4], const uint32_t k[8],
                      const uint32_t* tables) noexcept;
void decrypt_words_x4(uint32_t n1[4], uint32_t n2[4], const uint32_t k[8],
                      const uint32_t* tables) noexcept;

}  // namespace kelm::gost28147
