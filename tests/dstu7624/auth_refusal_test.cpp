// Refusals: every function of the authentication modes, XTS and KW refuses a state that lacks a
// parameter it needs, and arguments out of range, returning 0 with the state and the buffer
// unchanged; plus the tag-length and empty-message rules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <string>

#include "dstu7624/helpers.h"
#include "dstu7624/state.h"

namespace {

using test::Bytes;
using test::Hex;

// States built up one parameter at a time; a function needing level n refuses below it.
enum Level { kFresh, kBlock, kKeySize, kKey, kIv, kTagLength, kExpectedTag };

test::StatePtr StateAt(Level level, uint32_t block_bits = 256) {
  test::StatePtr s(DSTU7624AcquireState());
  const Bytes key = test::RandomBytes(block_bits / 8, 1), iv = test::RandomBytes(block_bits / 8, 2);
  if (level >= kBlock) test::SetU32(s.get(), DSTU7624_PARAM_BLOCK_SIZE, block_bits);
  if (level >= kKeySize) test::SetU32(s.get(), DSTU7624_PARAM_KEY_SIZE, block_bits);
  if (level >= kKey) {
    EXPECT_EQ(1, DSTU7624SetStateParameters(s.get(), key.data(), DSTU7624_PARAM_KEY));
  }
  if (level >= kIv) test::SetIv(s.get(), iv);
  if (level >= kTagLength) test::SetU32(s.get(), DSTU7624_PARAM_TAG_LENGTH, 128);
  if (level >= kExpectedTag) {
    EXPECT_EQ(1, DSTU7624SetStateParameters(s.get(), iv.data(), DSTU7624_PARAM_TAG));
  }
  return s;
}

using Call = std::function<int32_t(DSTU7624State*, uint8_t*)>;
struct Case {
  std::string name;
  Level needs;
  Call call;
  std::function<void(DSTU7624State*)> setup = nullptr;  // run before the snapshot
};

uint64_t g_result = 0;
const Bytes kAd = test::RandomBytes(40, 3);

// Valid calls on a 256-bit block; the buffer has room for 4 blocks.
std::vector<Case> Calls() {
  return {
      {"GetDataCMAC", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624GetDataCMAC(d, 300, s); }},
      {"CheckDataCMAC", kExpectedTag, [](DSTU7624State* s, uint8_t* d) { return DSTU7624CheckDataCMAC(d, 300, s); }},
      {"GetDataGMAC", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624GetDataGMAC(d, 300, s); }},
      {"CheckDataGMAC", kExpectedTag, [](DSTU7624State* s, uint8_t* d) { return DSTU7624CheckDataGMAC(d, 300, s); }},
      {"EncryptDataGCMMode", kIv,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataGCMMode(d, 300, kAd.data(), 100, s); }},
      {"EncryptDataGCMMode/ad only", kKey,
       [](DSTU7624State* s, uint8_t*) { return DSTU7624EncryptDataGCMMode(nullptr, 0, kAd.data(), 100, s); }},
      {"DecryptDataGCMMode", kExpectedTag,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataGCMMode(d, 300, kAd.data(), 100, s); }},
      {"EncryptDataCCMMode", kTagLength,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 40, 56, kAd.data(), 20, 4, s); }},
      {"DecryptDataCCMMode", kTagLength,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataCCMMode(d, 56, kAd.data(), 20, 4, s); }},
      {"EncryptDataXTSMode", kIv, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataXTSMode(d, 300, s); }},
      {"DecryptDataXTSMode", kIv, [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataXTSMode(d, 300, s); }},
      {"EncryptDataKWMode", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataKWMode(d, 300, 768, s); }},
      {"DecryptDataKWMode", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataKWMode(d, 768, 1, &g_result, s); }},
  };
}

void ExpectRefusedUnchanged(DSTU7624State* s, const Call& call) {
  Bytes buf = test::RandomBytes(128, 9);
  const Bytes before_buf = buf, before = test::Snapshot(s);
  EXPECT_EQ(0, call(s, buf.data()));
  EXPECT_TRUE(before == test::Snapshot(s)) << "state changed";
  EXPECT_EQ(Hex(before_buf), Hex(buf));
}

TEST(Dstu7624AuthRefusals, MissingParameters) {
  for (const Case& c : Calls()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, c.call(nullptr, test::RandomBytes(128, 4).data()));
    for (int level = kFresh; level < c.needs; ++level) {
      SCOPED_TRACE(level);
      auto s = StateAt(static_cast<Level>(level));
      ExpectRefusedUnchanged(s.get(), c.call);
    }
  }
}

