// Round trips of GCM, CCM, KW and XTS at every size with pseudo-random lengths (including data and
// associated-data lengths of 1 .. block - 1 bytes, KW tails of exactly half a block and XTS
// partial last blocks), and a flipped bit in ciphertext, tag or associated data refused with the
// buffer left as the caller gave it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "core/bytes.h"
#include "dstu7624/gf2n.h"
#include "dstu7624/helpers.h"
#include "dstu7624/state.h"

namespace {

using test::Bytes;
using test::Hex;
using test::kAllSizes;

Bytes Key(uint32_t key_bits, uint64_t seed) { return test::RandomBytes(key_bits / 8, seed); }

// Bits are numbered from the top of byte 0, the order the modes use for partial bytes: bit 10 is
// byte 1 under the mask 0x80 >> 2 = 0x20. There is no range check, so callers reduce the position
// modulo the bit length first.
void FlipBit(Bytes& b, uint64_t bit) { b[bit / 8] ^= static_cast<uint8_t>(0x80u >> (bit % 8)); }

// Reads the tag the last call left in the state. The buffer is rounded up to whole bytes, so
// tag_bits has to match the tag length set in the state.
Bytes TagOf(DSTU7624State* s, uint32_t tag_bits) {
  Bytes t((tag_bits + 7) / 8);
  EXPECT_EQ(1, DSTU7624GetStateParameters(s, t.data(), DSTU7624_PARAM_TAG));
  return t;
}

// Lengths in bytes 1 .. f - 1, then a few pseudo-random ones up to four blocks.
std::vector<uint32_t> ByteLengths(uint32_t f, uint64_t seed) {
  std::vector<uint32_t> v;
  for (uint32_t n = 1; n < f; ++n) v.push_back(n);
  const Bytes r = test::RandomBytes(8, seed);
  // The remainder is at most 3f - 1, so these lengths lie in f .. 4f - 1. With f = 16, x = 200
  // gives 16 + 200 % 48 = 24 bytes.
  for (uint8_t x : r) v.push_back(f + x % (3 * f));
  v.push_back(f);
  return v;
}

// One state serves all the lengths of a size. The IV is set again before each call so that both
// directions start from the same one, whatever the previous call left behind.
TEST(Dstu7624Gcm, RoundTripsAndRejectsAFlippedBit) {
  uint64_t seed = 1;
  for (const auto& z : kAllSizes) {
    SCOPED_TRACE(z.block_bits);
    const uint32_t f = z.block_bits / 8;
    const Bytes key = Key(z.key_bits, seed++), iv = test::RandomBytes(f, seed++);
    auto st = test::MakeState(z.block_bits, z.key_bits, key, iv);
    DSTU7624State* s = st.get();
    test::SetU32(s, DSTU7624_PARAM_TAG_LENGTH, z.block_bits);
    const auto lengths = ByteLengths(f, seed++);
    for (size_t i = 0; i < lengths.size(); ++i) {
      // Bit lengths: mostly whole bytes, every third one a few bits short.
      const uint64_t m = 8ull * lengths[i] - (i % 3 == 2 ? i % 7 : 0);
      // Associated-data lengths run through the list backwards, so short data meets long
      // associated data. With f = 16, i = 0 pairs m = 8 with a = 128. Neither can reach zero,
      // because the shortest entry is 8 bits and at most 6 are taken off; pick % m and pick % a
      // below depend on that.
      const uint64_t a = 8ull * lengths[lengths.size() - 1 - i] - (i % 4 == 1 ? 3 : 0);
      SCOPED_TRACE(testing::Message() << "m=" << m << " a=" << a);
      // The plaintext is cut to m bits because the comparison after decryption covers whole bytes,
      // including the positions past m in the last one.
      const Bytes pt = test::Truncated(test::RandomBytes((m + 7) / 8, seed++), m);
      const Bytes ad = test::RandomBytes((a + 7) / 8, seed++);
      Bytes buf = pt;
      test::SetIv(s, iv);
      ASSERT_EQ(1, DSTU7624EncryptDataGCMMode(buf.data(), m, ad.data(), a, s));
      const Bytes ct = buf, tag = TagOf(s, z.block_bits);
      // Encryption leaves the computed tag in the state. It is read out above and handed back here
      // as the tag decryption must match.
      ASSERT_EQ(1, DSTU7624SetStateParameters(s, tag.data(), DSTU7624_PARAM_TAG));
      test::SetIv(s, iv);
      ASSERT_EQ(1, DSTU7624DecryptDataGCMMode(buf.data(), m, ad.data(), a, s));
      EXPECT_EQ(Hex(pt), Hex(buf));
      // One flipped bit in ciphertext, tag or associated data.
      const uint64_t pick = seed * 2654435761u;
      Bytes bad_ct = ct, bad_tag = tag, bad_ad = ad;
      // Reducing by the exact bit length keeps the flip inside the message: with m = 22 it falls
      // on bits 0 .. 21, never on the unused end of the last byte.
      FlipBit(bad_ct, pick % m);
      FlipBit(bad_tag, pick % z.block_bits);
      FlipBit(bad_ad, pick % a);
      for (int which = 0; which < 3; ++which) {
        Bytes data = which == 0 ? bad_ct : ct;
        const Bytes& exp_tag = which == 1 ? bad_tag : tag;
        const Bytes& assoc = which == 2 ? bad_ad : ad;
        // The expected tag is set for each case, since case 1 replaces it with the altered one and
        // case 2 needs the good one again. Exactly one of the three inputs is wrong each time.
        ASSERT_EQ(1, DSTU7624SetStateParameters(s, exp_tag.data(), DSTU7624_PARAM_TAG));
        test::SetIv(s, iv);
        EXPECT_EQ(0, DSTU7624DecryptDataGCMMode(data.data(), m, assoc.data(), a, s)) << which;
        EXPECT_EQ(Hex(which == 0 ? bad_ct : ct), Hex(data)) << which;
      }
      ASSERT_EQ(1, DSTU7624SetStateParameters(s, tag.data(), DSTU7624_PARAM_TAG));
    }
  }
}

TEST(Dstu7624Ccm, RoundTripsAndRejectsAFlippedBitLeavingTheBufferAsGiven) {
  uint64_t seed = 100;
  for (const auto& z : kAllSizes) {
    SCOPED_TRACE(z.block_bits);
    const uint32_t f = z.block_bits / 8;
    const Bytes key = Key(z.key_bits, seed++), iv = test::RandomBytes(f, seed++);
    auto st = test::MakeState(z.block_bits, z.key_bits, key, iv);
    DSTU7624State* s = st.get();
    const uint32_t tags[] = {64, 128, 256, 384, 512};
    const auto lengths = ByteLengths(f, seed++);
    for (size_t i = 0; i < lengths.size(); ++i) {
      uint32_t tag_bits = tags[i % 5];
      // A tag cannot be longer than a block here: at 128-bit blocks the entries 256, 384 and 512
      // all become 128.
      if (tag_bits > z.block_bits) tag_bits = z.block_bits;
      const uint32_t t = tag_bits / 8;
      const uint32_t n = lengths[i], a = i % 5 == 4 ? 0 : lengths[lengths.size() - 1 - i];
      // Two bytes are already enough for the length field, as ByteLengths stays below 4 * 64 = 256
      // bytes. One byte would do as well, but the field is varied only from 2 up.
      const uint32_t field = 2 + static_cast<uint32_t>(i % 7);  // 2 .. 8
      SCOPED_TRACE(testing::Message() << "n=" << n << " a=" << a << " L=" << field << " t=" << tag_bits);
      test::SetU32(s, DSTU7624_PARAM_TAG_LENGTH, tag_bits);
      const Bytes pt = test::RandomBytes(n, seed++), ad = test::RandomBytes(a, seed++);
      Bytes buf = pt;
      // CCM works on data and tag in one buffer: n bytes of data followed by t bytes that
      // encryption fills with the tag.
      buf.resize(n + t);
      test::SetIv(s, iv);
      ASSERT_EQ(1, DSTU7624EncryptDataCCMMode(buf.data(), n, n + t, ad.data(), a, field, s));
      const Bytes ct = buf;
      test::SetIv(s, iv);
      ASSERT_EQ(1, DSTU7624DecryptDataCCMMode(buf.data(), n + t, ad.data(), a, field, s));
      EXPECT_EQ(Hex(pt), Hex(Bytes(buf.begin(), buf.begin() + n)));
      const uint64_t pick = seed * 2654435761u;
      // Every fifth round has no associated data. The third case is then dropped, since there is
      // no bit to flip and pick % 0 would be undefined.
      const int cases = a > 0 ? 3 : 2;
      for (int which = 0; which < cases; ++which) {
        Bytes data = ct, assoc = ad;
        if (which == 0) FlipBit(data, pick % (8ull * n));
        // Moves the flip into the tag part behind the data: with n = 3 and t = 8 it falls on bits
        // 24 .. 87.
        if (which == 1) FlipBit(data, 8ull * n + pick % (8ull * t));
        if (which == 2) FlipBit(assoc, pick % (8ull * a));
        const Bytes given = data;
        test::SetIv(s, iv);
        EXPECT_EQ(0, DSTU7624DecryptDataCCMMode(data.data(), n + t, assoc.data(), a, field, s)) << which;
        EXPECT_EQ(Hex(given), Hex(data)) << which;
      }
    }
  }
}

TEST(Dstu7624Ccm, FailedCheckLeavesTheSameStateAsAGoodOne) {
  // The IV below is 32 bytes, so the entry chosen here has to be one with a 256-bit block.
  const auto z = kAllSizes[2];
  const Bytes key = Key(z.key_bits, 7), iv = test::RandomBytes(32, 8);
  auto st = test::MakeState(z.block_bits, z.key_bits, key, iv);
  DSTU7624State* s = st.get();
  test::SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 128);
  Bytes buf = test::RandomBytes(45 + 16, 9);
  ASSERT_EQ(1, DSTU7624EncryptDataCCMMode(buf.data(), 45, 61, nullptr, 0, 4, s));
  test::SetIv(s, iv);
  Bytes good = buf;
  ASSERT_EQ(1, DSTU7624DecryptDataCCMMode(good.data(), 61, nullptr, 0, 4, s));
  const Bytes after_good = test::Snapshot(s);
  test::SetIv(s, iv);
  // Corrupt only the data so the computed tag differs; the image must differ only in the tag.
  Bytes bad = buf;
  // Byte 3 lies within the 45 data bytes, so the 16 tag bytes at the end stay as they were.
  bad[3] ^= 1;
  ASSERT_EQ(0, DSTU7624DecryptDataCCMMode(bad.data(), 61, nullptr, 0, 4, s));
  Bytes after_bad = test::Snapshot(s);
  uint8_t tag_good[16], tag_bad[16];
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, tag_bad, DSTU7624_PARAM_TAG));
  EXPECT_EQ(after_good.size(), after_bad.size());
  // Restore the good tag into a copy and compare the whole image.
  auto other = test::MakeState(z.block_bits, z.key_bits, key);
  // The state now holds the tag of the failed call, so the good one is recovered by loading the
  // earlier image into a second state.
  ASSERT_EQ(1, DSTU7624SetStateParameters(other.get(), after_good.data(), DSTU7624_PARAM_IMAGE));
  ASSERT_EQ(1, DSTU7624GetStateParameters(other.get(), tag_good, DSTU7624_PARAM_TAG));
  // Equal tags would mean the corrupted byte never influenced the computation, and the comparison
  // below would prove nothing.
  EXPECT_NE(0, std::memcmp(tag_good, tag_bad, 16));
  // Every byte outside the computed tag is the same: register, position, saved keystream block.
  const size_t tag_at = offsetof(DSTU7624State, tag), tag_end = tag_at + sizeof(DSTU7624State::tag);
  // Uses structure offsets as image positions, which holds only while the image has the layout of
  // DSTU7624State from its first byte.
  for (size_t i = 0; i < after_good.size(); ++i) {
    if (i >= tag_at && i < tag_end) continue;
    ASSERT_EQ(after_good[i], after_bad[i]) << "image byte " << i;
  }
}

