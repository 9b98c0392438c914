// Polynomial-basis elements as N 64-bit limbs (N = (m + 63) / 64, 3 for m = 163 up to 9 for
// m = 571), for the fast products, squares and the inversion: the dispatch from a run-time limb
// count to code compiled for that count, and loading and storing the 20-word form. Loop lengths
// here are fixed by N, never by the values.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145::limbs {

// Calls body(std::integral_constant<unsigned, N>{}) for the run-time count n in K..kMax (nothing
// for other counts). Fields have 3 to 9 limbs; unreduced values of 1 to 20 words 1 to 10.
inline constexpr unsigned kMax = kElementWords / 2;
inline constexpr unsigned kFieldMin = 3;
template <unsigned K = 1, typename Body>
inline void dispatch(unsigned n, Body&& body) {
  if constexpr (K <= kMax) {
    if (n == K) {
      body(std::integral_constant<unsigned, K>{});
      return;
    }
    dispatch<K + 1>(n, static_cast<Body&&>(body));
  }
}

inline unsigned field_limbs(const DSTU4145PBField& f) { return (f.m + 63) / 64; }

// Index into a table of the field routines compiled for 3..9 limbs, or -1 for a record whose
// degree is outside 163..571 (which DSTU4145PBFieldInit never writes).
inline int field_index(const DSTU4145PBField& f) {
  return f.m >= 163 && f.m <= 571 ? static_cast<int>(field_limbs(f) - kFieldMin) : -1;
}


// x[0..N) from the first n 32-bit words of a (n = 2N or 2N - 1); the top half-limb is zero when
// n is odd, so nothing past word n - 1 is taken.
template <unsigned N>
inline void load(uint64_t* x, const uint32_t* a, uint32_t n) {
  std::memcpy(x, a, 8 * (N - 1));
  const uint64_t hi = n == 2 * N ? a[2 * N - 1] : 0;
  x[N - 1] = a[2 * N - 2] | hi << 32;
}

// The 20-word element from N limbs, words 2N..19 zero.
template <unsigned N>
inline void store(uint32_t* r, const uint64_t* x) {
  std::memcpy(r, x, 8 * N);
  std::memset(r + 2 * N, 0, 4 * (kElementWords - 2 * N));
}

}  // namespace kelm::dstu4145::limbs
