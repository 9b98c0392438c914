// GF(2^m) elements as the DSTU 4145 field code holds them: 20 little-endian 32-bit words, word j
// holding bits 32j..32j+31 (the coefficient of x^i in polynomial basis, the i-th coordinate in
// normal basis); bits from m upward and the 20th word are zero. Products before reduction use 40
// words in the same order. The 20 x 32-bit layout is the same memory as 10 x 64-bit words.
#pragma once

#include <cstdint>

namespace kelm::dstu4145 {

inline constexpr unsigned kElementWords = 20;  // words of an element
inline constexpr unsigned kDoubleWords = 40;   // words of an unreduced square or product

// Index of the highest set bit among words[0..count), plus one; 0 when they are all zero.
// count is at least 1. Not constant time: it looks for the top word.
inline uint32_t DSTU4145BitLength(const uint32_t* words, uint32_t count) noexcept {
  uint32_t i = count;
  while (i > 0 && words[i - 1] == 0) --i;
  if (i == 0) return 0;
  return 32 * (i - 1) + (32 - static_cast<uint32_t>(__builtin_clz(words[i - 1])));
}

// 1 when words[0..count) are all zero (also for count 0), else 0. Reads every word.
inline uint32_t DSTU4145IsZero(const uint32_t* words, uint32_t count) noexcept {
  uint32_t acc = 0;
  for (uint32_t i = 0; i < count; ++i) acc |= words[i];
  return acc == 0 ? 1u : 0u;
}

}  // namespace kelm::dstu4145
