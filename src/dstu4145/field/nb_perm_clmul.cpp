// The permuted normal-basis product and square with PCLMULQDQ, compiled per word count N: the
// two polynomial products a b and a c (c the reversal of b) by carry-less Karatsuba on 64-bit
// limbs (24 limb products each at N = 7 instead of 49), squares by carry-less squaring of each
// limb; both folded by nb_perm_core.h. Fixed work per degree.
#include "core/cpu.h"

#if KELM_HAVE_CLMUL

#include <immintrin.h>

#include "dstu4145/field/nb_perm.h"
#include "dstu4145/field/nb_perm_core.h"

namespace kelm::dstu4145 {

namespace {

// Functions here use PCLMULQDQ and SSSE3 (every processor with the first has the second).
#define KELM_TARGET_NB_PERM __attribute__((target("pclmul,ssse3")))

// out[0..N) = x reversed over bits 0..m, as nb_perm::reverse_bits: 16 bytes at a time, the byte
// order reversed by one shuffle and the bits of each byte by two nibble-table shuffles.
template <uint32_t N>
KELM_TARGET_NB_PERM inline void reverse_bits(const uint64_t* x, uint32_t m, uint64_t* out) {
  constexpr uint32_t kPairs = (N + 1) / 2;
  uint64_t r[2 * kPairs + 1];
  const __m128i bytes = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  // Nibble n reversed, in the high nibble and in the low one.
  const __m128i rev_high = _mm_set_epi8(static_cast<char>(0xF0), 0x70, static_cast<char>(0xB0),
                                        0x30, static_cast<char>(0xD0), 0x50,
                                        static_cast<char>(0x90), 0x10, static_cast<char>(0xE0),
                                        0x60, static_cast<char>(0xA0), 0x20,
                                        static_cast<char>(0xC0), 0x40, static_cast<char>(0x80), 0);
  const __m128i rev_low = _mm_set_epi8(15, 7, 11, 3, 13, 5, 9, 1, 14, 6, 10, 2, 12, 4, 8, 0);
  for (uint32_t q = 0; q < kPairs; ++q) {
    const uint64_t upper = 2 * q + 1 < N ? x[2 * q + 1] : 0;
    __m128i v = _mm_set_epi64x(static_cast<long long>(upper), static_cast<long long>(x[2 * q]));
    v = _mm_shuffle_epi8(v, bytes);
    const __m128i lo = _mm_and_si128(v, low_nibble);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low_nibble);
    v = _mm_or_si128(_mm_shuffle_epi8(rev_high, lo), _mm_shuffle_epi8(rev_low, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r + 2 * (kPairs - 1 - q)), v);
  }
  r[2 * kPairs] = 0;
  // r is the reversal over 128 kPairs bits; bit m - u of x is at 128 kPairs - 1 - (m - u).
  const uint32_t sh = 128 * kPairs - 1 - m;  // below 128
  nb_perm::shift_down<N>(r + sh / 64, sh % 64, out);
}

// One limb per vector, in the low lane.
KELM_TARGET_NB_PERM inline __m128i limb_product(__m128i x, __m128i y) {
  return _mm_clmulepi64_si128(x, y, 0x00);
}

// t[0..2N-1) = x y for N limbs each: t[k] is a 128-bit term standing at bit 64k (neighbouring
// terms overlap by one limb). Splits x = x0 + z^(64L) x1 and uses
// x y = x0 y0 + z^(64L) ((x0 + x1)(y0 + y1) + x0 y0 + x1 y1) + z^(128L) x1 y1.
template <uint32_t N>
KELM_TARGET_NB_PERM inline void terms(const __m128i* x, const __m128i* y, __m128i* t) {
  if constexpr (N == 1) {
    t[0] = limb_product(x[0], y[0]);
  } else {
    constexpr uint32_t L = N / 2, H = N - L;
    __m128i lo[2 * L - 1], hi[2 * H - 1], mid[2 * H - 1], xs[H], ys[H];
    terms<L>(x, y, lo);
    terms<H>(x + L, y + L, hi);
    for (uint32_t i = 0; i < H; ++i) {
      xs[i] = i < L ? _mm_xor_si128(x[i], x[L + i]) : x[L + i];
      ys[i] = i < L ? _mm_xor_si128(y[i], y[L + i]) : y[L + i];
    }
    terms<H>(xs, ys, mid);
    for (uint32_t i = 0; i < 2 * H - 1; ++i) {
      mid[i] = _mm_xor_si128(mid[i], hi[i]);
      if (i < 2 * L - 1) mid[i] = _mm_xor_si128(mid[i], lo[i]);
    }
    for (uint32_t i = 0; i < 2 * N - 1; ++i) t[i] = _mm_setzero_si128();
    for (uint32_t i = 0; i < 2 * L - 1; ++i) t[i] = lo[i];
    for (uint32_t i = 0; i < 2 * H - 1; ++i) {
      t[2 * L + i] = _mm_xor_si128(t[2 * L + i], hi[i]);
      t[L + i] = _mm_xor_si128(t[L + i], mid[i]);
    }
  }
}

template <uint32_t N>
KELM_TARGET_NB_PERM inline void load(const uint64_t* a, __m128i* x) {
  for (uint32_t i = 0; i < N; ++i) x[i] = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
}

// r[0..2N) = the sum of the terms.
template <uint32_t N>
KELM_TARGET_NB_PERM inline void store(const __m128i* t, uint64_t* r) {
  uint64_t carry = 0;
  for (uint32_t k = 0; k + 1 < 2 * N; ++k) {
    r[k] = static_cast<uint64_t>(_mm_cvtsi128_si64(t[k])) ^ carry;
    carry = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(t[k], t[k])));
  }
  r[2 * N - 1] = carry;
}

