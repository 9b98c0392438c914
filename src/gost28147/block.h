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

}  // namespace kelm::gost28147
