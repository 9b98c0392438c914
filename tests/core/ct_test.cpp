// Constant-time helpers.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/ct.h"

namespace {

TEST(ConstantTime, EqualSeesEveryByte) {
  uint8_t a[33], b[33];
  for (int i = 0; i < 33; ++i) a[i] = b[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(1, kelm::ct::equal(a, b, 33));
  // Zero length compares as equal.
  EXPECT_EQ(1, kelm::ct::equal(a, b, 0));
  for (int i = 0; i < 33; ++i) {
    // Walks the eight single-bit masks: shifting 0x80 left and narrowing gives 0, which ends the
    // loop. Flipping the same bit back restores b for the next round.
    for (uint8_t bit = 1; bit != 0; bit = static_cast<uint8_t>(bit << 1)) {
      b[i] ^= bit;
      EXPECT_EQ(0, kelm::ct::equal(a, b, 33)) << i;
      b[i] ^= bit;
    }
  }
}

TEST(ConstantTime, MasksAndSelect) {
  EXPECT_EQ(0xFFFFFFFFu, kelm::ct::mask_if_zero(0));
  // Covers the lowest bit, the top bit and all bits set, where a mask built from sign or borrow
  // tricks could go wrong.
  for (uint32_t v : {1u, 2u, 0x80000000u, 0xFFFFFFFFu}) EXPECT_EQ(0u, kelm::ct::mask_if_zero(v));
  EXPECT_EQ(5u, kelm::ct::select(0xFFFFFFFFu, 5, 9));
  EXPECT_EQ(9u, kelm::ct::select(0, 5, 9));
  uint32_t x[2] = {1, 2}, y[2] = {3, 4};
  kelm::ct::cswap(0, x, y, 2);
  EXPECT_EQ(1u, x[0]);
  kelm::ct::cswap(0xFFFFFFFFu, x, y, 2);
  EXPECT_EQ(3u, x[0]);
  EXPECT_EQ(2u, y[1]);
}

}  // namespace