template <uint32_t N>
KELM_TARGET_NB_PERM void mul(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                           uint64_t* out) noexcept {
  uint64_t c[N], P1[2 * N], P2[2 * N];
  reverse_bits<N>(b, f.m, c);
  __m128i x[N], y[N], t[2 * N - 1];
  load<N>(a, x);
  load<N>(b, y);
  terms<N>(x, y, t);
  store<N>(t, P1);
  load<N>(c, y);
  terms<N>(x, y, t);
  store<N>(t, P2);
  nb_perm::fold<N>(f.m, P1, P2, out, reverse_bits<N>);
}

template <uint32_t N>
KELM_TARGET_NB_PERM void sqr(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  uint64_t S[2 * N];
  for (uint32_t i = 0; i < N; ++i) {
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    const __m128i s = limb_product(x, x);
    S[2 * i] = static_cast<uint64_t>(_mm_cvtsi128_si64(s));
    S[2 * i + 1] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
  }
  nb_perm::fold<N>(f.m, S, nullptr, out, reverse_bits<N>);
}

constexpr NBPermMulFn kMul[] = {mul<1>, mul<2>, mul<3>, mul<4>, mul<5>, mul<6>, mul<7>, mul<8>};
constexpr NBPermSqrFn kSqr[] = {sqr<1>, sqr<2>, sqr<3>, sqr<4>, sqr<5>, sqr<6>, sqr<7>, sqr<8>};

}  // namespace

NBPermMulFn nb_perm_mul_clmul_for(uint32_t n) noexcept { return kMul[n - 1]; }
NBPermSqrFn nb_perm_sqr_clmul_for(uint32_t n) noexcept { return kSqr[n - 1]; }

void nb_perm_mul_clmul(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                       uint64_t* out) noexcept {
  kMul[f.n - 1](f, a, b, out);
}
void nb_perm_sqr_clmul(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  kSqr[f.n - 1](f, a, out);
}

}  // namespace kelm::dstu4145

#endif  // KELM_HAVE_CLMUL
