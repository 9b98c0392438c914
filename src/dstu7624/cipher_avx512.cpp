// Vector Kalyna rounds, both directions. A 512-bit register holds eight columns; byte p is row
// p mod 8 of column p / 8. ShiftRows (and its inverse) is one byte permute, each S-box (or inverse
// S-box) two 128-entry permutes joined on the top index bit, and MixColumns the XOR of the column
// rotated by 8d bits times v[d] (a GF(2^8) affine product; w[d] for InvMixColumns). Table-free:
// no lookup is indexed by data, unlike the scalar rounds.
#include "dstu7624/cipher_avx512.h"

#if KELM_HAVE_AVX512_VBMI_GFNI
#include <immintrin.h>
// Vector arguments only pass between always-inlined helpers: no call boundary carries one.
#pragma GCC diagnostic ignored "-Wpsabi"
// GCC 12 flags the deliberately undefined start values inside its own AVX-512 intrinsics.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace kelm::dstu7624 {

#if KELM_HAVE_AVX512_VBMI_GFNI

namespace {

// The 8 x 8 bit matrix of multiplication by c (mod x^8 + x^4 + x^3 + x^2 + 1) in the layout of
// GF2P8AFFINEQB: byte 7 - i holds the input bits that make output bit i.
constexpr uint64_t mul_matrix(uint8_t c) {
  uint64_t m = 0;
  for (unsigned i = 0; i < 8; ++i) {
    unsigned row = 0;
    for (unsigned j = 0; j < 8; ++j) {
      if ((kelm::dstu::gf256_mul(c, static_cast<uint8_t>(1u << j)) >> i) & 1) row |= 1u << j;
    }
    m |= static_cast<uint64_t>(row) << (8 * (7 - i));
  }
  return m;
}

// Byte p of the output takes byte index[p] of the input: row r of column c from column
// c - floor(r * NB / 8) of the same block (ShiftRows), or c + floor(r * NB / 8) (InvShiftRows).
template <unsigned NB, bool kInverse = false>
struct ShiftIndex {
  uint8_t b[64];
  constexpr ShiftIndex() : b{} {
    for (unsigned p = 0; p < 64; ++p) {
      const unsigned q = p / 8, r = p % 8, base = q / NB * NB, c = q % NB, s = r * NB / 8;
      b[p] = static_cast<uint8_t>((base + (kInverse ? c + s : c + NB - s) % NB) * 8 + r);
    }
  }
};

struct Sboxes {
  __m512i t[4][4];  // S-box s, entries 64 * h .. 64 * h + 63
};

[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline __m512i round_key(const uint64_t* k, unsigned nb) {
  if (nb == 2) return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k)));
  if (nb == 4) return _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(k)));
  return _mm512_loadu_si512(k);
}

// SubBytes of x (or InvSubBytes, given the inverse S-boxes): row r through S-box r mod 4.
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline __m512i substitute(const Sboxes& S, __m512i x) {
  const __mmask64 high = _mm512_movepi8_mask(x);
  __m512i s[4];
  for (unsigned i = 0; i < 4; ++i) {
    const __m512i lo = _mm512_permutex2var_epi8(S.t[i][0], x, S.t[i][1]);
    const __m512i hi = _mm512_permutex2var_epi8(S.t[i][2], x, S.t[i][3]);
    s[i] = _mm512_mask_blend_epi8(high, lo, hi);
  }
  __m512i y = _mm512_mask_blend_epi8(0x2222222222222222ull, s[0], s[1]);
  y = _mm512_mask_blend_epi8(0x4444444444444444ull, y, s[2]);
  return _mm512_mask_blend_epi8(0x8888888888888888ull, y, s[3]);
}

// Every byte of y times C (the matrix a compile-time constant).
template <uint8_t C>
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline __m512i times(__m512i y) {
  constexpr uint64_t kMatrix = mul_matrix(C);
  return _mm512_gf2p8affine_epi64_epi8(y, _mm512_set1_epi64(static_cast<long long>(kMatrix)), 0);
}

// MixColumns: row k of the output is the XOR over d of v[d] * row k + d, v = 01 01 05 01 08 06 07 04.
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline __m512i mix(__m512i y) {
  const __m512i a = _mm512_ternarylogic_epi64(y, _mm512_ror_epi64(y, 8), _mm512_ror_epi64(y, 24), 0x96);
  const __m512i b = _mm512_ternarylogic_epi64(_mm512_ror_epi64(times<5>(y), 16), _mm512_ror_epi64(times<8>(y), 32),
                                              _mm512_ror_epi64(times<6>(y), 40), 0x96);
  const __m512i c = _mm512_xor_si512(_mm512_ror_epi64(times<7>(y), 48), _mm512_ror_epi64(times<4>(y), 56));
  return _mm512_ternarylogic_epi64(a, b, c, 0x96);
}

// InvMixColumns: the same with the inverse row w = AD 95 76 A8 2F 49 D7 CA.
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline __m512i inverse_mix(__m512i y) {
  const __m512i a = _mm512_ternarylogic_epi64(times<0xAD>(y), _mm512_ror_epi64(times<0x95>(y), 8),
                                              _mm512_ror_epi64(times<0x76>(y), 16), 0x96);
  const __m512i b = _mm512_ternarylogic_epi64(_mm512_ror_epi64(times<0xA8>(y), 24),
                                              _mm512_ror_epi64(times<0x2F>(y), 32),
                                              _mm512_ror_epi64(times<0x49>(y), 40), 0x96);
  const __m512i c = _mm512_xor_si512(_mm512_ror_epi64(times<0xD7>(y), 48), _mm512_ror_epi64(times<0xCA>(y), 56));
  return _mm512_ternarylogic_epi64(a, b, c, 0x96);
}

