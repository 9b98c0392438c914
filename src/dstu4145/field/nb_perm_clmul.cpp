// The permuted normal-basis product and square with PCLMULQDQ: the element times the mirror image
// of the other factor word by word (schoolbook), squares by carry-less squaring of each word,
// both folded as in nb_perm.cpp.
#include "core/cpu.h"

#if KELM_HAVE_CLMUL

#include <immintrin.h>

#include "dstu4145/field/nb_perm.h"

namespace kelm::dstu4145 {

namespace {

// r[0..na+nb) = a b, na even or a readable one word beyond na (a has kNBPermWords words).
KELM_TARGET_CLMUL void clmul_product(const uint64_t* a, uint32_t na, const uint64_t* b,
                                     uint32_t nb, uint64_t* r) {
  __m128i acc[nb_perm::kProductWords + 1];
  for (uint32_t k = 0; k <= na + nb; ++k) acc[k] = _mm_setzero_si128();
  for (uint32_t i = 0; i < na; i += 2) {
    const __m128i ai = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    for (uint32_t j = 0; j < nb; ++j) {
      const __m128i bj = _mm_cvtsi64_si128(static_cast<long long>(b[j]));
      acc[i + j] = _mm_xor_si128(acc[i + j], _mm_clmulepi64_si128(ai, bj, 0x00));
      acc[i + j + 1] = _mm_xor_si128(acc[i + j + 1], _mm_clmulepi64_si128(ai, bj, 0x01));
    }
  }
  uint64_t carry = 0;
  for (uint32_t k = 0; k < na + nb; ++k) {
    r[k] = static_cast<uint64_t>(_mm_cvtsi128_si64(acc[k])) ^ carry;
    carry = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc[k], acc[k])));
  }
}

KELM_TARGET_CLMUL void clmul_spread(const uint64_t* a, uint32_t n, uint64_t* S) {
  for (uint32_t i = 0; i < n; ++i) {
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    const __m128i s = _mm_clmulepi64_si128(x, x, 0x00);
    S[2 * i] = static_cast<uint64_t>(_mm_cvtsi128_si64(s));
    S[2 * i + 1] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
  }
}

}  // namespace

void nb_perm_mul_clmul(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                       uint64_t* out) noexcept {
  uint64_t A[kNBPermWords], Y[nb_perm::kMirrorWords], G[nb_perm::kProductWords];
  for (uint32_t i = 0; i < kNBPermWords; ++i) A[i] = i < f.n ? a[i] : 0;
  nb_perm::mirror(f, b, Y);
  clmul_product(A, f.n, Y, 2 * f.n, G);
  nb_perm::fold(f, G, out);
}

void nb_perm_sqr_clmul(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  uint64_t S[nb_perm::kProductWords];
  clmul_spread(a, f.n, S);
  for (uint32_t i = 2 * f.n; i < 3 * f.n; ++i) S[i] = 0;
  nb_perm::fold(f, S, out);
}

}  // namespace kelm::dstu4145

#endif  // KELM_HAVE_CLMUL
