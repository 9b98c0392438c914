/*
 * Runs the exported DSTU 7564 calls in the order they need: create a state, set optional S-boxes
 * and then the size, absorb data, finalize, read the value. Hash takes a message down that whole
 * path, with BitSlice cutting the pieces and Value reading the result. A failed call is recorded
 * as a test failure and the helper carries on.
 */
#include "util.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dstu_tables/round_tables.h"

namespace dstu7564_test {

Bytes BitSlice(const Bytes& m, uint64_t start, uint64_t len) {
  Bytes out((len + 7) / 8, 0);
  for (uint64_t i = 0; i < len; ++i) {
    const uint64_t p = start + i;
    if ((m[p / 8] >> (7 - p % 8)) & 1) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

HashPtr NewHash(uint32_t n, const uint8_t* sboxes) {
  HashPtr s(DSTU7564AcquireState());
  EXPECT_NE(nullptr, s.get());
  if (sboxes != nullptr) {
    EXPECT_EQ(1, DSTU7564SetStateParameters(s.get(), sboxes, 1));
  }
  EXPECT_EQ(1, DSTU7564SetStateParameters(s.get(), &n, 2));
  return s;
}

Bytes Value(DSTU7564State* s) {
  uint32_t n = 0;
  EXPECT_EQ(1, DSTU7564GetStateParameters(s, &n, 2));
  Bytes out(n / 8 + 1, 0xEE);  // one byte more: nothing may be written past n / 8
  EXPECT_EQ(1, DSTU7564GetStateParameters(s, out.data(), 3));
  EXPECT_EQ(0xEE, out.back());
  out.pop_back();
  return out;
}

Bytes Hash(uint32_t n, const Bytes& m, uint64_t bits, const std::vector<uint64_t>& cuts,
           const uint8_t* sboxes) {
  HashPtr s = NewHash(n, sboxes);
  uint64_t at = 0;
  std::vector<uint64_t> ends = cuts;
  ends.push_back(bits);
  for (uint64_t end : ends) {
    // Each piece is shifted to start at the top bit of its first byte, so cuts may fall inside a
    // byte: a cut at 3 in 8 bits gives pieces of 3 and 5.
    const Bytes piece = BitSlice(m, at, end - at);
    EXPECT_EQ(1, DSTU7564HashData(piece.data(), end - at, s.get()));
    at = end;
  }
  EXPECT_EQ(1, DSTU7564FinalizeHash(s.get()));
  return Value(s.get());
}

Bytes OtherSBoxes() {
  DSTUSBoxSet s = kelm::dstu::DSTUDefaultSBoxes;
  std::swap(s.s[0], s.s[2]);
  // Entry 0 moves to the end and the others move down by one, so the box keeps the same set of
  // values.
  uint8_t first = s.s[1][0];
  std::memmove(s.s[1], s.s[1] + 1, 255);
  s.s[1][255] = first;
  Bytes out(1024);
  std::memcpy(out.data(), &s, 1024);
  return out;
}

}  // namespace dstu7564_test
