// The pieces of the permuted normal-basis product and square for a fixed word count N (the
// loops unroll): bit reversal and the fold of the polynomial products into an element. Internal
// to nb_perm*.cpp.
#pragma once

#include <cstdint>

#include "dstu4145/field/nb_perm.h"

namespace kelm::dstu4145::nb_perm {

inline uint64_t reverse64(uint64_t v) {
  v = __builtin_bswap64(v);
  v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
  v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
  v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
  return v;
}

// out[0..N) = bits s.. of x (x of `words` words, zero beyond).
template <uint32_t N>
inline void shift_right(const uint64_t* x, uint32_t words, uint32_t s, uint64_t* out) {
  const uint32_t ws = s / 64, bs = s % 64;
  for (uint32_t i = 0; i < N; ++i) {
    const uint64_t lo = i + ws < words ? x[i + ws] : 0;
    const uint64_t hi = i + ws + 1 < words ? x[i + ws + 1] : 0;
    out[i] = bs == 0 ? lo : (lo >> bs) | (hi << (64 - bs));
  }
}

// out[0..N) = r[0..N] shifted right by sh bits (sh < 64, r[N] read).
template <uint32_t N>
inline void shift_down(const uint64_t* r, uint32_t sh, uint64_t* out) {
  if (sh == 0) {
    for (uint32_t i = 0; i < N; ++i) out[i] = r[i];
  } else {
    for (uint32_t i = 0; i < N; ++i) out[i] = (r[i] >> sh) | (r[i + 1] << (64 - sh));
  }
}

// out[0..N) = x reversed over bits 0..m: out bit u = x bit m - u (x has no bits above m).
template <uint32_t N>
inline void reverse_bits(const uint64_t* x, uint32_t m, uint64_t* out) {
  uint64_t r[N + 1];
  for (uint32_t i = 0; i < N; ++i) r[i] = reverse64(x[N - 1 - i]);
  r[N] = 0;
  shift_down<N>(r, 64 * N - 1 - m, out);
}

// The product of a and b is P1 = a b and P2 = a c as polynomials, c the reversal of b
// (c_u = b_(m-u)): P1 holds the terms s(j + k), P2 the terms s(j - k) at m + j - k. Both have
// 2N words and degree below 2m + 1.
//
// out (kNBPermWords words) = the element sum P1_e s(e) + sum P2_e s(e - m), e running over the
// bits: coordinate t = P1_t + P2_(m+t) + P1_(p-t) + P2_(m-t), t = 1..m, from s(p - t) = s(t) and
// s(-t) = s(t). P2 may be null (a square: P1 alone, the spread bits).
// reverse(x, m, out) is reverse_bits<N> or a routine with the same bits.
template <uint32_t N, class Reverse>
inline void fold(uint32_t m, const uint64_t* P1, const uint64_t* P2, uint64_t* out,
                 Reverse reverse) {
  uint64_t lo[N], h[N], hr[N];
  // h_v = P1_(m+1+v) + P2_v for v < m, so that coordinate t takes h_(m-t).
  shift_right<N>(P1, 2 * N, m + 1, h);
  if (P2 != nullptr) {
    shift_right<N>(P2, 2 * N, m, lo);  // P2_(m+t)
    for (uint32_t i = 0; i < N; ++i) {
      lo[i] ^= P1[i];
      h[i] ^= P2[i];
    }
  } else {
    for (uint32_t i = 0; i < N; ++i) lo[i] = P1[i];
  }
  const uint32_t top = N - 1;  // m / 64
  const uint64_t keep = (m % 64) == 63 ? ~0ull : (2ull << (m % 64)) - 1;  // bits 0..m of word top
  h[top] &= keep >> 1;
  reverse(h, m, hr);
  for (uint32_t i = 0; i < N; ++i) out[i] = lo[i] ^ hr[i];
  out[0] &= ~1ull;
  out[top] &= keep;
  for (uint32_t i = N; i < kNBPermWords; ++i) out[i] = 0;
}

}  // namespace kelm::dstu4145::nb_perm
