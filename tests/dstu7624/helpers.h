// Shared helpers of the DSTU 7624 tests: states set up through the exported calls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/hex.h"
#include "kelmbase/dstu7624.h"

namespace test {

struct StateDeleter {
  void operator()(DSTU7624State* s) const { DSTU7624ReleaseState(s); }
};
using StatePtr = std::unique_ptr<DSTU7624State, StateDeleter>;

// The five block/key pairs in bits.
struct Sizes {
  uint32_t block_bits, key_bits;
};
inline constexpr Sizes kAllSizes[] = {{128, 128}, {128, 256}, {256, 256}, {256, 512}, {512, 512}};

inline void SetU32(DSTU7624State* s, uint32_t type, uint32_t v) {
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, &v, type)) << "type " << type << " value " << v;
}

// A state with block size, key size and key set, and the IV when one is given.
inline StatePtr MakeState(uint32_t block_bits, uint32_t key_bits, const Bytes& key, const Bytes& iv = {}) {
  StatePtr s(DSTU7624AcquireState());
  EXPECT_NE(nullptr, s.get());
  SetU32(s.get(), DSTU7624_PARAM_BLOCK_SIZE, block_bits);
  SetU32(s.get(), DSTU7624_PARAM_KEY_SIZE, key_bits);
  EXPECT_EQ(key_bits / 8, key.size());
  EXPECT_EQ(1, DSTU7624SetStateParameters(s.get(), key.data(), DSTU7624_PARAM_KEY));
  if (!iv.empty()) {
    EXPECT_EQ(block_bits / 8, iv.size());
    EXPECT_EQ(1, DSTU7624SetStateParameters(s.get(), iv.data(), DSTU7624_PARAM_IV));
  }
  return s;
}

inline void SetIv(DSTU7624State* s, const Bytes& iv) {
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, iv.data(), DSTU7624_PARAM_IV));
}

// The raw bytes of a state (its image), for checking that a refused call changed nothing.
inline Bytes Snapshot(DSTU7624State* s) {
  uint32_t size = 0;
  EXPECT_EQ(1, DSTU7624GetStateParameters(s, &size, DSTU7624_PARAM_IMAGE_SIZE));
  Bytes image(size);
  EXPECT_EQ(1, DSTU7624GetStateParameters(s, image.data(), DSTU7624_PARAM_IMAGE));
  return image;
}

// The first `bits` bits of b with the bits of the last byte past them cleared.
inline Bytes Truncated(Bytes b, uint64_t bits) {
  b.resize((bits + 7) / 8);
  if (bits % 8 != 0) b.back() &= static_cast<uint8_t>(0xFF00u >> (bits % 8));
  return b;
}

}  // namespace test
