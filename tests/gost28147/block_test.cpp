// GOST 28147-89 S-box expansion and the block cipher: known answers and the structural edges.
#include <gtest/gtest.h>

#include <cstring>

#include "common/gost_sbox.h"
#include "common/kat.h"
#include "core/bytes.h"
#include "gost28147/block.h"
#include "gost28147/named_sboxes.h"
#include "gost28147/sbox.h"
#include "kelmbase/gost28147.h"

namespace {

using test::Bytes;

// Checks S-box expansion and the block cipher against hand-worked table entries, stored vectors
// and each other. A packed S-box of 64 bytes goes through Tables, and the result travels as the
// flat pointer &t.t[0][0] to the cipher routines. The block routines take that pointer with the
// raw key bytes, while the word routines and the interleaved cycles need the key loaded into words
// first, and the cycles also need a schedule. Each test builds its own tables and keys, so the
// order of the tests does not matter.
GOST28147SBoxTables Tables(const Bytes& packed) {
  GOST28147SBoxTables t{};
  GOST28147UncompressSBox(packed.data(), &t.t[0][0]);
  return t;
}

TEST(Gost28147SBox, ZeroSBoxSwapsHalves) {
  // With every table word 0, each round XORs 0 into a half whatever the key is, so the 32 rounds
  // leave nothing but the exchange of the halves.
  const Bytes zero(64, 0);
  const auto t = Tables(zero);
  for (int k = 0; k < 4; ++k)
    for (int v = 0; v < 256; ++v) ASSERT_EQ(0u, t.t[k][v]);
  uint8_t key[32];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i * 9 + 1);
  uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  GOST28147EncryptBlocks(block, key, &t.t[0][0]);
  const uint8_t swapped[8] = {5, 6, 7, 8, 1, 2, 3, 4};
  EXPECT_EQ(0, std::memcmp(block, swapped, 8));
  kelm::gost28147::decrypt_block(block, key, &t.t[0][0]);  // decryption also only exchanges
  const uint8_t original[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(0, std::memcmp(block, original, 8));
}

TEST(Gost28147SBox, TableRotations) {
  Bytes packed(64, 0);
  // Table k holds outputs already moved to byte k and rotated by 11, so bytes 0 and 48 must show
  // up in tables 0 and 3, and entry 0 of table 1 must stay 0.
  packed[0] = 0x01;   // node 0, input 0
  packed[48] = 0x01;  // node 6, input 0
  const auto t = Tables(packed);
  EXPECT_EQ(0x800u, t.t[0][0]);  // 1 rotated left by 11
  EXPECT_EQ(0x8u, t.t[3][0]);    // 1 at bit 24 rotated by 11: rotation 3
  EXPECT_EQ(0u, t.t[1][0]);
  // A high nibble lands in the upper half of the byte before rotation.
  packed[0] = 0x10;
  // The 1 now sits at bit 4, so the entry is 0x10 rotated by 11, 0x8000. The tables are expanded
  // again because t still holds the earlier S-box.
  EXPECT_EQ(kelm::rotl32(0x10u, 11), Tables(packed).t[0][0]);
}

class Gost28147Ecb : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(Gost28147Ecb, EncryptsThenDecrypts) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const std::string sbox = v.text("sbox");
  const Bytes packed = test::PackedSBox(sbox);
  const auto t = Tables(packed);
  const Bytes key = v.bytes("key");
  Bytes data = v.bytes("data");
  // Decryption vectors give the plaintext of `data`; the others its ciphertext.
  const bool decrypt_vector = v.has("plaintext");
  const Bytes expected = v.bytes(decrypt_vector ? "plaintext" : "ciphertext");
  // The loops below hand over 8 bytes at each offset, so a partial last block would be written
  // past the end of data.
  ASSERT_EQ(0u, data.size() % 8);
  for (size_t off = 0; off < data.size(); off += 8) {
    if (decrypt_vector)
      kelm::gost28147::decrypt_block(data.data() + off, key.data(), &t.t[0][0]);
    else
      GOST28147EncryptBlocks(data.data() + off, key.data(), &t.t[0][0]);
  }
  EXPECT_EQ(test::Hex(expected), test::Hex(data));
  // The opposite direction runs in place on the result and must give back the vector's input.
  for (size_t off = 0; off < data.size(); off += 8) {
    if (decrypt_vector)
      GOST28147EncryptBlocks(data.data() + off, key.data(), &t.t[0][0]);
    else
      kelm::gost28147::decrypt_block(data.data() + off, key.data(), &t.t[0][0]);
  }
  EXPECT_EQ(test::Hex(v.bytes("data")), test::Hex(data));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, Gost28147Ecb,
                         ::testing::ValuesIn(test::LoadKat("gost28147.txt", "name", "ecb_")),
                         test::KatName());

