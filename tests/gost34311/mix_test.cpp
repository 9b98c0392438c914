// The word-level step against a byte-level model written from the definitions: A, P and psi on
// 16-bit words one application at a time, the four encryptions one block at a time.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "core/bytes.h"
#include "gost28147/block.h"
#include "gost34311/step.h"
#include "support.h"

namespace {

using test::Bytes;
using Block = std::array<uint8_t, 32>;

// The block is held little-endian: y1 is bytes 0 to 7 and y4 bytes 24 to 31. Moving bytes 8 to 31
// down by eight shifts y2, y3 and y4 one place, and y1 ^ y2 fills the freed top quarter.
Block A(const Block& y) {  // (y4 || y3 || y2 || y1) -> (y1 ^ y2 || y4 || y3 || y2)
  Block r{};
  for (int i = 0; i < 24; ++i) r[i] = y[i + 8];
  for (int i = 0; i < 8; ++i) r[24 + i] = static_cast<uint8_t>(y[i] ^ y[8 + i]);
  return r;
}

// Transposes four rows of eight bytes into eight rows of four: byte i of 64-bit word j becomes
// byte j of 32-bit key word i. For example w[9] (i = 1, j = 1) lands in k[5].
Block P(const Block& w) {
  Block k{};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) k[4 * i + j] = w[i + 8 * j];
  return k;
}

Block Psi(const Block& y) {  // drops w1, appends w1 ^ w2 ^ w3 ^ w4 ^ w13 ^ w16
  // The index is 1-based as in the formula, low byte first, so w(1) is bytes 0 and 1 and w(16) is
  // bytes 30 and 31.
  auto w = [&](int i) { return static_cast<uint16_t>(y[2 * (i - 1)] | (y[2 * (i - 1) + 1] << 8)); };
  const uint16_t n = w(1) ^ w(2) ^ w(3) ^ w(4) ^ w(13) ^ w(16);
  Block r{};
  std::memcpy(r.data(), y.data() + 2, 30);
  r[30] = static_cast<uint8_t>(n);
  r[31] = static_cast<uint8_t>(n >> 8);
  return r;
}

Block PsiN(Block y, int n) {
  for (int i = 0; i < n; ++i) y = Psi(y);
  return y;
}

Block Xor(const Block& a, const Block& b) {
  Block r{};
  for (int i = 0; i < 32; ++i) r[i] = static_cast<uint8_t>(a[i] ^ b[i]);
  return r;
}

// Derives the four keys from h and m, encrypts each 8-byte quarter of h under its own key, then
// mixes the result with m and h. The keys are returned through the array so that a caller can
// compare them as well. The cipher, its tables and kC3 come from the library; A, P and psi are the
// byte-level ones above.
Block ModelStep(const uint32_t* tables, const Block& h, const Block& m, Block keys[4]) {
  Block c3{};
  for (int i = 0; i < 4; ++i) kelm::store_le64(c3.data() + 8 * i, kelm::gost34311::kC3[i]);
  Block u = h, v = m;
  keys[0] = P(Xor(u, v));
  for (int i = 1; i < 4; ++i) {
    u = A(u);
    // Only the third key (i = 2) takes a constant. It goes in after A and stays in u, so it also
    // carries into the fourth key.
    if (i == 2) u = Xor(u, c3);
    v = A(A(v));
    keys[i] = P(Xor(u, v));
  }
  Block s = h;
  for (int i = 0; i < 4; ++i)
    kelm::gost28147::encrypt_block(s.data() + 8 * i, keys[i].data(), tables);
  return PsiN(Xor(h, Psi(Xor(m, PsiN(s, 12)))), 61);
}

Block RandomBlock(uint64_t seed) {
  const Bytes b = test::RandomBytes(32, seed);
  Block r{};
  std::memcpy(r.data(), b.data(), 32);
  return r;
}

