// Constant-time helpers: comparisons and selections whose timing does not depend on the data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelm::ct {

// Hides a value from the optimiser so it cannot turn mask arithmetic back into branches.
inline uint32_t value_barrier(uint32_t v) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __asm__("" : "+r"(v));
#endif
  return v;
}

// All ones when v == 0, else zero.
inline uint32_t mask_if_zero(uint32_t v) noexcept {
  return value_barrier(static_cast<uint32_t>((static_cast<uint64_t>(v) - 1) >> 32));
}

// a where mask is all ones, b where it is zero.
inline uint32_t select(uint32_t mask, uint32_t a, uint32_t b) noexcept { return b ^ (mask & (a ^ b)); }

// Swaps a[i] and b[i] for i < n when mask is all ones; leaves them when it is zero.
inline void cswap(uint32_t mask, uint32_t* a, uint32_t* b, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t t = mask & (a[i] ^ b[i]);
    a[i] ^= t;
    b[i] ^= t;
  }
}

// 1 when a[0..n) equals b[0..n), else 0; reads every byte, no early exit.
inline int equal(const void* a, const void* b, size_t n) noexcept {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  uint32_t diff = 0;
  for (size_t i = 0; i < n; ++i) diff |= static_cast<uint32_t>(x[i] ^ y[i]);
  return static_cast<int>(mask_if_zero(value_barrier(diff)) & 1u);
}

}  // namespace kelm::ct
