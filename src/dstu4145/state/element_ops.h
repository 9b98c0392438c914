// Small operations on 20-word elements and numbers shared by the state layer.
#pragma once

#include <cstdint>
#include <cstring>

#include "dstu4145/field/field_element.h"
#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

inline uint32_t element_words(uint32_t m) noexcept { return (m + 31) / 32; }

inline bool same_element(const uint32_t* a, const uint32_t* b) noexcept {
  return std::memcmp(a, b, kElementWords * sizeof(uint32_t)) == 0;
}

// -1, 0 or 1 as a is below, equal to or above b, both of count words.
inline int compare_numbers(const uint32_t* a, const uint32_t* b, uint32_t count) noexcept {
  for (uint32_t i = count; i > 0; --i) {
    if (a[i - 1] != b[i - 1]) return a[i - 1] < b[i - 1] ? -1 : 1;
  }
  return 0;
}

// Keeps bits 0..m-1 of e (20 words), clearing every bit from m upward.
inline void keep_field_bits(uint32_t* e, uint32_t m) noexcept {
  const uint32_t w = element_words(m);
  for (uint32_t i = w; i < kElementWords; ++i) e[i] = 0;
  if (m % 32 != 0) e[w - 1] &= (1u << (m % 32)) - 1;
}

// e = the unit element: 1 in polynomial basis, all m bits set in normal basis.
inline void set_unit(uint32_t* e, bool normal, uint32_t m) noexcept {
  if (normal) {
    DSTU4145NBSetOne(e, m);
  } else {
    std::memset(e, 0, kElementWords * sizeof(uint32_t));
    e[0] = 1;
  }
}

}  // namespace kelm::dstu4145
