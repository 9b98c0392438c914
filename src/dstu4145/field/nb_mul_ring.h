// The normal-basis product computed in GF(2)[z]/(z^p - 1), p = 2m + 1: shared pieces of the
// portable and carry-less versions. Internal to nb_mul_ring*.cpp.
#pragma once

#include <cstdint>

#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145::nb_ring {

// 64-bit words of a ring element (p <= 1019 bits) and of a polynomial product of two.
inline constexpr uint32_t kRingWords = 16;
inline constexpr uint32_t kProductWords = 2 * kRingWords;

inline uint32_t ring_words(uint32_t m) { return (2 * m + 1 + 63) / 64; }

// X, Y = the images of x and y: for every coordinate, the coefficients of z^e and z^(p-e),
// e = 2^i mod p, where the coefficient of beta^(2^i) is bit m - 1 - i (squaring rotates towards
// bit 0). Bits 1..m are gathered through the field's index table (both factors in one pass), bits
// m+1..2m mirror them. All kRingWords words of X and Y written.
void to_ring(const DSTU4145NBField& field, const uint32_t* x, const uint32_t* y, uint64_t* X,
             uint64_t* Y);

// out (20 words) = the element whose coefficient of beta^(2^i) is c_e + c_0, e = 2^i mod p, c
// being the product P (2 ring_words words) reduced modulo z^p - 1. P is overwritten.
void from_ring(uint64_t* P, uint32_t m, uint32_t* out);

// out = x y: both factors mapped into the ring, multiplied by product(X, Y, P, n) (X and Y of n
// 64-bit words, P of 2n) and mapped back.
template <typename Product>
inline void multiply(const DSTU4145NBField& field, const uint32_t* x, const uint32_t* y,
                     uint32_t* out, Product product) {
  uint64_t X[kRingWords], Y[kRingWords], P[kProductWords];
  to_ring(field, x, y, X, Y);
  product(X, Y, P, ring_words(field.m));
  from_ring(P, field.m, out);
}

}  // namespace kelm::dstu4145::nb_ring
