// The reduction of the fast polynomial-basis products and squares, on SSE2 registers: a value
// of L 64-bit limbs is held in (L + 1) / 2 vectors, vector p holding limbs 2p and 2p + 1. It
// reduces a product of two reduced elements for x^m = x^k1 (+ x^k2 + x^k3) + 1 with every
// exponent below 64 (see fold) by shifts, which cost less than carry-less products here. Shift
// counts come from the field, loops run for a length fixed by the limb count N and the only
// branches are on the field's shape: no branch or memory index depends on the values, so it is
// constant time. Same bits as pb_reduce.
#pragma once

#include "core/cpu.h"

#if KELM_HAVE_CLMUL

#include <immintrin.h>

#include <cstdint>

#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145::pairs {

template <unsigned L>
inline constexpr unsigned kCount = (L + 1) / 2;  // vectors of an L-limb value

// The exponents the fold handles.
inline bool fold_fits(const DSTU4145PBField& f) { return f.k1 < 64 && f.k2 < 64 && f.k3 < 64; }

// Limbs i and i + 1 of the value in V[0..count) (limbs past it zero) as one vector.
inline __m128i limb_pair(const __m128i* V, unsigned count, unsigned i) {
  const __m128i lo = i / 2 < count ? V[i / 2] : _mm_setzero_si128();
  if (i % 2 == 0) return lo;
  const __m128i hi = i / 2 + 1 < count ? V[i / 2 + 1] : _mm_setzero_si128();
  return _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(lo), _mm_castsi128_pd(hi), 1));
}

// V[0..kCount<N>) from the first n 32-bit words of a (n = 2N or 2N - 1), words n and up taken as
// zero; nothing past word n - 1 is read.
template <unsigned N>
inline void load(const uint32_t* a, uint32_t n, __m128i* V) {
  for (unsigned p = 0; p + 1 < kCount<N>; ++p)
    V[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * p));
  const uint32_t* last = a + 4 * (kCount<N> - 1);
  const bool full = n == 2 * N;
  if constexpr (N % 2 == 1) {  // one limb left: words 2N - 2 and (when n = 2N) 2N - 1
    V[kCount<N> - 1] = full ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(last))
                            : _mm_cvtsi32_si128(static_cast<int>(last[0]));
  } else {  // two limbs left: words 2N - 4 .. 2N - 1, the last of them only when n = 2N
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last));
    V[kCount<N> - 1] = full ? v : _mm_and_si128(v, _mm_setr_epi32(-1, -1, -1, 0));
  }
}

// What the fold needs of the field, as counts for the vector shifts.
struct Shape {
  __m128i s, s_in;        // m - 64(N - 1) and 64 minus it
  __m128i k[3], k_in[3];  // the exponents and 64 minus each
  __m128i t[3], t_in[3];  // m - k - 64(N - 2) mod 64 for each exponent k, and 64 minus it
  bool t_high[3];         // whether m - k - 64(N - 2) is 64 or more
  uint64_t top_mask;      // the bits of limb N - 1 below m
};

template <unsigned N, bool kPentanomial>
inline Shape shape(const DSTU4145PBField& f) {
  Shape sh;
  const uint32_t bits = f.m - 64 * (N - 1);  // 1..63: m is odd
  sh.s = _mm_cvtsi32_si128(static_cast<int>(bits));
  sh.s_in = _mm_cvtsi32_si128(static_cast<int>(64 - bits));
  const uint32_t ks[3] = {f.k1, f.k2, f.k3};
  for (unsigned e = 0; e < (kPentanomial ? 3 : 1); ++e) {
    sh.k[e] = _mm_cvtsi32_si128(static_cast<int>(ks[e]));
    sh.k_in[e] = _mm_cvtsi32_si128(static_cast<int>(64 - ks[e]));
    const uint32_t t = f.m - ks[e] - 64 * (N - 2);  // 2..127
    sh.t_high[e] = t >= 64;
    sh.t[e] = _mm_cvtsi32_si128(static_cast<int>(t % 64));
    sh.t_in[e] = _mm_cvtsi32_si128(static_cast<int>(64 - t % 64));
  }
  sh.top_mask = (uint64_t{1} << bits) - 1;
  return sh;
}