TEST(Dstu7624AuthRefusals, ValidCallsSucceedAtTheirLevel) {
  // The same calls go through once the parameters are there (KW unwrap of random data fails its
  // check block, so it is wrapped first).
  for (const Case& c : Calls()) {
    SCOPED_TRACE(c.name);
    auto s = StateAt(kExpectedTag);
    Bytes buf = test::RandomBytes(128, 9);
    if (c.name == "DecryptDataKWMode") {
      ASSERT_EQ(1, DSTU7624EncryptDataKWMode(buf.data(), 300, 768, s.get()));
    }
    if (c.name.rfind("Check", 0) == 0 || c.name == "DecryptDataGCMMode") {
      // Make the expected tag the right one.
      auto t = StateAt(kExpectedTag);
      Bytes copy = buf;
      if (c.name == "DecryptDataGCMMode") {
        ASSERT_EQ(1, DSTU7624EncryptDataGCMMode(copy.data(), 300, kAd.data(), 100, t.get()));
        buf = copy;
      } else if (c.name == "CheckDataCMAC") {
        ASSERT_EQ(1, DSTU7624GetDataCMAC(buf.data(), 300, t.get()));
      } else {
        ASSERT_EQ(1, DSTU7624GetDataGMAC(buf.data(), 300, t.get()));
      }
      uint8_t tag[16];
      ASSERT_EQ(1, DSTU7624GetStateParameters(t.get(), tag, DSTU7624_PARAM_TAG));
      ASSERT_EQ(1, DSTU7624SetStateParameters(s.get(), tag, DSTU7624_PARAM_TAG));
    }
    if (c.name == "DecryptDataCCMMode") {
      auto t = StateAt(kExpectedTag);
      ASSERT_EQ(1, DSTU7624EncryptDataCCMMode(buf.data(), 40, 56, kAd.data(), 20, 4, t.get()));
    }
    EXPECT_EQ(1, c.call(s.get(), buf.data()));
  }
}

TEST(Dstu7624AuthRefusals, EveryCallNeedsTheRoutinesFlag) {
  // A state holding key, IV, tag length and expected tag but not the routines flag: every call
  // refuses, although the chosen routines are still in the record.
  for (const Case& c : Calls()) {
    SCOPED_TRACE(c.name);
    auto s = StateAt(kExpectedTag);
    s->flags &= ~kelm::dstu7624::kFlagRoutines;
    ExpectRefusedUnchanged(s.get(), c.call);
  }
}

