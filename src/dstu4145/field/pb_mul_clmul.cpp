// Polynomial-basis products and squares with PCLMULQDQ: the 20 x 32-bit element is read as
// 10 x 64-bit words and multiplied word by word (schoolbook over the field's word count, so the
// timing does not depend on the operands). Same bits as the comb and the table square.
#include "core/cpu.h"

#if KELM_HAVE_CLMUL

#include <immintrin.h>

#include <cstring>

#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

namespace {

inline uint32_t words64(uint32_t n) { return (n + 1) / 2; }

// x[0..n64) from the first n 32-bit words of a, the odd half-word zero when n is odd.
inline void load64(uint64_t* x, const uint32_t* a, uint32_t n) {
  for (uint32_t i = 0; i < kElementWords / 2; ++i) x[i] = 0;
  std::memcpy(x, a, n * sizeof(uint32_t));
}

KELM_TARGET_CLMUL void mul64(uint64_t* r, const uint64_t* a, const uint64_t* b, uint32_t n) {
  __m128i acc[kElementWords + 1];
  for (uint32_t i = 0; i <= 2 * n; ++i) acc[i] = _mm_setzero_si128();
  // acc[k] collects the 128-bit products a_i b_j with i + j = k; they are folded at the end.
  for (uint32_t i = 0; i < n; ++i) {
    const __m128i ai = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    for (uint32_t j = 0; j < n; ++j) {
      const __m128i bj = _mm_cvtsi64_si128(static_cast<long long>(b[j]));
      acc[i + j] = _mm_xor_si128(acc[i + j], _mm_clmulepi64_si128(ai, bj, 0x00));
    }
  }
  uint64_t carry = 0;
  for (uint32_t k = 0; k < 2 * n; ++k) {
    r[k] = static_cast<uint64_t>(_mm_cvtsi128_si64(acc[k])) ^ carry;
    carry = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc[k], acc[k])));
  }
}

KELM_TARGET_CLMUL void sqr64(uint64_t* r, const uint64_t* a, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    const __m128i p = _mm_clmulepi64_si128(x, x, 0x00);
    r[2 * i] = static_cast<uint64_t>(_mm_cvtsi128_si64(p));
    r[2 * i + 1] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(p, p)));
  }
}

inline void store_double(uint32_t* out, const uint64_t* r, uint32_t n64) {
  std::memset(out, 0, kDoubleWords * sizeof(uint32_t));
  std::memcpy(out, r, 2 * n64 * sizeof(uint64_t));
}

}  // namespace

void pb_mul_unreduced_clmul(const uint32_t* a, const uint32_t* b, uint32_t* out,
                            uint32_t n) noexcept {
  const uint32_t n64 = words64(n);
  uint64_t x[kElementWords / 2], y[kElementWords / 2], r[kElementWords];
  load64(x, a, n);
  load64(y, b, n);
  mul64(r, x, y, n64);
  store_double(out, r, n64);
}

void pb_square_unreduced_clmul(const uint32_t* a, uint32_t* out, uint32_t n) noexcept {
  const uint32_t n64 = words64(n);
  uint64_t x[kElementWords / 2], r[kElementWords];
  load64(x, a, n);
  sqr64(r, x, n64);
  store_double(out, r, n64);
}

namespace {

// r = c mod f for a product or square c of 2 n64 words, folding 64 bits at a time from the top
// word down (c[2 n64] is scratch). Exponents up to 31 and m >= 163: a fold lands below the bits
// it took, so one pass suffices; fields with larger exponents use pb_reduce instead.
void fold64(uint64_t* c, uint32_t n64, const DSTU4145PBField& f, uint32_t* r) {
  const uint32_t s = f.m % 64;  // never 0: m is odd
  const uint32_t W = (f.m + 63) / 64;
  const uint32_t k1 = f.k1, k2 = f.k2, k3 = f.k3;
  const bool penta = k2 != 0;
  c[2 * n64] = 0;
  for (uint32_t i = 2 * n64; i-- > W - 1;) {
    const uint32_t j = i - (W - 1);
    const uint64_t q = (c[i] >> s) | (c[i + 1] << (64 - s));
    uint64_t lo = q ^ (q << k1);
    uint64_t hi = q >> (64 - k1);
    if (penta) {
      lo ^= (q << k2) ^ (q << k3);
      hi ^= (q >> (64 - k2)) ^ (q >> (64 - k3));
    }
    c[j] ^= lo;
    c[j + 1] ^= hi;
  }
  c[W - 1] &= (uint64_t{1} << s) - 1;
  std::memset(r, 0, kElementWords * sizeof(uint32_t));
  std::memcpy(r, c, W * sizeof(uint64_t));
}

inline bool small_exponents(const DSTU4145PBField& f) {
  return f.k1 <= 31 && f.k2 <= 31 && f.k3 <= 31;
}

}  // namespace

void pb_mul_clmul(uint32_t* r, const uint32_t* a, const uint32_t* b,
                  const DSTU4145PBField& f) noexcept {
  if (!small_exponents(f)) {
    uint32_t t[kDoubleWords];
    pb_mul_unreduced_clmul(a, b, t, f.w);
    pb_reduce(t, f, r);
    return;
  }
  const uint32_t n64 = words64(f.w);
  uint64_t x[kElementWords / 2], y[kElementWords / 2], c[kElementWords + 1];
  load64(x, a, f.w);
  load64(y, b, f.w);
  mul64(c, x, y, n64);
  fold64(c, n64, f, r);
}

void pb_sqr_clmul(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  if (!small_exponents(f)) {
    uint32_t t[kDoubleWords];
    pb_square_unreduced_clmul(a, t, f.w);
    pb_reduce(t, f, r);
    return;
  }
  const uint32_t n64 = words64(f.w);
  uint64_t x[kElementWords / 2], c[kElementWords + 1];
  load64(x, a, f.w);
  sqr64(c, x, n64);
  fold64(c, n64, f, r);
}

}  // namespace kelm::dstu4145

#endif  // KELM_HAVE_CLMUL