// A round XORs one half with a function of the other, so repeating it cancels it whatever the
// S-box holds.
TEST(Gost28147Block, DecryptInvertsEncryptForAnySBox) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    const Bytes packed = test::RandomBytes(64, seed);  // nodes need not be permutations
    const Bytes key = test::RandomBytes(32, seed + 1000);
    Bytes block = test::RandomBytes(8, seed + 2000);
    const Bytes original = block;
    const auto t = Tables(packed);
    GOST28147EncryptBlocks(block.data(), key.data(), &t.t[0][0]);
    kelm::gost28147::decrypt_block(block.data(), key.data(), &t.t[0][0]);
    ASSERT_EQ(test::Hex(original), test::Hex(block)) << seed;
  }
}

// The interleaved cycles on 4 and 8 lanes against the one-block routines.
template <int N, typename Cycle>
void CheckLanes(Cycle cycle) {
  // A failed ASSERT returns from this helper only, so the run for the other lane count still takes
  // place.
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    const auto t = Tables(test::RandomBytes(64, seed));
    const Bytes key = test::RandomBytes(32, seed + 3000);
    // One schedule word per round. The same cycle function serves both directions, and only the
    // order of the keys in the schedule differs.
    uint32_t k[8], ks_enc[32], ks_dec[32];
    kelm::gost28147::load_key(k, key.data());
    kelm::gost28147::encrypt_schedule(ks_enc, k);
    kelm::gost28147::decrypt_schedule(ks_dec, k);
    const Bytes words = test::RandomBytes(8 * N, seed + 4000);
    uint32_t n1[N], n2[N], e1[N], e2[N], d1[N], d2[N];
    // Lane i is the pair n1[i], n2[i], not 8 adjacent bytes: for N = 4, lane 1 comes from bytes
    // 4-7 and 20-23.
    std::memcpy(n1, words.data(), 4 * N);
    std::memcpy(n2, words.data() + 4 * N, 4 * N);
    std::memcpy(e1, n1, sizeof n1);
    std::memcpy(e2, n2, sizeof n2);
    cycle(e1, e2, ks_enc, &t.t[0][0]);
    std::memcpy(d1, n1, sizeof n1);
    std::memcpy(d2, n2, sizeof n2);
    cycle(d1, d2, ks_dec, &t.t[0][0]);
    for (int i = 0; i < N; ++i) {
      uint32_t a = n1[i], b = n2[i];
      // Works in place from the 8 key words without a schedule, so a wrong schedule shows up here
      // as well as a wrong cycle.
      kelm::gost28147::encrypt_words(a, b, k, &t.t[0][0]);
      ASSERT_EQ(a, e1[i]) << seed << " " << i;
      ASSERT_EQ(b, e2[i]) << seed << " " << i;
      a = n1[i];
      b = n2[i];
      kelm::gost28147::decrypt_words(a, b, k, &t.t[0][0]);
      ASSERT_EQ(a, d1[i]) << seed << " " << i;
      ASSERT_EQ(b, d2[i]) << seed << " " << i;
    }
  }
}

TEST(Gost28147Block, InterleavedLanesMatchOneAtATime) {
  // N cannot be deduced and must equal the lane count of the cycle, since it sizes the arrays the
  // cycle writes.
  CheckLanes<4>(kelm::gost28147::cycle_x4);
  CheckLanes<8>(kelm::gost28147::cycle_x8);
}

}  // namespace

namespace {

TEST(Gost28147SBox, NamedSBoxesMatchTheKnownAnswerFile) {
  // The packed member is a bare pointer that carries no length, hence the explicit 64 in the
  // comparison.
  const struct {
    const char* name;
    const uint8_t* packed;
  } named[] = {{"test3411", kelm::gost28147::kSBoxTest3411},
               {"cryptoproA", kelm::gost28147::kSBoxCryptoProA},
               {"cryptoproB", kelm::gost28147::kSBoxCryptoProB}};
  for (const auto& n : named)
    EXPECT_EQ(test::Hex(test::PackedSBox(n.name)), test::Hex(n.packed, 64)) << n.name;
}

}  // namespace
