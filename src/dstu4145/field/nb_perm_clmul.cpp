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

// One limb per vector, in the low lane.
KELM_TARGET_CLMUL inline __m128i limb_product(__m128i x, __m128i y) {
  return _mm_clmulepi64_si128(x, y, 0x00);
}

// t[0..2N-1) = x y for N limbs each: t[k] is a 128-bit term standing at bit 64k (neighbouring
// terms overlap by one limb). Splits x = x0 + z^(64L) x1 and uses
// x y = x0 y0 + z^(64L) ((x0 + x1)(y0 + y1) + x0 y0 + x1 y1) + z^(128L) x1 y1.
template <uint32_t N>
KELM_TARGET_CLMUL inline void terms(const __m128i* x, const __m128i* y, __m128i* t) {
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
KELM_TARGET_CLMUL inline void load(const uint64_t* a, __m128i* x) {
  for (uint32_t i = 0; i < N; ++i) x[i] = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
}

// r[0..2N) = the sum of the terms.
template <uint32_t N>
KELM_TARGET_CLMUL inline void store(const __m128i* t, uint64_t* r) {
  uint64_t carry = 0;
  for (uint32_t k = 0; k + 1 < 2 * N; ++k) {
    r[k] = static_cast<uint64_t>(_mm_cvtsi128_si64(t[k])) ^ carry;
    carry = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(t[k], t[k])));
  }
  r[2 * N - 1] = carry;
}

template <uint32_t N>
KELM_TARGET_CLMUL void mul(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                           uint64_t* out) noexcept {
  uint64_t c[N], P1[2 * N], P2[2 * N];
  nb_perm::reverse_bits<N>(b, f.m, c);
  __m128i x[N], y[N], t[2 * N - 1];
  load<N>(a, x);
  load<N>(b, y);
  terms<N>(x, y, t);
  store<N>(t, P1);
  load<N>(c, y);
  terms<N>(x, y, t);
  store<N>(t, P2);
  nb_perm::fold<N>(f.m, P1, P2, out);
}

template <uint32_t N>
KELM_TARGET_CLMUL void sqr(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  uint64_t S[2 * N];
  for (uint32_t i = 0; i < N; ++i) {
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    const __m128i s = limb_product(x, x);
    S[2 * i] = static_cast<uint64_t>(_mm_cvtsi128_si64(s));
    S[2 * i + 1] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
  }
  nb_perm::fold<N>(f.m, S, nullptr, out);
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
