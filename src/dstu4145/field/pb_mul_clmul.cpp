// Polynomial-basis products with PCLMULQDQ: the element is read as N 64-bit limbs, multiplied by
// carry-less Karatsuba (15 limb products at N = 5 instead of 25) and reduced by the SSE2 fold.
// Loop lengths follow N only and the fold's branches the field's shape, so the product takes
// the same time for every pair of elements of a field: constant time. Same bits as the comb.
#include "core/cpu.h"

#if KELM_HAVE_CLMUL

#include <immintrin.h>

#include "dstu4145/field/pb_field.h"
#include "dstu4145/field/pb_fold_sse2.h"
#include "dstu4145/field/pb_limbs.h"

namespace kelm::dstu4145 {

namespace {

// x[i] = limb i of the first n 32-bit words of a (n = 2N or 2N - 1; the top half-limb zero when n
// is odd).
template <unsigned N>
inline void load(__m128i* x, const uint32_t* a, uint32_t n) {
  for (unsigned i = 0; i + 1 < N; ++i) x[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 2 * i));
  x[N - 1] = n == 2 * N ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 2 * N - 2))
                        : _mm_cvtsi32_si128(static_cast<int>(a[2 * N - 2]));
}

// An N x N limb product is kept as 2N - 1 terms of 128 bits, term k standing at x^(64k); the
// terms overlap by one limb and are added together when the product is stored.
// Limbs are held in the low lane of a vector each, so that sums and products stay in vector
// registers.
KELM_TARGET_CLMUL inline __m128i clmul(__m128i a, __m128i b) {
  return _mm_clmulepi64_si128(a, b, 0x00);
}

template <unsigned N>
KELM_TARGET_CLMUL inline void karatsuba(const __m128i* a, const __m128i* b, __m128i* d) {
  if constexpr (N == 1) {
    d[0] = clmul(a[0], b[0]);
  } else if constexpr (N == 2) {
    const __m128i p0 = clmul(a[0], b[0]), p2 = clmul(a[1], b[1]);
    const __m128i p1 = clmul(_mm_xor_si128(a[0], a[1]), _mm_xor_si128(b[0], b[1]));
    d[0] = p0;
    d[1] = _mm_xor_si128(_mm_xor_si128(p1, p0), p2);
    d[2] = p2;
  } else if constexpr (N == 3) {
    // Six products: a_i b_i and (a_i + a_j)(b_i + b_j) for the three pairs.
    const __m128i p0 = clmul(a[0], b[0]), p1 = clmul(a[1], b[1]), p2 = clmul(a[2], b[2]);
    const __m128i p01 = clmul(_mm_xor_si128(a[0], a[1]), _mm_xor_si128(b[0], b[1]));
    const __m128i p02 = clmul(_mm_xor_si128(a[0], a[2]), _mm_xor_si128(b[0], b[2]));
    const __m128i p12 = clmul(_mm_xor_si128(a[1], a[2]), _mm_xor_si128(b[1], b[2]));
    d[0] = p0;
    d[1] = _mm_xor_si128(p01, _mm_xor_si128(p0, p1));
    d[2] = _mm_xor_si128(_mm_xor_si128(p02, p0), _mm_xor_si128(p1, p2));
    d[3] = _mm_xor_si128(p12, _mm_xor_si128(p1, p2));
    d[4] = p2;
  } else {
    // a = a0 + x^(64L) a1 with L low limbs: a b = p0 + x^(64L) (p1 - p0 - p2) + x^(128L) p2.
    constexpr unsigned L = N / 2, H = N - L;
    __m128i p0[2 * L - 1], p2[2 * H - 1], p1[2 * H - 1];
    karatsuba<L>(a, b, p0);
    karatsuba<H>(a + L, b + L, p2);
    __m128i as[H], bs[H];
    for (unsigned i = 0; i < H; ++i) {
      as[i] = i < L ? _mm_xor_si128(a[L + i], a[i]) : a[L + i];
      bs[i] = i < L ? _mm_xor_si128(b[L + i], b[i]) : b[L + i];
    }
    karatsuba<H>(as, bs, p1);
    for (unsigned i = 0; i < 2 * H - 1; ++i) {
      p1[i] = _mm_xor_si128(p1[i], p2[i]);
      if (i < 2 * L - 1) p1[i] = _mm_xor_si128(p1[i], p0[i]);
    }
    for (unsigned i = 0; i < 2 * N - 1; ++i) d[i] = _mm_setzero_si128();
    for (unsigned i = 0; i < 2 * L - 1; ++i) d[i] = p0[i];
    for (unsigned i = 0; i < 2 * H - 1; ++i) d[2 * L + i] = _mm_xor_si128(d[2 * L + i], p2[i]);
    for (unsigned i = 0; i < 2 * H - 1; ++i) d[L + i] = _mm_xor_si128(d[L + i], p1[i]);
  }
}

// C[0..N) = a b, the 2N limbs as vectors of two.
template <unsigned N>
KELM_TARGET_CLMUL inline void product(const __m128i* a, const __m128i* b, __m128i* C) {
  __m128i d[2 * N + 1];
  d[0] = _mm_setzero_si128();  // d[1 + k] holds term k, with a zero term on either side
  karatsuba<N>(a, b, d + 1);
  d[2 * N] = _mm_setzero_si128();
  for (unsigned p = 0; p < N; ++p) {  // limbs 2p and 2p + 1
    const __m128i below = _mm_srli_si128(d[2 * p], 8), above = _mm_slli_si128(d[2 * p + 2], 8);
    C[p] = _mm_xor_si128(d[2 * p + 1], _mm_xor_si128(below, above));
  }
}

template <unsigned N>
KELM_TARGET_CLMUL void mul_field(uint32_t* r, const uint32_t* a, const uint32_t* b,
                                 const DSTU4145PBField& f) {
  __m128i x[N], y[N];
  load<N>(x, a, f.w);
  load<N>(y, b, f.w);
  __m128i C[N];
  product<N>(x, y, C);
  pairs::fold<N>(C, f, r);
}

template <unsigned N>
KELM_TARGET_CLMUL void mul_unreduced(const uint32_t* a, const uint32_t* b, uint32_t* out,
                                     uint32_t n) {
  __m128i x[N], y[N];
  load<N>(x, a, n);
  load<N>(y, b, n);
  __m128i C[N];
  product<N>(x, y, C);
  for (unsigned p = 0; p < kDoubleWords / 4; ++p)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * p), p < N ? C[p] : _mm_setzero_si128());
}

using MulField = void (*)(uint32_t*, const uint32_t*, const uint32_t*, const DSTU4145PBField&);
constexpr MulField kMulField[] = {mul_field<3>, mul_field<4>, mul_field<5>, mul_field<6>,
                                  mul_field<7>, mul_field<8>, mul_field<9>};

}  // namespace

void pb_mul_unreduced_clmul(const uint32_t* a, const uint32_t* b, uint32_t* out,
                            uint32_t n) noexcept {
  limbs::dispatch((n + 1) / 2, [&](auto N) { mul_unreduced<N()>(a, b, out, n); });
}

void pb_mul_clmul(uint32_t* r, const uint32_t* a, const uint32_t* b,
                  const DSTU4145PBField& f) noexcept {
  const int index = limbs::field_index(f);
  if (index >= 0 && pairs::fold_fits(f)) {
    kMulField[index](r, a, b, f);
    return;
  }
  uint32_t t[kDoubleWords];
  pb_mul_unreduced_clmul(a, b, t, f.w);
  pb_reduce(t, f, r);
}

}  // namespace kelm::dstu4145

#endif  // KELM_HAVE_CLMUL
