// GOST 28147-89 modes and MAC on a GOST28147State. The callers (the exported functions, the key
// wrap, the generator) have checked the flags each routine needs and that leftover_len <= 7;
// these routines refuse nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gost28147/state.h"

namespace kelm::gost28147 {

// Gamma-mode counter constants: C2 is added to N3 modulo 2^32, C1 to N4 modulo 2^32 - 1.
inline constexpr uint32_t kC1 = 0x01010104;
inline constexpr uint32_t kC2 = 0x01010101;

// One step of N4: N4 + C1 modulo 2^32 - 1 with end-around carry. A sum that wraps past 2^32 - 1
// gains 1, so the result lies in 1..2^32 - 1 and a residue of 0 reads as 0xFFFFFFFF.
inline uint32_t step_n4(uint32_t n4) noexcept {
  const uint64_t s = static_cast<uint64_t>(n4) + kC1;
  return static_cast<uint32_t>(s) + static_cast<uint32_t>(s >> 32);
}

// The counters after n steps from (y0, y1) = E(synchro): exact for every n < 2^64. n = 0 gives
// (y0, y1) unchanged.
void counters_after(uint32_t y0, uint32_t y1, uint64_t n, uint32_t* n3, uint32_t* n4) noexcept;

// Simple substitution: num_blocks 8-byte blocks of data in place. Needs key and S-box.
void ss_encrypt(const GOST28147State& s, uint8_t* data, size_t num_blocks) noexcept;
void ss_decrypt(const GOST28147State& s, uint8_t* data, size_t num_blocks) noexcept;

// Gamma mode (its own inverse), continuing the stream in s; starts it when kFlagStreamStarted is
// clear. Needs key, S-box and synchro.
void g_crypt(GOST28147State& s, uint8_t* data, size_t len) noexcept;

// Gamma with feedback, continuing the stream in s. Needs key, S-box and synchro.
void gofb_encrypt(GOST28147State& s, uint8_t* data, size_t len) noexcept;
void gofb_decrypt(GOST28147State& s, uint8_t* data, size_t len) noexcept;

// Positions the gamma-mode stream at byte 8 * (pos / 8): the counters become those n = pos / 8
// steps past E(synchro), the leftover is dropped and the stream marked started. Needs key,
// S-box and synchro.
void g_seek(GOST28147State& s, uint64_t pos) noexcept;

// Folds len bytes of data into the MAC register (16 rounds per 8-byte block, a short last block
// padded with zeros) and sets kFlagMacReady. Needs key and S-box and kFlagMacReady clear.
void mac_compute(GOST28147State& s, const uint8_t* data, size_t len) noexcept;

}  // namespace kelm::gost28147