TEST(Gost34311Step, MatchesByteModel) {
  test::HashPtr st(GOST34311AcquireState());
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    const Bytes sbox = test::RandomBytes(64, seed);
    // This must come before ModelStep, which reads the tables of the same state. Random S-box rows
    // need not be permutations, because encryption runs the Feistel rounds forward only.
    GOST34311SetStateParameters(st.get(), sbox.data(), GOST34311_PARAM_SBOX);
    const Block h = RandomBlock(seed + 100), m = RandomBlock(seed + 200);
    Block keys[4];
    const Block expected = ModelStep(&st->tables.t[0][0], h, m, keys);
    uint64_t hw[4], mw[4];
    kelm::load_le64_words(hw, h.data(), 4);
    kelm::load_le64_words(mw, m.data(), 4);
    // Leaves the new hash in hw and the four keys in work_keys, which the loop below reads.
    kelm::gost34311::step(*st, hw, mw);
    Block got{};
    kelm::store_le64_words(got.data(), hw, 4);
    ASSERT_EQ(test::Hex(expected.data(), 32), test::Hex(got.data(), 32)) << seed;
    for (int i = 0; i < 4; ++i) {
      Block k{};
      for (int j = 0; j < 8; ++j) kelm::store_le32(k.data() + 4 * j, st->work_keys[i][j]);
      EXPECT_EQ(test::Hex(keys[i].data(), 32), test::Hex(k.data(), 32)) << seed << " K" << i + 1;
    }
  }
}

TEST(Gost34311Step, KeyTransposesMatchP) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    const Block w = RandomBlock(seed + 300);
    uint64_t ww[4];
    kelm::load_le64_words(ww, w.data(), 4);
    const Block expected = P(w);
    uint32_t key[8];
    kelm::gost34311::transpose_key_portable(key, ww);
    Block got{};
    for (int j = 0; j < 8; ++j) kelm::store_le32(got.data() + 4 * j, key[j]);
    ASSERT_EQ(test::Hex(expected.data(), 32), test::Hex(got.data(), 32)) << seed;
#if defined(__SSE2__)
    kelm::gost34311::transpose_key_sse2(key, ww);
    for (int j = 0; j < 8; ++j) kelm::store_le32(got.data() + 4 * j, key[j]);
    ASSERT_EQ(test::Hex(expected.data(), 32), test::Hex(got.data(), 32)) << seed;
#endif
  }
}

// A random s stands in for the encrypted hash, so the mixing is checked apart from keys and
// cipher. Psi is linear over XOR, so the expected value equals psi^61(h) ^ psi^62(m) ^ psi^74(s).
TEST(Gost34311Step, MixMatchesPsiPowers) {
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    const Block h = RandomBlock(seed), m = RandomBlock(seed + 1000), s = RandomBlock(seed + 2000);
    uint64_t hw[4], mw[4], sw[4];
    kelm::load_le64_words(hw, h.data(), 4);
    kelm::load_le64_words(mw, m.data(), 4);
    kelm::load_le64_words(sw, s.data(), 4);
    kelm::gost34311::mix(hw, mw, sw);
    Block got{};
    kelm::store_le64_words(got.data(), hw, 4);
    const Block expected = PsiN(Xor(h, Psi(Xor(m, PsiN(s, 12)))), 61);
    ASSERT_EQ(test::Hex(expected.data(), 32), test::Hex(got.data(), 32)) << seed;
  }
}

TEST(Gost34311Step, ControlSumCarriesAndWraps) {
  Block sum{}, m{};
  sum.fill(0xFF);
  m[0] = 1;
  kelm::gost34311::add_sum(sum.data(), m.data());  // 2^256 - 1 + 1 wraps to 0
  EXPECT_EQ(test::Hex(Bytes(32, 0)), test::Hex(sum.data(), 32));
  // Byte 0 is the lowest, so this adds 0x00010000 to 0xFFFF0000. The sum 0x100000000 clears bytes
  // 2 and 3 and sets byte 4 to 1.
  sum.fill(0);
  sum[3] = 0xFF;
  sum[2] = 0xFF;
  m.fill(0);
  m[2] = 0x01;
  kelm::gost34311::add_sum(sum.data(), m.data());  // carry across a 32-bit word boundary
  EXPECT_EQ(0x00, sum[2]);
  EXPECT_EQ(0x00, sum[3]);
  EXPECT_EQ(0x01, sum[4]);
}

}  // namespace