TEST(Dstu7624AuthRefusals, ArgumentsOutOfRange) {
  const uint64_t huge = 8ull << 31;  // 2^31 bytes
  const std::vector<Case> cases = {
      {"CMAC null data", kKey, [](DSTU7624State* s, uint8_t*) { return DSTU7624GetDataCMAC(nullptr, 8, s); }},
      {"CMAC 2^31 bytes", kKey, [huge](DSTU7624State* s, uint8_t* d) { return DSTU7624GetDataCMAC(d, huge, s); }},
      {"GMAC 2^31 bytes", kKey, [huge](DSTU7624State* s, uint8_t* d) { return DSTU7624GetDataGMAC(d, huge, s); }},
      {"GCM both empty", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataGCMMode(d, 0, d, 0, s); }},
      {"GCM 2^31 bytes", kKey,
       [huge](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataGCMMode(d, huge, d, 8, s); }},
      {"GCM ad 2^31 bytes", kKey,
       [huge](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataGCMMode(d, 8, d, huge, s); }},
      {"GCM null ad", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataGCMMode(d, 8, nullptr, 8, s); }},
      {"GCM decrypt both empty", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataGCMMode(d, 0, d, 0, s); }},
      {"GCM decrypt tag length 0", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataGCMMode(d, 64, d, 0, s); },
       [](DSTU7624State* s) { test::SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 0); }},
      {"CCM L = 0", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 40, 56, d, 0, 0, s); }},
      {"CCM L = 17", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 40, 56, d, 0, 17, s); }},
      {"CCM buffer short", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 40, 55, d, 0, 4, s); }},
      {"CCM buffer long", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 40, 57, d, 0, 4, s); }},
      {"CCM 2^31 bytes", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 0x7FFFFFF8u, 0x80000008u, d, 0, 8, s); }},
      {"CCM ad 2^31 bytes", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 40, 56, d, 0x80000000u, 8, s); }},
      {"CCM L = 1, 256 bytes", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 256, 272, d, 0, 1, s); }},
      {"CCM decrypt shorter than the tag", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataCCMMode(d, 15, d, 0, 4, s); }},
      {"CCM decrypt L = 0", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataCCMMode(d, 56, d, 0, 0, s); }},
      {"CCM tag length 100", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataCCMMode(d, 40, 53, d, 0, 4, s); },
       [](DSTU7624State* s) { test::SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 100); }},
      {"XTS below a block", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataXTSMode(d, 255, s); }},
      {"XTS decrypt below a block", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataXTSMode(d, 1, s); }},
      {"XTS 2^31 bytes", kKey, [huge](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataXTSMode(d, huge, s); }},
      {"KW empty", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataKWMode(d, 0, 256, s); }},
      {"KW buffer short", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataKWMode(d, 300, 512, s); }},
      {"KW buffer long", kKey, [](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataKWMode(d, 512, 1024, s); }},
      {"KW 2^31 bytes", kKey,
       [huge](DSTU7624State* s, uint8_t* d) { return DSTU7624EncryptDataKWMode(d, huge, huge + 256, s); }},
      {"KW unwrap one block", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataKWMode(d, 256, 0, &g_result, s); }},
      {"KW unwrap partial block", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataKWMode(d, 520, 0, &g_result, s); }},
      {"KW unwrap empty", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataKWMode(d, 0, 0, &g_result, s); }},
      {"KW unwrap null result", kKey,
       [](DSTU7624State* s, uint8_t* d) { return DSTU7624DecryptDataKWMode(d, 512, 0, nullptr, s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = StateAt(kExpectedTag);
    if (c.setup) c.setup(s.get());
    g_result = 77;
    ExpectRefusedUnchanged(s.get(), c.call);
    EXPECT_EQ(77u, g_result);
  }
}

TEST(Dstu7624AuthRefusals, CcmLengthFieldLimits) {
  // L below the block bytes: 15 accepted and 16 refused on 128-bit blocks, 16 accepted on 256.
  for (const auto& [block_bits, field, ok] : {std::tuple{128u, 15u, 1}, {128u, 16u, 0}, {256u, 16u, 1}, {512u, 16u, 1}}) {
    auto s = StateAt(kTagLength, block_bits);
    Bytes buf(56);
    EXPECT_EQ(ok, DSTU7624EncryptDataCCMMode(buf.data(), 40, 56, nullptr, 0, field, s.get())) << block_bits << "/" << field;
  }
  // With L = 2 a 65536-byte message does not fit the length field; 65535 bytes do.
  auto s = StateAt(kTagLength, 128);
  Bytes big(65536 + 16);
  EXPECT_EQ(0, DSTU7624EncryptDataCCMMode(big.data(), 65536, 65552, nullptr, 0, 2, s.get()));
  EXPECT_EQ(1, DSTU7624EncryptDataCCMMode(big.data(), 65535, 65551, nullptr, 0, 2, s.get()));
}

TEST(Dstu7624AuthRefusals, EmptyMessagesAndTagLengths) {
  auto s = StateAt(kKey, 128);
  uint8_t d[64] = {};
  // CMAC of nothing is refused after marking the tag absent.
  ASSERT_EQ(1, DSTU7624GetDataCMAC(d, 8, s.get()));
  test::SetU32(s.get(), DSTU7624_PARAM_TAG_LENGTH, 128);
  uint8_t tag[16];
  ASSERT_EQ(1, DSTU7624GetStateParameters(s.get(), tag, DSTU7624_PARAM_TAG));
  EXPECT_EQ(0, DSTU7624GetDataCMAC(d, 0, s.get()));
  EXPECT_EQ(0, DSTU7624GetStateParameters(s.get(), tag, DSTU7624_PARAM_TAG));
  // GMAC of nothing is E(0).
  ASSERT_EQ(1, DSTU7624GetDataGMAC(nullptr, 0, s.get()));
  ASSERT_EQ(1, DSTU7624GetStateParameters(s.get(), tag, DSTU7624_PARAM_TAG));
  uint8_t zero[16] = {};
  ASSERT_EQ(1, DSTU7624EncryptDataECBMode(zero, 1, s.get()));
  EXPECT_EQ(Hex(zero, 16), Hex(tag, 16));
  // A GMAC check with tag length 0 fails; CMAC checks accept only 64, 128, 256, 384, 512.
  test::SetU32(s.get(), DSTU7624_PARAM_TAG_LENGTH, 0);
  ASSERT_EQ(1, DSTU7624SetStateParameters(s.get(), tag, DSTU7624_PARAM_TAG));
  EXPECT_EQ(0, DSTU7624CheckDataGMAC(d, 64, s.get()));
  ASSERT_EQ(1, DSTU7624GetDataCMAC(d, 64, s.get()));
  const uint32_t bits96 = 96;
  EXPECT_EQ(0, DSTU7624SetStateParameters(s.get(), &bits96, DSTU7624_PARAM_TAG_LENGTH));
  test::SetU32(s.get(), DSTU7624_PARAM_TAG_LENGTH, 128);
  ASSERT_EQ(1, DSTU7624GetStateParameters(s.get(), tag, DSTU7624_PARAM_TAG));
  // A 96-bit CMAC check fails even when the first 96 bits match (set while no tag is present).
  ASSERT_EQ(1, DSTU7624GetDataGMAC(d, 64, s.get()));
  test::SetU32(s.get(), DSTU7624_PARAM_TAG_LENGTH, 96);
  ASSERT_EQ(1, DSTU7624SetStateParameters(s.get(), tag, DSTU7624_PARAM_TAG));
  EXPECT_EQ(0, DSTU7624CheckDataCMAC(d, 64, s.get()));
  // A 100-bit GMAC tag compares 13 bytes, the last masked to its top 4 bits on the computed side.
  ASSERT_EQ(1, DSTU7624GetDataGMAC(d, 64, s.get()));
  test::SetU32(s.get(), DSTU7624_PARAM_TAG_LENGTH, 100);
  uint8_t t100[13];
  ASSERT_EQ(1, DSTU7624GetStateParameters(s.get(), t100, DSTU7624_PARAM_TAG));
  EXPECT_EQ(0, t100[12] & 0x0F);
  ASSERT_EQ(1, DSTU7624SetStateParameters(s.get(), t100, DSTU7624_PARAM_TAG));
  EXPECT_EQ(1, DSTU7624CheckDataGMAC(d, 64, s.get()));
  t100[12] |= 0x01;
  ASSERT_EQ(1, DSTU7624SetStateParameters(s.get(), t100, DSTU7624_PARAM_TAG));
  EXPECT_EQ(0, DSTU7624CheckDataGMAC(d, 64, s.get()));
}

// The refusals that do change the state or the buffer, as the README lists them.
TEST(Dstu7624AuthRefusals, RefusalsThatChangeTheState) {
  // A CMAC check under a tag length CMAC does not take computes the tag first and keeps it.
  auto s = StateAt(kExpectedTag, 128);
  const Bytes msg = test::RandomBytes(40, 5);
  test::SetU32(s.get(), DSTU7624_PARAM_TAG_LENGTH, 96);
  EXPECT_EQ(0, DSTU7624CheckDataCMAC(msg.data(), 8 * msg.size(), s.get()));
  uint8_t kept[12], cmac[16];
  ASSERT_EQ(1, DSTU7624GetStateParameters(s.get(), kept, DSTU7624_PARAM_TAG));
  auto fresh = StateAt(kTagLength, 128);
  ASSERT_EQ(1, DSTU7624GetDataCMAC(msg.data(), 8 * msg.size(), fresh.get()));
  ASSERT_EQ(1, DSTU7624GetStateParameters(fresh.get(), cmac, DSTU7624_PARAM_TAG));
  EXPECT_EQ(Hex(cmac, 12), Hex(kept, 12));
  // CBC unpadding of an all-zero last block: 0, with the data decrypted and the full length.
  auto cbc = StateAt(kIv, 128);
  Bytes data(32, 0), plain = data;
  ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(data.data(), 256, 256, cbc.get()));
  test::SetIv(cbc.get(), test::RandomBytes(16, 2));  // the IV StateAt set
  uint64_t result = 0;
  EXPECT_EQ(0, DSTU7624DecryptDataCBCMode(data.data(), 256, 1, &result, cbc.get()));
  EXPECT_EQ(256u, result);
  EXPECT_EQ(Hex(plain), Hex(data));
}

TEST(Dstu7624AuthRefusals, RestoredImageWithoutRoutinesIsRefused) {
  // An image holding block size and key flag but no routines flag is refused whole, so no mode
  // of this family can reach a routine that was not chosen.
  auto s = StateAt(kIv);
  Bytes image = test::Snapshot(s.get());
  uint32_t flags;
  std::memcpy(&flags, image.data(), 4);
  flags &= ~0x04u;
  std::memcpy(image.data(), &flags, 4);
  auto t = StateAt(kBlock);
  const Bytes before = test::Snapshot(t.get());
  EXPECT_EQ(0, DSTU7624SetStateParameters(t.get(), image.data(), DSTU7624_PARAM_IMAGE));
  EXPECT_EQ(Hex(before), Hex(test::Snapshot(t.get())));
  Bytes buf(128);
  EXPECT_EQ(0, DSTU7624EncryptDataXTSMode(buf.data(), 256, t.get()));
  EXPECT_EQ(0, DSTU7624GetDataCMAC(buf.data(), 256, t.get()));
}

}  // namespace
