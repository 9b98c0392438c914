// The step function: key generation with word operations, the four encryptions of H's words
// interleaved (they are independent, so their rounds overlap in the pipeline), and the mixing
// psi^61(H ^ psi(M ^ psi^12(S))) on 64-bit lanes, four psi applications at a time. Table-driven
// GOST 28147-89 rounds index tables with key-dependent bytes: not constant time.
#include "gost34311/step.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/bytes.h"

#if defined(__GNUC__) || defined(__clang__)
#define KELM_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define KELM_ALWAYS_INLINE inline
#endif

namespace kelm::gost34311 {
namespace {

// The lanes l0..l3 hold the sixteen 16-bit words x0..x15 (x0 = w1 in the low bits of l0).
// psi appends x16 = x0 ^ x1 ^ x2 ^ x3 ^ x12 ^ x15 and drops x0. Four applications at once: for
// n = 0..3, x(16+n) = x(n) ^ x(n+1) ^ x(n+2) ^ x(n+3) ^ x(n+12) ^ x(n+15); every term is known
// except x(n+15) for n > 0, which is the previous new word, so the new lane is the known part
// (with x15 in its first word) followed by a prefix exclusive-or over its four words.
KELM_ALWAYS_INLINE void psi4(uint64_t& l0, uint64_t& l1, uint64_t& l2, uint64_t& l3) noexcept {
  const uint64_t s1 = (l0 >> 16) | (l1 << 48);
  const uint64_t s2 = (l0 >> 32) | (l1 << 32);
  const uint64_t s3 = (l0 >> 48) | (l1 << 16);
  uint64_t n = l0 ^ s1 ^ s2 ^ s3 ^ l3 ^ (l3 >> 48);
  n ^= n << 16;
  n ^= n << 32;
  l0 = l1;
  l1 = l2;
  l2 = l3;
  l3 = n;
}

KELM_ALWAYS_INLINE void psi1(uint64_t& l0, uint64_t& l1, uint64_t& l2, uint64_t& l3) noexcept {
  const uint64_t x = (l0 ^ (l0 >> 16) ^ (l0 >> 32) ^ (l0 >> 48) ^ l3 ^ (l3 >> 48)) & 0xFFFFu;
  l0 = (l0 >> 16) | (l1 << 48);
  l1 = (l1 >> 16) | (l2 << 48);
  l2 = (l2 >> 16) | (l3 << 48);
  l3 = (l3 >> 16) | (x << 48);
}

// Spreads the four bytes of x over the even bytes / the two 16-bit halves over the even
// 16-bit words of a 64-bit word.
inline uint64_t spread8(uint64_t x) noexcept {
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFu;
}
inline uint64_t spread16(uint64_t x) noexcept { return (x | (x << 16)) & 0x0000FFFF0000FFFFu; }

// The round function. Indexes are widened before the table offsets are added, so the offsets
// fold into the addresses.
KELM_ALWAYS_INLINE uint32_t f(uint32_t x, const uint32_t* t) noexcept {
  return t[size_t{x & 0xFF}] ^ t[256 + size_t{(x >> 8) & 0xFF}] ^
         t[512 + size_t{(x >> 16) & 0xFF}] ^ t[768 + size_t{x >> 24}];
}

// Four GOST 28147-89 encryptions, block i under key k[i]; s[i] := E(k[i], h[i]) with N1 the low
// and N2 the high half of each word.
KELM_ALWAYS_INLINE void encrypt4(uint64_t s[4], const uint64_t h[4], const uint32_t k[4][8],
                                 const uint32_t* t) noexcept {
  uint32_t a0 = static_cast<uint32_t>(h[0]), b0 = static_cast<uint32_t>(h[0] >> 32);
  uint32_t a1 = static_cast<uint32_t>(h[1]), b1 = static_cast<uint32_t>(h[1] >> 32);
  uint32_t a2 = static_cast<uint32_t>(h[2]), b2 = static_cast<uint32_t>(h[2] >> 32);
  uint32_t a3 = static_cast<uint32_t>(h[3]), b3 = static_cast<uint32_t>(h[3] >> 32);
  const uint32_t* k0 = k[0];
  const uint32_t* k1 = k[1];
  const uint32_t* k2 = k[2];
  const uint32_t* k3 = k[3];
// Two rounds on each block: b ^= f(a + k[i]), then a ^= f(b + k[j]); the exchanges are implied.
#define KELM_ROUND2_X4(i, j) \
  b0 ^= f(a0 + k0[i], t);    \
  b1 ^= f(a1 + k1[i], t);    \
  b2 ^= f(a2 + k2[i], t);    \
  b3 ^= f(a3 + k3[i], t);    \
  a0 ^= f(b0 + k0[j], t);    \
  a1 ^= f(b1 + k1[j], t);    \
  a2 ^= f(b2 + k2[j], t);    \
  a3 ^= f(b3 + k3[j], t)
  KELM_ROUND2_X4(0, 1);
  KELM_ROUND2_X4(2, 3);
  KELM_ROUND2_X4(4, 5);
  KELM_ROUND2_X4(6, 7);
  KELM_ROUND2_X4(0, 1);
  KELM_ROUND2_X4(2, 3);
  KELM_ROUND2_X4(4, 5);
  KELM_ROUND2_X4(6, 7);
  KELM_ROUND2_X4(0, 1);
  KELM_ROUND2_X4(2, 3);
  KELM_ROUND2_X4(4, 5);
  KELM_ROUND2_X4(6, 7);
  KELM_ROUND2_X4(7, 6);
  KELM_ROUND2_X4(5, 4);
  KELM_ROUND2_X4(3, 2);
  KELM_ROUND2_X4(1, 0);
#undef KELM_ROUND2_X4
  // The 32nd round has no exchange: N1 = b, N2 = a.
  s[0] = b0 | (static_cast<uint64_t>(a0) << 32);
  s[1] = b1 | (static_cast<uint64_t>(a1) << 32);
  s[2] = b2 | (static_cast<uint64_t>(a2) << 32);
  s[3] = b3 | (static_cast<uint64_t>(a3) << 32);
}

// The mixing in line in the step, so S never leaves registers.
KELM_ALWAYS_INLINE void mix_words(uint64_t h[4], const uint64_t m[4],
                                  const uint64_t s[4]) noexcept {
  uint64_t l0 = s[0], l1 = s[1], l2 = s[2], l3 = s[3];
  for (int i = 0; i < 3; ++i) psi4(l0, l1, l2, l3);
  l0 ^= m[0];
  l1 ^= m[1];
  l2 ^= m[2];
  l3 ^= m[3];
  psi1(l0, l1, l2, l3);
  l0 ^= h[0];
  l1 ^= h[1];
  l2 ^= h[2];
  l3 ^= h[3];
  for (int i = 0; i < 15; ++i) psi4(l0, l1, l2, l3);
  psi1(l0, l1, l2, l3);
  h[0] = l0;
  h[1] = l1;
  h[2] = l2;
  h[3] = l3;
}

}  // namespace

void transpose_key_portable(uint32_t key[8], const uint64_t w[4]) noexcept {
  // Interleave the bytes of w0 with w1 and of w2 with w3, then the resulting 16-bit pairs.
  const uint64_t ab_lo = spread8(w[0] & 0xFFFFFFFFu) | (spread8(w[1] & 0xFFFFFFFFu) << 8);
  const uint64_t ab_hi = spread8(w[0] >> 32) | (spread8(w[1] >> 32) << 8);
  const uint64_t cd_lo = spread8(w[2] & 0xFFFFFFFFu) | (spread8(w[3] & 0xFFFFFFFFu) << 8);
  const uint64_t cd_hi = spread8(w[2] >> 32) | (spread8(w[3] >> 32) << 8);
  const uint64_t k01 = spread16(ab_lo & 0xFFFFFFFFu) | (spread16(cd_lo & 0xFFFFFFFFu) << 16);
  const uint64_t k23 = spread16(ab_lo >> 32) | (spread16(cd_lo >> 32) << 16);
  const uint64_t k45 = spread16(ab_hi & 0xFFFFFFFFu) | (spread16(cd_hi & 0xFFFFFFFFu) << 16);
  const uint64_t k67 = spread16(ab_hi >> 32) | (spread16(cd_hi >> 32) << 16);
  key[0] = static_cast<uint32_t>(k01);
  key[1] = static_cast<uint32_t>(k01 >> 32);
  key[2] = static_cast<uint32_t>(k23);
  key[3] = static_cast<uint32_t>(k23 >> 32);
  key[4] = static_cast<uint32_t>(k45);
  key[5] = static_cast<uint32_t>(k45 >> 32);
  key[6] = static_cast<uint32_t>(k67);
  key[7] = static_cast<uint32_t>(k67 >> 32);
}

#if defined(__SSE2__)
void transpose_key_sse2(uint32_t key[8], const uint64_t w[4]) noexcept {
  // Bytes of w0 interleaved with w1 and of w2 with w3, then the 16-bit pairs of the two.
  // Built from the words rather than loaded: w was just written as 64-bit words, and a 128-bit
  // load of two of them would not be forwarded from those stores.
  const __m128i w01 = _mm_set_epi64x(static_cast<long long>(w[1]), static_cast<long long>(w[0]));
  const __m128i w23 = _mm_set_epi64x(static_cast<long long>(w[3]), static_cast<long long>(w[2]));
  const __m128i ab = _mm_unpacklo_epi8(w01, _mm_unpackhi_epi64(w01, w01));
  const __m128i cd = _mm_unpacklo_epi8(w23, _mm_unpackhi_epi64(w23, w23));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(key), _mm_unpacklo_epi16(ab, cd));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(key + 4), _mm_unpackhi_epi16(ab, cd));
}
#endif

