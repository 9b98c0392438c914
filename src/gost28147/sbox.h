// GOST 28147-89 S-boxes: the packed form callers pass and the expanded lookup tables.
#pragma once

#include <cstdint>

// 64 bytes: byte 16k + x holds node 2k's output for x (low nibble) and node 2k+1's (high nibble).
struct GOST28147PackedSBox {
  uint8_t bytes[64];
};

// Tables T0..T3 of 256 words; T_k[v] is the substitution of byte k of a word (value v) placed at
// bits 8k..8k+7 and rotated left by 11, so the round function is four lookups and three XORs.
struct GOST28147SBoxTables {
  uint32_t t[4][256];
};
static_assert(sizeof(GOST28147SBoxTables) == 4096);

namespace kelm::gost28147 {

// Expands packed (64 bytes) into tables (1024 words).
void uncompress_sbox(const uint8_t* packed, uint32_t* tables) noexcept;

}  // namespace kelm::gost28147