TEST(Dstu7624Kw, RoundTripsAtRandomLengthsAndRestoresATamperedInput) {
  uint64_t seed = 200;
  for (const auto& z : kAllSizes) {
    SCOPED_TRACE(z.block_bits);
    const uint32_t b = z.block_bits;
    auto st = test::MakeState(b, z.key_bits, Key(z.key_bits, seed++));
    DSTU7624State* s = st.get();
    std::vector<uint64_t> lengths = {1, 7, 8, b / 2 - 1, b / 2, b / 2 + 1, b - 1, b, b + b / 2, 2 * b + b / 2,
                                     3 * b, 2 * b + 5};
    for (uint8_t x : test::RandomBytes(10, seed++)) lengths.push_back(1 + x * 3);
    for (const uint64_t len : lengths) {
      SCOPED_TRACE(len);
      const uint64_t g = len % b;
      // Works out the expected size independently of the library: c padding blocks plus one
      // further block. For b = 128, 40 bits give 40 + 64 < 128, so c = 1 and 256 bits; 100 bits
      // give c = 2 and 384; 256 bits need no padding and give 384.
      const uint64_t c = g == 0 ? 0 : (g + b / 2 < b ? 1 : 2);
      const uint64_t wrapped = len - g + (c + 1) * b;
      const Bytes pt = test::Truncated(test::RandomBytes((len + 7) / 8, seed++), len);
      Bytes buf = pt;
      buf.resize(wrapped / 8);
      // The buffer holds just the wrapped size, so a request one block larger has to be refused
      // from the lengths alone. It must also leave the plaintext alone, because the next call
      // wraps the same buffer.
      EXPECT_EQ(0, DSTU7624EncryptDataKWMode(buf.data(), len, wrapped + b, s));
      ASSERT_EQ(1, DSTU7624EncryptDataKWMode(buf.data(), len, wrapped, s));
      const Bytes w = buf;
      uint64_t result = 0;
      // Padding is stripped only if wrapping added some. For whole blocks the flag has to be 0, or
      // the end of the data itself would be read as padding.
      ASSERT_EQ(1, DSTU7624DecryptDataKWMode(buf.data(), wrapped, g != 0, &result, s));
      EXPECT_EQ(len, result);
      EXPECT_EQ(Hex(pt), Hex(test::Truncated(buf, len)));
      Bytes bad = w;
      FlipBit(bad, (seed * 2654435761u) % wrapped);
      const Bytes given = bad;
      // A marker value: a failed check block must not write the result at all, unlike failed
      // unpadding, which does.
      result = 12345;
      EXPECT_EQ(0, DSTU7624DecryptDataKWMode(bad.data(), wrapped, g != 0, &result, s));
      EXPECT_EQ(Hex(given), Hex(bad));
      EXPECT_EQ(12345u, result);
    }
  }
}

