// The normal-basis product in GF(2)[z]/(z^(2m+1) - 1), portable: map both factors into the ring
// (each coordinate to the pair z^e + z^-e), multiply there with a 4-bit comb on 64-bit words,
// fold modulo z^(2m+1) - 1 and map back. Same bits as the row method; fixed work per degree.
#include <cstring>

#include "dstu4145/field/nb_mul_ring.h"
#include "dstu4145/field/nb_perm_core.h"

namespace kelm::dstu4145 {

namespace nb_ring {

namespace {

// X |= X mirrored: bit t -> bit p - t (X holding bits 1..m only). Reversing the 64n-bit string sends t to 64n - 1 - t; a
// right shift by 64n - 1 - p then gives p - t.
void add_mirror(uint64_t* X, uint32_t p, uint32_t n) {
  uint64_t R[kRingWords + 1];
  for (uint32_t i = 0; i < n; ++i) R[i] = nb_perm::reverse64(X[n - 1 - i]);
  R[n] = 0;
  const uint32_t sh = 64 * n - 1 - p;  // < 64: p > 64(n - 1)
  for (uint32_t i = 0; i < n; ++i) X[i] |= sh == 0 ? R[i] : (R[i] >> sh) | (R[i + 1] << (64 - sh));
}

}  // namespace

void to_ring(const DSTU4145NBField& field, const uint32_t* x, const uint32_t* y, uint64_t* X,
             uint64_t* Y) {
  const uint32_t m = field.m, p = 2 * m + 1, n = ring_words(m);
  const uint32_t* idx = field.index;
  for (uint32_t i = 0; i < kRingWords; ++i) X[i] = Y[i] = 0;
  // Bit t (1 <= t <= m) = the coefficient of beta^(2^idx[t]); each word built in a register.
  for (uint32_t word = 0; 64 * word <= m; ++word) {
    uint64_t ax = 0, ay = 0;
    const uint32_t lo = word == 0 ? 1 : 64 * word;
    const uint32_t hi = 64 * word + 63 < m ? 64 * word + 63 : m;
    for (uint32_t t = lo; t <= hi; ++t) {
      const uint32_t b = m - 1 - idx[t];
      ax |= static_cast<uint64_t>((x[b / 32] >> (b % 32)) & 1) << (t % 64);
      ay |= static_cast<uint64_t>((y[b / 32] >> (b % 32)) & 1) << (t % 64);
    }
    X[word] = ax;
    Y[word] = ay;
  }
  add_mirror(X, p, n);
  add_mirror(Y, p, n);
}

void from_ring(uint64_t* P, uint32_t m, uint32_t* out) {
  const uint32_t p = 2 * m + 1, n = ring_words(m);
  // c = P mod z^p - 1, only its bits 0..m are needed: c_t = P_t + P_(t+p).
  const uint32_t ws = p / 64, bs = p % 64;  // bs != 0: p is odd
  for (uint32_t i = 0; 64 * i <= m; ++i) {
    const uint64_t lo = P[i + ws];
    const uint64_t hi = i + ws + 1 < 2 * n ? P[i + ws + 1] : 0;
    P[i] ^= (lo >> bs) | (hi << (64 - bs));
  }
  auto bit = [P](uint32_t t) { return static_cast<uint32_t>(P[t / 64] >> (t % 64)) & 1; };
  const uint32_t c0 = bit(0);
  // Output bit j is the coefficient of beta^(2^(m-1-j)), read at e = 2^(m-1-j) or its negative,
  // which give the same coefficient. Two independent chains: from j = 0 upwards e halves mod p,
  // starting from 2^(m-1) = +-(m + 1) (as 2^m = +-1); from j = m - 1 downwards e doubles,
  // starting from 1. Each builds its words in a register.
  const uint32_t words = (m + 31) / 32;
  const uint32_t n_up = 32 * (words / 2), n_down = m - n_up;
  uint32_t e_up = m + 1, e_down = 1, acc_up = 0, acc_down = 0;
  const uint32_t steps = n_up > n_down ? n_up : n_down;
  for (uint32_t k = 0; k < steps; ++k) {
    if (k < n_up) {
      const uint32_t t = e_up <= m ? e_up : p - e_up;
      acc_up |= (bit(t) ^ c0) << (k % 32);
      if (k % 32 == 31) {
        out[k / 32] = acc_up;
        acc_up = 0;
      }
      e_up = (e_up + (p & (0u - (e_up & 1)))) >> 1;
    }
    if (k < n_down) {
      const uint32_t j = m - 1 - k;
      const uint32_t t = e_down <= m ? e_down : p - e_down;
      acc_down |= (bit(t) ^ c0) << (j % 32);
      if (j % 32 == 0) {
        out[j / 32] = acc_down;
        acc_down = 0;
      }
      e_down <<= 1;
      e_down -= p & (0u - static_cast<uint32_t>(e_down >= p));
    }
  }
  for (uint32_t word = (m + 31) / 32; word < kElementWords; ++word) out[word] = 0;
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
  nb_ring::multiply(field, x, y, out, comb64);
}

}  // namespace kelm::dstu4145
