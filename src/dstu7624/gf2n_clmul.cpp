// GF(2^n) product by carry-less multiplication (PCLMULQDQ): the schoolbook 2n-bit product of the
// word pairs, then the high half folded twice by the reduction constant. Constant time. Empty
// where the compiler cannot build it.
#include "dstu7624/gf2n.h"

#include "core/cpu.h"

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

}  // namespace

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