TEST(Dstu7624Kw, HalfBlockTailTakesTwoPaddingBlocks) {
  // 100 bits on 128-bit blocks: tail 100 bits, 100 + 64 >= 128, so two padding blocks.
  auto st = test::MakeState(128, 128, Key(128, 5));
  Bytes buf(48);
  EXPECT_EQ(0, DSTU7624EncryptDataKWMode(buf.data(), 100, 256, st.get()));
  ASSERT_EQ(1, DSTU7624EncryptDataKWMode(buf.data(), 100, 384, st.get()));
  uint64_t result = 0;
  ASSERT_EQ(1, DSTU7624DecryptDataKWMode(buf.data(), 384, 1, &result, st.get()));
  EXPECT_EQ(100u, result);
  // 40 bits: one padding block.
  Bytes small(32);
  ASSERT_EQ(1, DSTU7624EncryptDataKWMode(small.data(), 40, 256, st.get()));
  // A tail of exactly half a block: the 1 bit is the first bit of the second padding block.
  Bytes half = test::RandomBytes(48, 6);
  const Bytes data(half.begin(), half.begin() + 8);
  ASSERT_EQ(1, DSTU7624EncryptDataKWMode(half.data(), 64, 384, st.get()));
  ASSERT_EQ(1, DSTU7624DecryptDataKWMode(half.data(), 384, 0, &result, st.get()));
  // Unwrapping with flag 0 keeps the padding, so its layout is visible: 8 data bytes, the value 64
  // as a little-endian 8-byte word (the data length in bits), then 0x80 and 15 zero bytes, 32 in
  // all.
  EXPECT_EQ(Hex(data) + "4000000000000000" + "80" + std::string(30, '0'),
            Hex(Bytes(half.begin(), half.begin() + 32)));
  // The 256 padded bits are wrapped again as plain data. Being whole blocks they get no new
  // padding, so unwrapping with flag 1 strips the earlier padding and reports 64.
  ASSERT_EQ(1, DSTU7624EncryptDataKWMode(half.data(), 256, 384, st.get()));
  ASSERT_EQ(1, DSTU7624DecryptDataKWMode(half.data(), 384, 1, &result, st.get()));
  EXPECT_EQ(64u, result);
}

