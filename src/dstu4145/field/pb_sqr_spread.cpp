// Polynomial-basis squares by bit spreading with SSSE3: a square over GF(2) only moves bit i to
// bit 2i, so each nibble is spread to a byte by a register-held table (PSHUFB) and the bytes are
// interleaved, 16 input bytes at a time; then the SSE2 fold. No products, no memory indexed by
// the data, loop lengths fixed by the limb count: constant time. Same bits as the table square.
#include "core/cpu.h"

#if KELM_HAVE_CLMUL

#include <immintrin.h>

#include "dstu4145/field/pb_field.h"
#include "dstu4145/field/pb_fold_sse2.h"
#include "dstu4145/field/pb_limbs.h"

namespace kelm::dstu4145 {

namespace {

#define KELM_TARGET_SPREAD __attribute__((target("ssse3")))

// The bytes of x spread to 16 bits each: bit j of byte i moves to bit 2j of lane i. Nibbles are
// spread through a 16-entry table held in a register (PSHUFB), so nothing is read from memory
// at an index given by the data.
KELM_TARGET_SPREAD inline void spread(__m128i x, __m128i& lo, __m128i& hi) {
  const __m128i table = _mm_setr_epi8(0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15, 0x40, 0x41,
                                      0x44, 0x45, 0x50, 0x51, 0x54, 0x55);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_shuffle_epi8(table, _mm_and_si128(x, nibble));
  const __m128i high = _mm_shuffle_epi8(table, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
  lo = _mm_unpacklo_epi8(low, high);
  hi = _mm_unpackhi_epi8(low, high);
}

// C[0..2 kCount<N>) = a^2 for a in X[0..kCount<N>).
template <unsigned N>
KELM_TARGET_SPREAD inline void square(const __m128i* X, __m128i* C) {
  for (unsigned p = 0; p < pairs::kCount<N>; ++p) spread(X[p], C[2 * p], C[2 * p + 1]);
}

template <unsigned N>
KELM_TARGET_SPREAD void sqr_field(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) {
  __m128i X[pairs::kCount<N>], C[2 * pairs::kCount<N>];
  pairs::load<N>(a, f.w, X);
  square<N>(X, C);
  pairs::fold<N>(C, f, r);
}

template <unsigned N>
KELM_TARGET_SPREAD void sqr_unreduced(const uint32_t* a, uint32_t* out, uint32_t n) {
  __m128i X[pairs::kCount<N>], C[2 * pairs::kCount<N>];
  pairs::load<N>(a, n, X);
  square<N>(X, C);
  for (unsigned p = 0; p < kDoubleWords / 4; ++p)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * p),
                     p < 2 * pairs::kCount<N> ? C[p] : _mm_setzero_si128());
}

using SqrField = void (*)(uint32_t*, const uint32_t*, const DSTU4145PBField&);
constexpr SqrField kSqrField[] = {sqr_field<3>, sqr_field<4>, sqr_field<5>, sqr_field<6>,
                                  sqr_field<7>, sqr_field<8>, sqr_field<9>};

}  // namespace

void pb_square_unreduced_spread(const uint32_t* a, uint32_t* out, uint32_t n) noexcept {
  limbs::dispatch((n + 1) / 2, [&](auto N) { sqr_unreduced<N()>(a, out, n); });
}

void pb_sqr_spread(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  const int index = limbs::field_index(f);
  if (index >= 0 && pairs::fold_fits(f)) {
    kSqrField[index](r, a, f);
    return;
  }
  uint32_t t[kDoubleWords];
  pb_square_unreduced_spread(a, t, f.w);
  pb_reduce(t, f, r);
}

}  // namespace kelm::dstu4145

#endif  // KELM_HAVE_CLMUL
