/*
 * Converts bytes to upper-case hex and back, and makes repeatable pseudo-random input for tests.
 * FromHex decodes digit pairs through Nibble, whose -1 marks a character that is no hex digit; bad
 * text is recorded as a non-fatal failure, so the calling test runs on with an empty result.
 */
#include "common/hex.h"

#include <gtest/gtest.h>

#include <random>

namespace test {

std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

static int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Bytes FromHex(std::string_view hex) {
  Bytes out;
  if (hex.empty() || hex == "-") return out;
  if (hex.size() % 2 != 0) {
    ADD_FAILURE() << "odd-length hex: " << hex;
    return out;
  }
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = Nibble(hex[i]), lo = Nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      ADD_FAILURE() << "bad hex: " << hex;
      return {};
    }
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

Bytes RandomBytes(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  Bytes out(n);
  // Keeps the low byte of each 64-bit output.
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

}  // namespace test