TEST(Dstu7624Kw, UnpadOfUnpaddedDataUsuallyFails) {
  auto st = test::MakeState(256, 256, Key(256, 11));
  Bytes buf = test::RandomBytes(96, 12);
  buf[63] = 0;  // last data byte zero: its last 1 bit lies earlier
  ASSERT_EQ(1, DSTU7624EncryptDataKWMode(buf.data(), 512, 768, st.get()));
  uint64_t result = 0;
  EXPECT_EQ(0, DSTU7624DecryptDataKWMode(buf.data(), 768, 1, &result, st.get()));
  // The check block was good and only the unpadding failed, so the call returns 0 yet still
  // reports the full unwrapped length, 768 - 256 = 512.
  EXPECT_EQ(512u, result);
}

TEST(Dstu7624Xts, PartialLastBlocksRoundTripAtEverySize) {
  uint64_t seed = 300;
  for (const auto& z : kAllSizes) {
    SCOPED_TRACE(z.block_bits);
    const uint32_t b = z.block_bits;
    const Bytes iv = test::RandomBytes(b / 8, seed++);
    auto st = test::MakeState(b, z.key_bits, Key(z.key_bits, seed++), iv);
    DSTU7624State* s = st.get();
    const uint64_t bb = b;
    // Starts at one full block because XTS refuses anything shorter. The others leave tails from a
    // single bit to one bit below a block.
    for (const uint64_t len : {bb, bb + 1, bb + 8, 2 * bb - 1, 2 * bb, 2 * bb + 13, 3 * bb + 64, 4 * bb - 3}) {
      SCOPED_TRACE(len);
      const Bytes pt = test::Truncated(test::RandomBytes((len + 7) / 8, seed++), len);
      Bytes buf = pt;
      test::SetIv(s, iv);
      ASSERT_EQ(1, DSTU7624EncryptDataXTSMode(buf.data(), len, s));
      EXPECT_NE(Hex(pt), Hex(buf));
      // Without this the decryption would start from the tweak the encryption ended on.
      test::SetIv(s, iv);
      ASSERT_EQ(1, DSTU7624DecryptDataXTSMode(buf.data(), len, s));
      EXPECT_EQ(Hex(pt), Hex(buf));
    }
  }
}