void mix(uint64_t h[4], const uint64_t m[4], const uint64_t s[4]) noexcept { mix_words(h, m, s); }

void step(GOST34311State& state, uint64_t h[4], const uint64_t m[4]) noexcept {
  // A(y1, y2, y3, y4) = (y2, y3, y4, y1 ^ y2); U steps once per key, V twice.
  uint64_t u[4] = {h[0], h[1], h[2], h[3]};
  uint64_t v[4] = {m[0], m[1], m[2], m[3]};
  uint64_t w[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      const uint64_t u0 = u[0];
      u[0] = u[1];
      u[1] = u[2];
      u[2] = u[3];
      u[3] = u0 ^ u[0];
      if (i == 2)
        for (int j = 0; j < 4; ++j) u[j] ^= kC3[j];
      const uint64_t v0 = v[0], v1 = v[1];
      v[0] = v[2];
      v[1] = v[3];
      v[2] = v0 ^ v1;
      v[3] = v1 ^ v[0];
    }
    for (int j = 0; j < 4; ++j) w[j] = u[j] ^ v[j];
#if defined(__SSE2__)
    transpose_key_sse2(state.work_keys[i], w);
#else
    transpose_key_portable(state.work_keys[i], w);
#endif
  }
  uint64_t s[4];
  encrypt4(s, h, state.work_keys, &state.tables.t[0][0]);
  mix_words(h, m, s);
}

void add_sum(uint8_t sum[32], const uint8_t m[32]) noexcept {
  uint64_t carry = 0;
  for (int i = 0; i < 8; ++i) {
    const uint64_t t = static_cast<uint64_t>(load_le32(sum + 4 * i)) + load_le32(m + 4 * i) + carry;
    store_le32(sum + 4 * i, static_cast<uint32_t>(t));
    carry = t >> 32;
  }
}

}  // namespace kelm::gost34311
