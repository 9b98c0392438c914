// DSTU 8845 known answers, the self-test table, the alpha tables, and a comparison with a plain
// model of the generator (register shifted word by word, T computed byte by byte in GF(2^8)).
#include <gtest/gtest.h>

#include <cstring>

#include "common/kat.h"
#include "core/bytes.h"
#include "dstu_tables/round_tables.h"
#include "dstu8845/alpha.h"
#include "dstu8845/selftest.h"
#include "helpers.h"

namespace {

using namespace test8845;
using kelm::dstu::gf256_mul;

// Each block of dstu8845.txt runs as one test through the parameter. The fixture holds nothing, so
// every case builds its own states from the key and IV bytes.
class Dstu8845Kat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(Dstu8845Kat, Keystream) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  EXPECT_EQ("KEYSTREAM", v.text("mode"));
  const Bytes key = v.bytes("key");
  const Bytes iv = v.bytes("iv");
  const Bytes expected = v.bytes("keystream");
  // The word lists and the byte strings describe the same values.
  EXPECT_EQ(test::Hex(key), test::Hex(WordsToBytes(v.text("key_words"))));
  EXPECT_EQ(test::Hex(iv), test::Hex(WordsToBytes(v.text("iv_words"))));
  EXPECT_EQ(test::Hex(expected), test::Hex(WordsToBytes(v.text("keystream_words"))));
  // The declared size must match the byte count, since Make picks the state's key size from the
  // length (32 bytes give 256 bits). The size read back from the state below then ties all three
  // together.
  ASSERT_EQ(v.u32("key_bits"), key.size() * 8);

  State s = Make(key, iv);
  uint32_t bits = 0;
  ASSERT_EQ(1, DSTU8845GetStateParameters(s.get(), &bits, DSTU8845_PARAM_KEY_SIZE));
  EXPECT_EQ(v.u32("key_bits"), bits);
  EXPECT_EQ(test::Hex(expected), test::Hex(Keystream(s.get(), expected.size())));

  // Encrypting a message at an odd address, then decrypting it with the same call.
  const Bytes plain = test::RandomBytes(expected.size(), 8845);
  // One spare byte in front puts the message at buf.data() + 1, an odd address, so word-wise
  // access must cope with unaligned data.
  Bytes buf(plain.size() + 1, 0);
  std::memcpy(buf.data() + 1, plain.data(), plain.size());
  State e = Make(key, iv);
  ASSERT_EQ(1, DSTU8845EncryptData(buf.data() + 1, static_cast<uint32_t>(plain.size()), e.get()));
  for (size_t i = 0; i < plain.size(); ++i)
    ASSERT_EQ(plain[i] ^ expected[i], buf[i + 1]) << "byte " << i;
  // Decryption needs a fresh state: e has already moved past these keystream bytes and would apply
  // later ones.
  State d = Make(key, iv);
  ASSERT_EQ(1, DSTU8845EncryptData(buf.data() + 1, static_cast<uint32_t>(plain.size()), d.get()));
  EXPECT_EQ(test::Hex(plain), test::Hex(buf.data() + 1, plain.size()));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, Dstu8845Kat, ::testing::ValuesIn(test::LoadKat("dstu8845.txt")),
                         test::KatName());

TEST(Dstu8845SelfTest, Passes) { EXPECT_EQ(1, DSTU8845SelfTest()); }

// Every case of the built-in table appears, with the same keystream prefix, in tests/data.
TEST(Dstu8845SelfTest, TableMatchesTestData) {
  const auto blocks = test::LoadKat("dstu8845.txt");
  // Linear search by exact key and IV. No match gives an empty result, which the size assertion
  // below turns into a failure before 64 bytes are read from it.
  auto find = [&](const uint8_t* key, size_t key_len, const uint8_t* iv) -> Bytes {
    for (const auto& b : blocks)
      if (b.bytes("key") == Bytes(key, key + key_len) && b.bytes("iv") == Bytes(iv, iv + 32))
        return b.bytes("keystream");
    return {};
  };
  for (const auto& c : kelm::dstu8845::kSelfTestCases) {
    // Each table entry holds one IV with two keys, so both key sizes are looked up per entry.
    for (int wide = 0; wide < 2; ++wide) {
      const Bytes ks = wide ? find(c.key512, 64, c.iv) : find(c.key256, 32, c.iv);
      ASSERT_GE(ks.size(), 64u);
      const uint8_t* table = wide ? c.keystream512 : c.keystream256;
      EXPECT_EQ(test::Hex(ks.data(), 64), test::Hex(table, 64));
    }
  }
}

