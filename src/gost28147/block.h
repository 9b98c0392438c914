// The GOST 28147-89 32-round cycle on one 64-bit block. Table-driven: the lookups are indexed by
// key-dependent bytes, so this is not constant time.
#pragma once

#include <cstddef>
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

// Gamma with feedback over num_blocks whole blocks of data in place: each block is XORed with
// the encryption of the register (r1, r2), and the resulting ciphertext becomes the register.
// One loop with the key in registers: the blocks depend on each other, so this is serial.
void feedback_encrypt_blocks(uint32_t& r1, uint32_t& r2, const uint32_t k[8],
                             const uint32_t* tables, uint8_t* data, size_t num_blocks) noexcept;

// The MAC over num_blocks whole 8-byte blocks of data: each XORed into (n1, n2) (bytes 0..3 into
// n1, 4..7 into n2, little-endian), then the 16 rounds. One loop with the key in registers.
void mac_blocks(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* tables,
                const uint8_t* data, size_t num_blocks) noexcept;

// Reads the key as eight little-endian words.
void load_key(uint32_t k[8], const uint8_t* key) noexcept;

// The round function: four lookups, substitution and rotation by 11 folded into the tables. The
// XORs are paired so the round's critical path has two XOR levels after the lookups, not three.
inline uint32_t round_f(uint32_t x, const uint32_t* t) noexcept {
  // Shifting a 64-bit copy lets each table's offset fold into the load's displacement.
  const uint64_t y = x;
  return (t[y & 0xFF] ^ t[256 + ((y >> 8) & 0xFF)]) ^
         (t[512 + ((y >> 16) & 0xFF)] ^ t[768 + ((y >> 24) & 0xFF)]);
}

// The 32 round keys in the order of encryption (K0..K7 three times, then K7..K0) or of
// decryption (K0..K7, then K7..K0 three times).
void encrypt_schedule(uint32_t ks[32], const uint32_t k[8]) noexcept;
void decrypt_schedule(uint32_t ks[32], const uint32_t k[8]) noexcept;

// The 32-round cycle under the schedule ks on four or eight independent blocks (n1[i], n2[i])
// at once: their rounds overlap in the pipeline, so this is several times faster than one-block
// calls, with the same outputs.
void cycle_x4(uint32_t n1[4], uint32_t n2[4], const uint32_t ks[32], const uint32_t* tables) noexcept;
void cycle_x8(uint32_t n1[8], uint32_t n2[8], const uint32_t ks[32], const uint32_t* tables) noexcept;

}  // namespace kelm::gost28147
