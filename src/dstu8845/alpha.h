// Multiplication by alpha and by its inverse in GF(2^64) = GF(2^8)[alpha], the field of the shift
// register words: byte k of a word (from the least significant) is the coefficient of alpha^k, the
// bytes reduced by x^8 + x^4 + x^3 + x^2 + 1. Both tables are computed at compile time from the
// minimal polynomial of alpha; they are constant data shared by every state.
#pragma once

#include <cstdint>

#include "dstu_tables/round_tables.h"

namespace kelm::dstu8845 {

// alpha^8 = sum over k of kAlphaRow[k] * alpha^k.
inline constexpr uint8_t kAlphaRow[8] = {0x04, 0x00, 0x00, 0x5E, 0x12, 0x04, 0x3F, 0xD7};

constexpr uint8_t gf256_inverse(uint8_t a) noexcept {  // a^254; 0 maps to 0
  uint8_t r = 1;
  for (int i = 0; i < 254; ++i) r = dstu::gf256_mul(r, a);
  return r;
}

// alpha^-1 = (alpha^7 + row[7] alpha^6 + .. + row[1]) / row[0]: so byte k of alpha^-1 * b is
// b * row[k + 1] / row[0] for k < 7 and b / row[0] for k = 7.
struct AlphaRows {
  uint8_t inverse[8];
};
constexpr AlphaRows make_inverse_row() noexcept {
  AlphaRows r{};
  const uint8_t inv0 = gf256_inverse(kAlphaRow[0]);
  for (int k = 0; k < 7; ++k) r.inverse[k] = dstu::gf256_mul(kAlphaRow[k + 1], inv0);
  r.inverse[7] = inv0;
  return r;
}
inline constexpr AlphaRows kAlphaInverseRow = make_inverse_row();
static_assert(kAlphaInverseRow.inverse[0] == 0x00 && kAlphaInverseRow.inverse[1] == 0x00 &&
              kAlphaInverseRow.inverse[2] == 0x99 && kAlphaInverseRow.inverse[3] == 0x8A &&
              kAlphaInverseRow.inverse[4] == 0x01 && kAlphaInverseRow.inverse[5] == 0xC6 &&
              kAlphaInverseRow.inverse[6] == 0xFC && kAlphaInverseRow.inverse[7] == 0x47);

// Entry b: the word whose byte k is b * row[k]; entry 1 is the row itself.
struct AlphaTable {
  uint64_t e[256];
};
constexpr AlphaTable make_alpha_table(const uint8_t row[8]) noexcept {
  AlphaTable t{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k)
      t.e[b] |= static_cast<uint64_t>(dstu::gf256_mul(static_cast<uint8_t>(b), row[k])) << (8 * k);
  return t;
}

// The two tables of alpha and alpha^-1 multiples.
alignas(64) inline constexpr AlphaTable DSTU8845AlphaTable = make_alpha_table(kAlphaRow);
alignas(64) inline constexpr AlphaTable DSTU8845AlphaInverseTable =
    make_alpha_table(kAlphaInverseRow.inverse);

// alpha * x: the top coefficient wraps round through alpha^8.
inline uint64_t mul_alpha(uint64_t x) noexcept {
  return (x << 8) ^ DSTU8845AlphaTable.e[x >> 56];
}
// alpha^-1 * x: the constant coefficient wraps round through alpha^-1.
inline uint64_t div_alpha(uint64_t x) noexcept {
  return (x >> 8) ^ DSTU8845AlphaInverseTable.e[x & 0xFF];
}

}  // namespace kelm::dstu8845