TEST(Dstu7624Xts, OneBlockIsTweakedEcbAndOneMoreBitSteals) {
  const Bytes key = Key(128, 20), iv = test::RandomBytes(16, 21), pt = test::RandomBytes(17, 22);
  auto ecb = test::MakeState(128, 128, key);
  // T = E(IV) * x.
  Bytes t = iv;
  ASSERT_EQ(1, DSTU7624EncryptDataECBMode(t.data(), 1, ecb.get()));
  uint64_t w[2] = {kelm::load_le64(t.data()), kelm::load_le64(t.data() + 8)};
  kelm::dstu7624::DSTU7624GFMulX(w, 2);
  kelm::store_le64(t.data(), w[0]);
  kelm::store_le64(t.data() + 8, w[1]);
  // Builds the expected block by hand from ECB: XOR with the tweak, encrypt, XOR with the same
  // tweak.
  Bytes expect(pt.begin(), pt.begin() + 16);
  for (int i = 0; i < 16; ++i) expect[i] ^= t[i];
  ASSERT_EQ(1, DSTU7624EncryptDataECBMode(expect.data(), 1, ecb.get()));
  for (int i = 0; i < 16; ++i) expect[i] ^= t[i];
  auto st = test::MakeState(128, 128, key, iv);
  Bytes one(pt.begin(), pt.begin() + 16);
  ASSERT_EQ(1, DSTU7624EncryptDataXTSMode(one.data(), 128, st.get()));
  EXPECT_EQ(Hex(expect), Hex(one));
  // One block and one bit: the 1-bit tail takes the first bit of the first ciphertext block.
  test::SetIv(st.get(), iv);
  Bytes two = pt;
  ASSERT_EQ(1, DSTU7624EncryptDataXTSMode(two.data(), 129, st.get()));
  // Comparing the whole byte also requires its other seven bits to be zero: if expect[0] is 0xC5,
  // two[16] must be 0x80.
  EXPECT_EQ(expect[0] & 0x80, two[16]);
  EXPECT_NE(Hex(expect), Hex(Bytes(two.begin(), two.begin() + 16)));
}

TEST(Dstu7624Xts, ASecondCallContinuesFromTheLastTweak) {
  const Bytes key = Key(256, 30), iv = test::RandomBytes(32, 31), pt = test::RandomBytes(64, 32);
  auto a = test::MakeState(256, 256, key, iv);
  Bytes first = pt, second = pt;
  ASSERT_EQ(1, DSTU7624EncryptDataXTSMode(first.data(), 512, a.get()));
  ASSERT_EQ(1, DSTU7624EncryptDataXTSMode(second.data(), 512, a.get()));
  // The IV is not set between the calls, so equal ciphertexts would mean that the second one had
  // started over.
  EXPECT_NE(Hex(first), Hex(second));
}

}  // namespace