// MixColumns(SubBytes(ShiftRows(x))).
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline __m512i rho(const Sboxes& S, __m512i shift, __m512i x) {
  return mix(substitute(S, _mm512_permutexvar_epi8(shift, x)));
}

// InvMixColumns(InvSubBytes(InvShiftRows(x))), with the inverse S-boxes and the inverse shift.
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline __m512i inverse_rho(const Sboxes& IS, __m512i shift,
                                                                             __m512i x) {
  return inverse_mix(substitute(IS, _mm512_permutexvar_epi8(shift, x)));
}

[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline void load_sboxes(const DSTUSBoxSet& sboxes, Sboxes* S) {
  for (unsigned i = 0; i < 4; ++i) {
    for (unsigned h = 0; h < 4; ++h) S->t[i][h] = _mm512_loadu_si512(sboxes.s[i] + 64 * h);
  }
}

template <unsigned NB, unsigned R, unsigned V>
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline void encrypt_words(const DSTUSBoxSet& sboxes,
                                                                            uint64_t* words, const uint64_t* rk) {
  static constexpr ShiftIndex<NB> kShift{};
  Sboxes S;
  load_sboxes(sboxes, &S);
  const __m512i shift = _mm512_loadu_si512(kShift.b);
  __m512i x[V];
  const __m512i k0 = round_key(rk, NB);
  for (unsigned v = 0; v < V; ++v) x[v] = _mm512_add_epi64(_mm512_loadu_si512(words + 8 * v), k0);
  for (unsigned i = 1; i < R; ++i) {
    const __m512i k = round_key(rk + i * NB, NB);
    for (unsigned v = 0; v < V; ++v) x[v] = _mm512_xor_si512(rho(S, shift, x[v]), k);
  }
  const __m512i kn = round_key(rk + R * NB, NB);
  for (unsigned v = 0; v < V; ++v) _mm512_storeu_si512(words + 8 * v, _mm512_add_epi64(rho(S, shift, x[v]), kn));
}

// Decryption: X = C - DN; X = InvMixColumns(X); X = rho'(X) ^ Di for i = R - 1 .. 1; then
// InvShiftRows and InvSubBytes, and X - D0.
template <unsigned NB, unsigned R, unsigned V>
[[gnu::always_inline]] KELM_TARGET_AVX512_VBMI_GFNI inline void decrypt_words(const DSTUSBoxSet& inverse_sboxes,
                                                                            uint64_t* words, const uint64_t* dk) {
  static constexpr ShiftIndex<NB, true> kShift{};
  Sboxes IS;
  load_sboxes(inverse_sboxes, &IS);
  const __m512i shift = _mm512_loadu_si512(kShift.b);
  __m512i x[V];
  const __m512i kn = round_key(dk + R * NB, NB);
  for (unsigned v = 0; v < V; ++v) x[v] = inverse_mix(_mm512_sub_epi64(_mm512_loadu_si512(words + 8 * v), kn));
  for (unsigned i = R - 1; i >= 1; --i) {
    const __m512i k = round_key(dk + i * NB, NB);
    for (unsigned v = 0; v < V; ++v) x[v] = _mm512_xor_si512(inverse_rho(IS, shift, x[v]), k);
  }
  const __m512i k0 = round_key(dk, NB);
  for (unsigned v = 0; v < V; ++v) {
    const __m512i y = substitute(IS, _mm512_permutexvar_epi8(shift, x[v]));
    _mm512_storeu_si512(words + 8 * v, _mm512_sub_epi64(y, k0));
  }
}

}  // namespace

#define KELM_DSTU7624_AVX512_ENTRY(NB, R, V)                                                         \
  template <>                                                                                      \
  KELM_TARGET_AVX512_VBMI_GFNI void encrypt_words_avx512<NB, R, V>(const DSTUSBoxSet& sboxes,     \
                                                                   uint64_t* words,                \
                                                                   const uint64_t* rk) noexcept {  \
    encrypt_words<NB, R, V>(sboxes, words, rk);                                                    \
  }                                                                                                \
  template <>                                                                                      \
  KELM_TARGET_AVX512_VBMI_GFNI void decrypt_words_avx512<NB, R, V>(                               \
      const DSTUSBoxSet& inverse_sboxes, uint64_t* words, const uint64_t* dk) noexcept {           \
    decrypt_words<NB, R, V>(inverse_sboxes, words, dk);                                            \
  }
KELM_DSTU7624_AVX512_ENTRY(2, 10, 4)
KELM_DSTU7624_AVX512_ENTRY(2, 14, 4)
KELM_DSTU7624_AVX512_ENTRY(4, 14, 4)
KELM_DSTU7624_AVX512_ENTRY(4, 18, 4)
KELM_DSTU7624_AVX512_ENTRY(8, 18, 4)

#endif  // KELM_HAVE_AVX512_VBMI_GFNI

}  // namespace kelm::dstu7624
