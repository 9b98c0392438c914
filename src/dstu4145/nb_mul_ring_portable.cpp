// The normal-basis product in GF(2)[z]/(z^(2m+1) - 1), portable: map both factors into the ring
// (each coordinate to the pair z^e + z^-e), multiply there with a 4-bit comb on 64-bit words,
// fold modulo z^(2m+1) - 1 and map back. Same bits as the row method; fixed work per degree.
#include <cstring>

#include "dstu4145/nb_mul_ring.h"

namespace kelm::dstu4145 {

namespace nb_ring {

void to_ring(const uint32_t* x, uint32_t m, uint64_t* X) {
  const uint32_t p = 2 * m + 1;
  for (uint32_t i = 0; i < kRingWords; ++i) X[i] = 0;
  uint32_t e = 1;
  for (uint32_t k = 0; k < m; ++k) {
    const uint32_t j = m - 1 - k;
    const uint64_t bit = (x[j / 32] >> (j % 32)) & 1;
    const uint32_t f = p - e;
    X[e / 64] |= bit << (e % 64);
    X[f / 64] |= bit << (f % 64);
    e <<= 1;
    e -= p & (0u - static_cast<uint32_t>(e >= p));
  }
}

void from_ring(const uint64_t* P, uint32_t m, uint32_t* out) {
  const uint32_t p = 2 * m + 1;
  auto bit = [P](uint32_t t) { return static_cast<uint32_t>(P[t / 64] >> (t % 64)) & 1; };
  const uint32_t c0 = bit(0) ^ bit(p);
  for (uint32_t i = 0; i < kElementWords; ++i) out[i] = 0;
  uint32_t e = 1;
  for (uint32_t k = 0; k < m; ++k) {
    const uint32_t j = m - 1 - k;
    out[j / 32] |= (bit(e) ^ bit(e + p) ^ c0) << (j % 32);
    e <<= 1;
    e -= p & (0u - static_cast<uint32_t>(e >= p));
  }
}

}  // namespace nb_ring

namespace {

// r[0..2n) = a b, a and b of n 64-bit words: left-to-right comb with 4-bit windows.
void comb64(const uint64_t* a, const uint64_t* b, uint64_t* r, uint32_t n) {
  uint64_t T[16][nb_ring::kRingWords + 1];
  for (uint32_t j = 0; j <= n; ++j) T[0][j] = 0;
  for (uint32_t j = 0; j < n; ++j) T[1][j] = b[j];
  T[1][n] = 0;
  for (uint32_t k = 2; k < 16; k += 2) {
    uint64_t carry = 0;
    for (uint32_t j = 0; j <= n; ++j) {  // T[k] = T[k/2] x
      T[k][j] = (T[k / 2][j] << 1) | carry;
      carry = T[k / 2][j] >> 63;
    }
    for (uint32_t j = 0; j <= n; ++j) T[k + 1][j] = T[k][j] ^ T[1][j];
  }
  for (uint32_t i = 0; i < 2 * n; ++i) r[i] = 0;
  for (uint32_t sh = 64; sh > 0;) {
    sh -= 4;
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t* e = T[(a[i] >> sh) & 15];
      for (uint32_t j = 0; j <= n && i + j < 2 * n; ++j) r[i + j] ^= e[j];
    }
    if (sh == 0) break;
    uint64_t carry = 0;
    for (uint32_t i = 0; i < 2 * n; ++i) {
      const uint64_t v = r[i];
      r[i] = (v << 4) | carry;
      carry = v >> 60;
    }
  }
}

}  // namespace

void nb_mul_ring_portable(const DSTU4145NBField& field, DSTU4145NBWork*, const uint32_t* x,
                          const uint32_t* y, uint32_t* out) noexcept {
  const uint32_t m = field.m;
  uint64_t X[nb_ring::kRingWords], Y[nb_ring::kRingWords], P[nb_ring::kProductWords];
  nb_ring::to_ring(x, m, X);
  nb_ring::to_ring(y, m, Y);
  comb64(X, Y, P, nb_ring::ring_words(m));
  nb_ring::from_ring(P, m, out);
}

}  // namespace kelm::dstu4145
