// DSTU7624SelfTest passes, each case family passes on its own, and every case of the embedded
// table (and the key-schedule round keys) is found with the same values in tests/data.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/kat.h"
#include "dstu7624/selftest.h"
#include "kelmbase/dstu7624.h"

namespace {

using namespace kelm::dstu7624;
using test::Bytes;
using test::Hex;

// Indexed by the numeric value of a case's mode, so the order must follow that enumeration; the
// test functions below are listed in the same order.
const char* const kModeNames[kModeCount] = {"ECB", "CTR", "CFB", "CMAC", "CBC", "OFB",
                                             "GCM", "GMAC", "CCM", "XTS", "KW"};

// The cast to unsigned char is needed because std::tolower is undefined for most negative values,
// which a plain char may hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string HexOrDash(const test::KatBlock& v, const std::string& key) {
  return v.has(key) ? Hex(v.bytes(key)) : "";
}
// A dash in the embedded table marks a field the case does not have. It becomes the empty string,
// the same value HexOrDash gives for a key missing from the data block, so the two sides compare
// equal.
std::string TableHex(const char* s) { return std::string(s) == "-" ? "" : s; }

TEST(Dstu7624SelfTest, Passes) { EXPECT_EQ(1, DSTU7624SelfTest()); }

TEST(Dstu7624SelfTest, EveryCaseFamilyPassesAtEverySize) {
  using CaseTest = int (*)(uint32_t) noexcept;
  const CaseTest tests[kModeCount] = {
      DSTU7624ECBModeKnownAnswerTest, DSTU7624CTRModeKnownAnswerTest, DSTU7624CFBModeKnownAnswerTest,
      DSTU7624CMACKnownAnswerTest,    DSTU7624CBCModeKnownAnswerTest, DSTU7624OFBModeKnownAnswerTest,
      DSTU7624GCMModeKnownAnswerTest, DSTU7624GMACKnownAnswerTest,    DSTU7624CCMModeKnownAnswerTest,
      DSTU7624XTSModeKnownAnswerTest, DSTU7624KWModeKnownAnswerTest};
  // The key schedule check takes no size case, so it runs once, outside the loops.
  EXPECT_EQ(1, DSTU7624KeyScheduleKnownAnswerTest());
  for (unsigned m = 0; m < kModeCount; ++m)
    for (uint32_t c = 0; c < kSizeCaseCount; ++c) EXPECT_EQ(1, tests[m](c)) << kModeNames[m] << " case " << c;
}

TEST(Dstu7624SelfTest, TableMatchesTheDataFile) {
  for (const SelfTestCase& c : kSelfTestCases) {
    const unsigned m = static_cast<unsigned>(c.mode);
    // For example, mode name ECB with size case 0 looks up selftest_ecb_0.
    const std::string name = "selftest_" + Lower(kModeNames[m]) + "_" + std::to_string(c.size_case);
    SCOPED_TRACE(name);
    const test::KatBlock v = test::FindKat("dstu7624_selftest.txt", "name", name);
    EXPECT_EQ(kModeNames[m], v.text("mode"));
    EXPECT_EQ(kSelfTestSizes[c.size_case].block_bits, v.u32("block_bits"));
    const uint32_t key_bits = v.u32("key_bits");
    EXPECT_EQ(kSelfTestSizes[c.size_case].key_bits, key_bits);
    // The cases share one key array; each uses its first key_bits / 8 bytes, 16 of them for a
    // 128-bit key.
    EXPECT_EQ(Hex(kSelfTestKey, key_bits / 8), Hex(v.bytes("key")));
    EXPECT_EQ(c.input_bits, v.u32("input_bits"));
    EXPECT_EQ(TableHex(c.input), Hex(v.bytes("input")));
    EXPECT_EQ(TableHex(c.iv), HexOrDash(v, "iv"));
    EXPECT_EQ(TableHex(c.ad), HexOrDash(v, "ad"));
    EXPECT_EQ(TableHex(c.output), HexOrDash(v, "output"));
    EXPECT_EQ(TableHex(c.tag), HexOrDash(v, "tag"));
    // A number absent from the data block counts as 0, so the table must hold 0 there too.
    EXPECT_EQ(c.segment_bits, v.has("segment_bits") ? v.u32("segment_bits") : 0u);
    EXPECT_EQ(c.ad_bits, v.has("ad_bits") ? v.u32("ad_bits") : 0u);
    EXPECT_EQ(c.tag_bits, v.has("tag_bits") ? v.u32("tag_bits") : 0u);
    EXPECT_EQ(c.length_field, v.has("length_field") ? v.u32("length_field") : 0u);
    v.expect_all_used();
  }
}

TEST(Dstu7624SelfTest, RoundKeysMatchTheDataFile) {
  const test::KatBlock v = test::FindKat("dstu7624_round_keys.txt", "block_bits", "128");
  EXPECT_EQ(Hex(kSelfTestKey, 16), Hex(v.bytes("key")));
  EXPECT_EQ(128u, v.u32("block_bits"));
  EXPECT_EQ(128u, v.u32("key_bits"));
  std::string enc, dec;
  // Ten rounds need eleven keys, 0 to 10; at 16 bytes each for a 128-bit block, the concatenation
  // is the 176 bytes compared below.
  for (int i = 0; i <= 10; ++i) {
    enc += Hex(v.bytes("round_key_" + std::to_string(i)));
    dec += Hex(v.bytes("decryption_key_" + std::to_string(i)));
  }
  EXPECT_EQ(enc, Hex(kSelfTestRoundKeys, 176));
  EXPECT_EQ(dec, Hex(kSelfTestDecryptionKeys, 176));
  v.expect_all_used();
}

}  // namespace
