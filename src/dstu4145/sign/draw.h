// Random numbers and field elements from the state's attached DSTU 4145 generator.
#pragma once

#include <cstdint>

#include "dstu4145/curve/state_record.h"

namespace kelm::dstu4145 {

// Every search that draws again (a zero number, an unusable one-time key, a base point candidate)
// stops after this many draws and fails.
inline constexpr uint32_t kMaxDraws = 100;

// Clears the 20 words of out, then fills its low ceil(bits / 8) bytes from the generator, the last
// byte masked to its low bits mod 8 bits: a uniform number below 2^bits (bits at most 608).
void DSTU4145DrawBits(DSTU4145PseudoRNGState* generator, uint32_t bits, uint32_t* out) noexcept;

// Draws bitlen(n) - 1 bits into out until the number is non-zero, at most kMaxDraws times.
// Returns 1, or 0 with out zero when every draw was zero.
uint32_t DSTU4145DrawNonZeroScalar(const DSTU4145State* state, uint32_t* out) noexcept;

// Wipes the state's one-time key e and its comb columns and clears flag 0x400.
void DSTU4145WipeOneTimeKey(DSTU4145State* state) noexcept;

// 1 when the first w words of x are all zero (the state's notion of a zero element).
inline uint32_t DSTU4145IsZeroElement(const DSTU4145State* state, const uint32_t* x) noexcept {
  uint32_t acc = 0;
  for (uint32_t i = 0; i < state->w; ++i) acc |= x[i];
  return acc == 0 ? 1u : 0u;
}

}  // namespace kelm::dstu4145