// The x^m image of limbs h: lo + x^64 hi = h (1 + x^k1 [+ x^k2 + x^k3]), limb by limb.
template <bool kPentanomial>
inline void image(const __m128i h, const Shape& sh, __m128i& lo, __m128i& hi) {
  lo = _mm_xor_si128(h, _mm_sll_epi64(h, sh.k[0]));
  hi = _mm_srl_epi64(h, sh.k_in[0]);
  if constexpr (kPentanomial) {
    lo = _mm_xor_si128(lo, _mm_xor_si128(_mm_sll_epi64(h, sh.k[1]), _mm_sll_epi64(h, sh.k[2])));
    hi = _mm_xor_si128(hi, _mm_xor_si128(_mm_srl_epi64(h, sh.k_in[1]),
                                         _mm_srl_epi64(h, sh.k_in[2])));
  }
}

// Low lane: the 128-bit v shifted right by exponent e's count t (the high lane is left over).
inline __m128i shift_right(__m128i v, const Shape& sh, unsigned e) {
  if (sh.t_high[e]) return _mm_srl_epi64(_mm_srli_si128(v, 8), sh.t[e]);
  return _mm_or_si128(_mm_srl_epi64(v, sh.t[e]), _mm_srli_si128(_mm_sll_epi64(v, sh.t_in[e]), 8));
}

// out (20 words) = c mod f for c in C[0..N) (2N limbs, the product of two reduced elements, so of
// degree <= 2m - 2). With c = L + x^m H and x^m = g = 1 + x^k1 (+ x^k2 + x^k3):
// c = L + (H g mod x^m) + H2 g, where H2 = (H g) >> m is the sum of H >> (m - k) over the
// exponents k, below 62 bits, so H2 g lies below bit 126 < m. All three parts come from H at once.
template <unsigned N, bool kPentanomial>
inline void fold(const __m128i* C, const DSTU4145PBField& f, uint32_t* out) {
  static_assert(N >= 3, "fields have m >= 163");
  constexpr unsigned kc = kCount<N>;
  const Shape sh = shape<N, kPentanomial>(f);
  __m128i H[kc], lo[kc], hi[kc];
  for (unsigned t = 0; t < kc; ++t) {  // limbs 2t, 2t + 1 of H = c >> m
    H[t] = _mm_or_si128(_mm_srl_epi64(limb_pair(C, N, N - 1 + 2 * t), sh.s),
                        _mm_sll_epi64(limb_pair(C, N, N + 2 * t), sh.s_in));
    image<kPentanomial>(H[t], sh, lo[t], hi[t]);
  }
  // H2 from limbs N - 2 and N - 1 of H, which hold every bit at m - 63 and above.
  const __m128i top2 = limb_pair(H, kc, N - 2);
  __m128i h2 = shift_right(top2, sh, 0);
  if constexpr (kPentanomial)
    h2 = _mm_xor_si128(h2, _mm_xor_si128(shift_right(top2, sh, 1), shift_right(top2, sh, 2)));
  __m128i h2lo, h2hi;
  image<kPentanomial>(_mm_move_epi64(h2), sh, h2lo, h2hi);
  // L + (H g mod x^m) + H2 g.
  const __m128i top = N % 2 == 1 ? _mm_set_epi64x(0, static_cast<long long>(sh.top_mask))
                                 : _mm_set_epi64x(static_cast<long long>(sh.top_mask), -1);
  for (unsigned p = 0; p < kElementWords / 4; ++p) {
    __m128i r = _mm_setzero_si128();
    if (p < kc) {
      const __m128i h = p == 0 ? _mm_slli_si128(hi[0], 8) : limb_pair(hi, kc, 2 * p - 1);
      r = _mm_xor_si128(_mm_xor_si128(C[p], lo[p]), h);
      if (p + 1 == kc) r = _mm_and_si128(r, top);
      if (p == 0) r = _mm_xor_si128(r, _mm_or_si128(h2lo, _mm_slli_si128(h2hi, 8)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * p), r);
  }
}

template <unsigned N>
inline void fold(const __m128i* C, const DSTU4145PBField& f, uint32_t* out) {
  if (f.k2 != 0) {
    fold<N, true>(C, f, out);
  } else {
    fold<N, false>(C, f, out);
  }
}

}  // namespace kelm::dstu4145::pairs

#endif  // KELM_HAVE_CLMUL
