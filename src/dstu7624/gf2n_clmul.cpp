// GF(2^n) product by carry-less multiplication (PCLMULQDQ): the schoolbook 2n-bit product of the
// word pairs, then the high half folded twice by the reduction constant. Constant time. Empty
// where the compiler cannot build it.
#include "dstu7624/gf2n.h"

#include "core/bytes.h"
#include "core/cpu.h"
#include "dstu7624/state.h"

#if KELM_HAVE_CLMUL
#include <emmintrin.h>
#include <wmmintrin.h>

namespace kelm::dstu7624 {
namespace {

template <uint32_t NB>
KELM_TARGET_CLMUL void mul_words(const uint64_t* a, const uint64_t* b, uint64_t* result) noexcept {
  // acc[k] gathers every a_i * b_j with i + j = k as a 128-bit value; word k of the product is
  // then lo(acc[k]) ^ hi(acc[k - 1]).
  __m128i av[NB], bv[NB], acc[2 * NB];
  for (uint32_t i = 0; i < NB; ++i) {
    av[i] = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    bv[i] = _mm_cvtsi64_si128(static_cast<long long>(b[i]));
  }
  for (uint32_t k = 0; k < 2 * NB; ++k) acc[k] = _mm_setzero_si128();
  for (uint32_t i = 0; i < NB; ++i)
    for (uint32_t j = 0; j < NB; ++j) acc[i + j] = _mm_xor_si128(acc[i + j], _mm_clmulepi64_si128(av[i], bv[j], 0x00));
  uint64_t prod[2 * NB + 1];
  uint64_t hi_prev = 0;
  for (uint32_t k = 0; k < 2 * NB; ++k) {
    const uint64_t lo = static_cast<uint64_t>(_mm_cvtsi128_si64(acc[k]));
    prod[k] = lo ^ hi_prev;
    hi_prev = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc[k], acc[k])));
  }
  // x^n = c: fold the high words h_k into words k and k + 1, then the few bits that spill past
  // word NB - 1 (fewer than 11) once more into word 0.
  const __m128i c = _mm_cvtsi64_si128(static_cast<long long>(gf_reduction_constant(NB)));
  uint64_t spill = 0;
  for (uint32_t k = 0; k < NB; ++k) {
    const __m128i h = _mm_cvtsi64_si128(static_cast<long long>(prod[NB + k]));
    const __m128i r = _mm_clmulepi64_si128(h, c, 0x00);
    prod[k] ^= static_cast<uint64_t>(_mm_cvtsi128_si64(r));
    const uint64_t up = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(r, r)));
    if (k + 1 < NB) {
      prod[k + 1] ^= up;
    } else {
      spill = up;
    }
  }
  const __m128i s = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(spill)), c, 0x00);
  prod[0] ^= static_cast<uint64_t>(_mm_cvtsi128_si64(s));
  for (uint32_t k = 0; k < NB; ++k) result[k] = prod[k];
}

// 128-bit blocks as one __m128i each (word 0 in the low lane).
struct Wide {
  __m128i lo, mid, hi;  // unreduced product: lo + mid * x^64 + hi * x^128
};

KELM_TARGET_CLMUL inline void accumulate(Wide& w, __m128i a, __m128i b) noexcept {
  w.lo = _mm_xor_si128(w.lo, _mm_clmulepi64_si128(a, b, 0x00));
  w.hi = _mm_xor_si128(w.hi, _mm_clmulepi64_si128(a, b, 0x11));
  w.mid = _mm_xor_si128(w.mid, _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x10), _mm_clmulepi64_si128(a, b, 0x01)));
}

// The 256-bit product reduced by x^128 = x^7 + x^2 + x + 1.
KELM_TARGET_CLMUL inline __m128i reduce128(const Wide& w) noexcept {
  const __m128i c = _mm_cvtsi64_si128(0x87);
  __m128i lo = _mm_xor_si128(w.lo, _mm_slli_si128(w.mid, 8));
  const __m128i hi = _mm_xor_si128(w.hi, _mm_srli_si128(w.mid, 8));
  lo = _mm_xor_si128(lo, _mm_clmulepi64_si128(hi, c, 0x00));    // word 2 * c into words 0, 1
  const __m128i t = _mm_clmulepi64_si128(hi, c, 0x01);           // word 3 * c into words 1, 2
  lo = _mm_xor_si128(lo, _mm_slli_si128(t, 8));
  return _mm_xor_si128(lo, _mm_clmulepi64_si128(_mm_srli_si128(t, 8), c, 0x00));  // the spill
}

KELM_TARGET_CLMUL __m128i mul128(__m128i a, __m128i b) noexcept {
  Wide w{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
  accumulate(w, a, b);
  return reduce128(w);
}

KELM_TARGET_CLMUL void absorb128(uint64_t* acc, const uint64_t* h, const uint8_t* data, uint64_t num_blocks) noexcept {
  // Words are little-endian in memory, so a block loads straight into a register (x86 only).
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc));
  const __m128i h1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h));
  const __m128i h2 = mul128(h1, h1), h3 = mul128(h2, h1), h4 = mul128(h3, h1);
  uint64_t b = 0;
  for (; b + 4 <= num_blocks; b += 4, data += 64) {
    const auto* p = reinterpret_cast<const __m128i*>(data);
    Wide w{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    accumulate(w, _mm_xor_si128(x, _mm_loadu_si128(p)), h4);
    accumulate(w, _mm_loadu_si128(p + 1), h3);
    accumulate(w, _mm_loadu_si128(p + 2), h2);
    accumulate(w, _mm_loadu_si128(p + 3), h1);
    x = reduce128(w);
  }
  for (; b < num_blocks; ++b, data += 16)
    x = mul128(_mm_xor_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data))), h1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(acc), x);
}

}  // namespace

void gf_absorb_clmul(uint64_t* acc, const uint64_t* h, const uint8_t* data, uint64_t num_blocks,
                     uint32_t nb) noexcept {
  if (nb == 2) {
    absorb128(acc, h, data, num_blocks);
    return;
  }
  uint64_t x[kMaxBlockWords];
  for (uint64_t b = 0; b < num_blocks; ++b, data += 8 * nb) {
    for (uint32_t i = 0; i < nb; ++i) x[i] = acc[i] ^ load_le64(data + 8 * i);
    if (nb == 4) {
      mul_words<4>(x, h, acc);
    } else {
      mul_words<8>(x, h, acc);
    }
  }
}

void gf_mul_clmul(const uint64_t* a, const uint64_t* b, uint32_t nb, uint64_t* result) noexcept {
  if (nb == 2) {
    mul_words<2>(a, b, result);
  } else if (nb == 4) {
    mul_words<4>(a, b, result);
  } else {
    mul_words<8>(a, b, result);
  }
}

}  // namespace kelm::dstu7624

#endif  // KELM_HAVE_CLMUL
