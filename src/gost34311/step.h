// The GOST 34.311-95 step function f(H, M) and its parts. 256-bit values are four 64-bit words,
// least significant first (y1..y4 of the standard), read little-endian from the 32-byte strings.
#pragma once

#include <cstdint>

#include "gost34311/state.h"

namespace kelm::gost34311 {

// The constant C3, least significant word first (C2 and C4 are zero).
inline constexpr uint64_t kC3[4] = {0xFF00FF00FF00FF00u, 0x00FF00FF00FF00FFu, 0xFF0000FF00FFFF00u,
                                    0xFF00FFFF000000FFu};

// h := f(h, m) with the state's tables; the four step keys are left in state.work_keys.
void step(GOST34311State& state, uint64_t h[4], const uint64_t m[4]) noexcept;

// h := psi^61(h ^ psi(m ^ psi^12(s))), psi being the standard's 16-bit-word shift register.
void mix(uint64_t h[4], const uint64_t m[4], const uint64_t s[4]) noexcept;

// key := P(w): byte 4i + j of the key is byte i + 8j of w (a 4 x 8 byte transpose); key word i
// holds bytes 4i..4i+3 as the block cipher reads them. The SSE2 form (x86-64 baseline, so chosen
// at compile time) gives the same words; the portable one is always built and tested.
void transpose_key_portable(uint32_t key[8], const uint64_t w[4]) noexcept;
#if defined(__SSE2__)
void transpose_key_sse2(uint32_t key[8], const uint64_t w[4]) noexcept;
#endif

// sum := (sum + m) mod 2^256, both little-endian 32-byte strings.
void add_sum(uint8_t sum[32], const uint8_t m[32]) noexcept;

}  // namespace kelm::gost34311
