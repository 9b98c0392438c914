// InvMixColumns on four columns per 256-bit register: each product w[d] * byte is two 16-entry
// nibble lookups (PSHUFB) joined by XOR, and row k of the output is the XOR over d of w[d] times
// row k + d, the rotation a byte shuffle within each column. Table-free in data: the lookups are
// register shuffles, not memory loads.
#include "dstu7624/inverse_mix_avx2.h"

#if KELM_HAVE_AVX2
#include <immintrin.h>

#include "dstu_tables/round_tables.h"
#endif

namespace kelm::dstu7624 {

#if KELM_HAVE_AVX2

namespace {

// w[d] of the inverse row w = AD 95 76 A8 2F 49 D7 CA (stored rotated by one byte).
constexpr uint8_t inverse_row(unsigned d) { return kelm::dstu::DSTUInverseMDSRow[(d + 7) % 8]; }
static_assert(inverse_row(0) == 0xAD && inverse_row(7) == 0xCA);

// For each d: byte i of lo[d] is w[d] * i, of hi[d] w[d] * 16i; both 128-bit halves alike.
struct NibbleProducts {
  alignas(32) uint8_t lo[8][32];
  alignas(32) uint8_t hi[8][32];
  constexpr NibbleProducts() : lo{}, hi{} {
    for (unsigned d = 0; d < 8; ++d)
      for (unsigned i = 0; i < 32; ++i) {
        lo[d][i] = kelm::dstu::gf256_mul(inverse_row(d), static_cast<uint8_t>(i % 16));
        hi[d][i] = kelm::dstu::gf256_mul(inverse_row(d), static_cast<uint8_t>((i % 16) << 4));
      }
  }
};
constexpr NibbleProducts kProducts{};

// Shuffle controls: byte k of each column takes byte k + d of the same column.
struct RowRotations {
  alignas(32) uint8_t b[8][32];
  constexpr RowRotations() : b{} {
    for (unsigned d = 0; d < 8; ++d)
      for (unsigned i = 0; i < 32; ++i) b[d][i] = static_cast<uint8_t>(i % 16 / 8 * 8 + (i % 8 + d) % 8);
  }
};
constexpr RowRotations kRotations{};

[[gnu::always_inline]] KELM_TARGET_AVX2 inline __m256i load(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// The constants are reached through pointers the compiler cannot see through, so their loads
// stay inside each call: hoisted out of the caller's loop, they held registers, and products of
// the data (which, with the ciphertext, give away the key) were spilled to the stack instead.
[[gnu::always_inline]] KELM_TARGET_AVX2 inline __m256i inverse_mix(__m256i y) {
  const NibbleProducts* products = &kProducts;
  const RowRotations* rotations = &kRotations;
  asm volatile("" : "+r"(products), "+r"(rotations));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i lo = _mm256_and_si256(y, nibble);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(y, 4), nibble);
  __m256i acc = _mm256_xor_si256(_mm256_shuffle_epi8(load(products->lo[0]), lo),
                                 _mm256_shuffle_epi8(load(products->hi[0]), hi));
  for (unsigned d = 1; d < 8; ++d) {
    const __m256i p = _mm256_xor_si256(_mm256_shuffle_epi8(load(products->lo[d]), lo),
                                       _mm256_shuffle_epi8(load(products->hi[d]), hi));
    acc = _mm256_xor_si256(acc, _mm256_shuffle_epi8(p, load(rotations->b[d])));
  }
  return acc;
}

}  // namespace

template <>
KELM_TARGET_AVX2 void sub_key_inverse_mix_512_avx2<2>(const uint64_t* blocks, const uint64_t* dn,
                                                     uint64_t* out) noexcept {
  for (unsigned v = 0; v < 4; ++v) {
    // The key words are read afresh for each vector: held across the loop, they were spilled to
    // the stack, where they outlive the call.
    asm volatile("" ::: "memory");
    const __m256i y = _mm256_sub_epi64(load(blocks + 4 * v), load(dn + 4 * (v % 2)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * v), inverse_mix(y));
  }
}

#endif  // KELM_HAVE_AVX2

}  // namespace kelm::dstu7624