TEST(Dstu8845Alpha, TablesHoldTheirRowsAndInvertEachOther) {
  const uint8_t row[8] = {0x04, 0x00, 0x00, 0x5E, 0x12, 0x04, 0x3F, 0xD7};
  const uint8_t inverse_row[8] = {0x00, 0x00, 0x99, 0x8A, 0x01, 0xC6, 0xFC, 0x47};
  uint64_t w = 0, iw = 0;
  // Going from the last byte to the first leaves row[0] in the lowest byte: the first word becomes
  // 0xD73F04125E000004.
  for (int k = 7; k >= 0; --k) {
    w = (w << 8) | row[k];
    iw = (iw << 8) | inverse_row[k];
  }
  // Entry 1 is the row times one, so it must be the row itself; entry 0 must add nothing.
  EXPECT_EQ(w, kelm::dstu8845::DSTU8845AlphaTable.e[1]);
  EXPECT_EQ(iw, kelm::dstu8845::DSTU8845AlphaInverseTable.e[1]);
  EXPECT_EQ(0u, kelm::dstu8845::DSTU8845AlphaTable.e[0]);
  // alpha * (b alpha^7) = b alpha^8 = b * row, and alpha^-1 * b = b * alpha^-1.
  for (unsigned b = 0; b < 256; ++b) {
    uint64_t expect = 0, expect_inv = 0;
    for (unsigned k = 0; k < 8; ++k) {
      expect |= static_cast<uint64_t>(gf256_mul(static_cast<uint8_t>(b), row[k])) << (8 * k);
      expect_inv |= static_cast<uint64_t>(gf256_mul(static_cast<uint8_t>(b), inverse_row[k]))
                    << (8 * k);
    }
    // Only one byte of the input is set, the top one for multiplying and the lowest for dividing,
    // so the whole expected result is b times the row, with no shifted word mixed in.
    ASSERT_EQ(expect, kelm::dstu8845::mul_alpha(static_cast<uint64_t>(b) << 56));
    ASSERT_EQ(expect_inv, kelm::dstu8845::div_alpha(b));
  }
  // Random words fill all eight bytes, so here the shifted part and the table part are both at
  // work, and the two functions must cancel in either order.
  const Bytes r = test::RandomBytes(8 * 1000, 64);
  for (size_t i = 0; i < r.size(); i += 8) {
    const uint64_t x = kelm::load_le64(r.data() + i);
    ASSERT_EQ(x, kelm::dstu8845::div_alpha(kelm::dstu8845::mul_alpha(x)));
    ASSERT_EQ(x, kelm::dstu8845::mul_alpha(kelm::dstu8845::div_alpha(x)));
  }
}

