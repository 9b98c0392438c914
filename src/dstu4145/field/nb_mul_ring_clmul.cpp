// The normal-basis product in GF(2)[z]/(z^(2m+1) - 1) with PCLMULQDQ: the ring images of the
// factors are multiplied word by word (schoolbook over the degree's word count). Same bits as the
// row method; fixed work per degree.
#include "core/cpu.h"

#if KELM_HAVE_CLMUL

#include <immintrin.h>

#include "dstu4145/field/nb_mul_ring.h"

namespace kelm::dstu4145 {

namespace {

KELM_TARGET_CLMUL void clmul_product(const uint64_t* a, const uint64_t* b, uint64_t* r,
                                     uint32_t n) {
  __m128i acc[nb_ring::kProductWords];
  for (uint32_t k = 0; k < 2 * n; ++k) acc[k] = _mm_setzero_si128();
  for (uint32_t i = 0; i < n; i += 2) {
    // Two words of a per register: the low and high halves pair with each word of b.
    const __m128i ai = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    for (uint32_t j = 0; j < n; ++j) {
      const __m128i bj = _mm_cvtsi64_si128(static_cast<long long>(b[j]));
      acc[i + j] = _mm_xor_si128(acc[i + j], _mm_clmulepi64_si128(ai, bj, 0x00));
      acc[i + j + 1] = _mm_xor_si128(acc[i + j + 1], _mm_clmulepi64_si128(ai, bj, 0x01));
    }
  }
  uint64_t carry = 0;
  for (uint32_t k = 0; k < 2 * n; ++k) {
    r[k] = static_cast<uint64_t>(_mm_cvtsi128_si64(acc[k])) ^ carry;
    carry = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc[k], acc[k])));
  }
}

}  // namespace

void nb_mul_ring_clmul(const DSTU4145NBField& field, DSTU4145NBWork*, const uint32_t* x,
                       const uint32_t* y, uint32_t* out) noexcept {
  nb_ring::multiply(field, x, y, out, clmul_product);
}

}  // namespace kelm::dstu4145

#endif  // KELM_HAVE_CLMUL
