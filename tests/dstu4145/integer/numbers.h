// Test helpers for DSTU4145BigInt buffers: conversion from and to big-endian hex and decimal,
// and buffers with room to spare so a test never writes past its own storage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test {

// A number buffer: word 0 the count, then the value words; 128 words of room.
using Num = std::vector<uint32_t>;
inline constexpr size_t kNumRoom = 128;

inline Num NumOfWords(const std::vector<uint32_t>& words) {  // least significant first
  Num n(kNumRoom, 0);
  n[0] = words.empty() ? 1 : static_cast<uint32_t>(words.size());
  for (size_t i = 0; i < words.size(); ++i) n[1 + i] = words[i];
  return n;
}

inline Num NumOfWord(uint32_t v) { return NumOfWords({v}); }

// Drops zero top words, as the library's normalised form has them.
inline void Normalise(Num& n) {
  while (n[0] > 1 && n[n[0]] == 0) --n[0];
}

inline Num NumOfHex(const std::string& hex) {
  std::vector<uint32_t> words;
  uint32_t w = 0;
  int bits = 0;
  for (size_t i = hex.size(); i-- > 0;) {
    const char c = hex[i];
    uint32_t d = 0;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else ADD_FAILURE() << "bad hex digit in " << hex;
    w |= d << bits;
    bits += 4;
    if (bits == 32) {
      words.push_back(w);
      w = 0;
      bits = 0;
    }
  }
  if (bits != 0) words.push_back(w);
  Num n = NumOfWords(words);
  Normalise(n);
  return n;
}

inline Num NumOfDecimal(const std::string& dec) {
  std::vector<uint32_t> words{0};
  for (char c : dec) {
    uint64_t carry = static_cast<uint64_t>(c - '0');
    for (auto& w : words) {
      const uint64_t t = static_cast<uint64_t>(w) * 10 + carry;
      w = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) words.push_back(static_cast<uint32_t>(carry));
  }
  Num n = NumOfWords(words);
  Normalise(n);
  return n;
}

// Big-endian hex of the value words (count word not shown, leading zero words kept).
inline std::string HexOf(const uint32_t* n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s = "k=" + std::to_string(n[0]) + ":";
  for (uint32_t i = n[0]; i >= 1; --i)
    for (int b = 28; b >= 0; b -= 4) s.push_back(digits[(n[i] >> b) & 15]);
  return s;
}
inline std::string HexOf(const Num& n) { return HexOf(n.data()); }

// 2^e.
inline Num PowerOfTwo(uint32_t e) {
  std::vector<uint32_t> words(e / 32 + 1, 0);
  words.back() = 1u << (e % 32);
  return NumOfWords(words);
}

}  // namespace test