// The generator as plainly as it can be written: S[0] = S0 .. S[15] = S15 shifted every step, T
// from the S-boxes and the MDS row v with no tables. Returns n keystream bytes.
Bytes ModelKeystream(const Bytes& key, const Bytes& iv, const DSTUSBoxSet& sb, size_t n) {
  static const uint8_t v[8] = {0x01, 0x01, 0x05, 0x01, 0x08, 0x06, 0x07, 0x04};
  // Output byte k sums, over the input bytes t, S-box t % 4 of byte t times v[(t - k) mod 8], so
  // each output byte uses the row rotated by one more place. For k = 1 and t = 0 the factor is
  // v[7] = 0x04.
  auto T = [&](uint64_t x) {
    uint64_t out = 0;
    for (unsigned k = 0; k < 8; ++k) {
      uint8_t acc = 0;
      for (unsigned t = 0; t < 8; ++t)
        acc ^= gf256_mul(sb.s[t % 4][(x >> (8 * t)) & 0xFF], v[(t + 8 - k) % 8]);
      out |= static_cast<uint64_t>(acc) << (8 * k);
    }
    return out;
  };
  // A 32-byte key fills only K[0] to K[3]; the first load below reads no further.
  uint64_t K[8], I[4], S[16];
  for (size_t i = 0; i < key.size() / 8; ++i) K[i] = kelm::load_le64(key.data() + 8 * i);
  for (int i = 0; i < 4; ++i) I[i] = kelm::load_le64(iv.data() + 8 * i);
  if (key.size() == 32) {
    const uint64_t load[16] = {K[3] ^ I[0], K[2], K[1] ^ I[1], K[0] ^ I[2], K[3], K[2] ^ I[3],
                               ~K[1], ~K[0], K[3], K[2], ~K[1], K[0], K[3], ~K[2], K[1], ~K[0]};
    std::memcpy(S, load, sizeof S);
  } else {
    const uint64_t load[16] = {K[7] ^ I[0], K[6], K[5], K[4] ^ I[1], K[3], K[2] ^ I[2],
                               K[1], ~K[0], K[4] ^ I[3], ~K[6], K[5], ~K[7], K[3], K[2],
                               ~K[1], K[0]};
    std::memcpy(S, load, sizeof S);
  }
  uint64_t r1 = 0, r2 = 0;
  auto step = [&](bool init) {
    // z is taken from the registers as they stand before the step; the addition wraps modulo 2^64.
    const uint64_t z = (S[15] + r1) ^ r2 ^ S[0];
    uint64_t s16 = kelm::dstu8845::mul_alpha(S[0]) ^ kelm::dstu8845::div_alpha(S[11]) ^ S[13];
    // z already contains S[0], so the second exclusive-or cancels it and only (S[15] + r1) ^ r2 is
    // fed back.
    if (init) s16 ^= z ^ S[0];
    // The new r1 needs the old r2, and the new r2 needs the old r1, so nr1 is held back until both
    // are computed. S[13] must also be read before the shift below.
    const uint64_t nr1 = r2 + S[13];
    r2 = T(r1);
    r1 = nr1;
    std::memmove(S, S + 1, 15 * sizeof S[0]);
    S[15] = s16;
    return z;
  };
  // 32 steps with feedback, then one without it whose output is dropped: the first keystream word
  // comes from step 34.
  for (int i = 0; i < 32; ++i) step(true);
  step(false);
  Bytes out;
  // Whole words are produced and the excess is cut off: for n = 389 the loop makes 49 words, 392
  // bytes, and the last 3 go.
  while (out.size() < n) {
    uint8_t b[8];
    kelm::store_le64(b, step(false));
    out.insert(out.end(), b, b + 8);
  }
  out.resize(n);
  return out;
}

TEST(Dstu8845Model, RandomKeysIvsAndSBoxes) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // Even rounds use a 256-bit key and odd rounds a 512-bit one, so both register loads are met
    // with the standard S-boxes (rounds 0 to 3) and with random ones.
    const size_t key_len = round % 2 ? 64 : 32;
    const Bytes key = test::RandomBytes(key_len, 100 + round);
    const Bytes iv = test::RandomBytes(32, 200 + round);
    DSTUSBoxSet sb = kelm::dstu::DSTUDefaultSBoxes;
    State s = Make(key, iv);
    if (round >= 4) {  // any bytes serve as S-boxes, permutations or not
      const Bytes r = test::RandomBytes(sizeof sb, 300 + round);
      std::memcpy(&sb, r.data(), sizeof sb);
      ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), &sb, DSTU8845_PARAM_SBOXES));
    }
    // Three full cycles of 16 words (384 bytes) plus 5 to 16 bytes, so most rounds end inside a
    // word.
    const size_t n = 16 * 8 * 3 + 5 + round;
    EXPECT_EQ(test::Hex(ModelKeystream(key, iv, sb, n)), test::Hex(Keystream(s.get(), n)));
  }
}

}  // namespace
