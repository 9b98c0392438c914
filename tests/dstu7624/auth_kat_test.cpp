// DSTU 7624 known answers of CMAC, GMAC, GCM, CCM, XTS and KW at every size the data covers, run
// through the exported calls; each tag is also checked and each ciphertext decrypted back.
#include <gtest/gtest.h>

#include "common/kat.h"
#include "dstu7624/helpers.h"

namespace {

using test::Bytes;
using test::Hex;

Bytes GetTag(DSTU7624State* s, uint32_t tag_bits) {
  // Rounds up, so a tag length that is not a multiple of 8 still gets its last partial byte.
  Bytes tag((tag_bits + 7) / 8);
  EXPECT_EQ(1, DSTU7624GetStateParameters(s, tag.data(), DSTU7624_PARAM_TAG));
  return tag;
}

// ASSERT_EQ returns from the enclosing function, which must therefore be void; a failure here
// leaves this helper but does not stop the calling test.
void SetExpected(DSTU7624State* s, const Bytes& tag) {
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, tag.data(), DSTU7624_PARAM_TAG));
}

class Dstu7624AuthKat : public ::testing::TestWithParam<test::KatBlock> {};

// One body serves all the modes: the record's mode field picks the branch, and fields that some
// modes lack (iv, tag_bits) are read only when present.
TEST_P(Dstu7624AuthKat, Matches) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const std::string mode = v.text("mode");
  const uint32_t block_bits = v.u32("block_bits");
  const Bytes key = v.bytes("key");
  const Bytes iv = v.has("iv") ? v.bytes("iv") : Bytes{};
  auto st = test::MakeState(block_bits, v.u32("key_bits"), key, iv);
  DSTU7624State* s = st.get();
  const uint32_t tag_bits = v.has("tag_bits") ? v.u32("tag_bits") : 0;
  if (tag_bits != 0) test::SetU32(s, DSTU7624_PARAM_TAG_LENGTH, tag_bits);
  if (mode == "CMAC" || mode == "GMAC") {
    const Bytes msg = v.bytes("message");
    const bool cmac = mode == "CMAC";
    const auto get = cmac ? DSTU7624GetDataCMAC : DSTU7624GetDataGMAC;
    const auto check = cmac ? DSTU7624CheckDataCMAC : DSTU7624CheckDataGMAC;
    ASSERT_EQ(1, get(msg.data(), 8ull * msg.size(), s));
    const Bytes tag = GetTag(s, tag_bits);
    EXPECT_EQ(Hex(v.bytes("tag")), Hex(tag));
    // The check call has no tag argument, so the tag to compare with is stored in the state
    // beforehand.
    SetExpected(s, tag);
    EXPECT_EQ(1, check(msg.data(), 8ull * msg.size(), s));
  } else if (mode == "GCM") {
    const Bytes pt = v.bytes("plaintext"), ad = v.bytes("ad");
    Bytes buf = pt;
    ASSERT_EQ(1, DSTU7624EncryptDataGCMMode(buf.data(), 8ull * buf.size(), ad.data(), 8ull * ad.size(), s));
    EXPECT_EQ(Hex(v.bytes("ciphertext")), Hex(buf));
    const Bytes tag = GetTag(s, tag_bits);
    EXPECT_EQ(Hex(v.bytes("tag")), Hex(tag));
    // Decryption has to start from the IV that encryption started from, so it is set again on the
    // same state, followed by the expected tag.
    test::SetIv(s, iv);
    SetExpected(s, tag);
    ASSERT_EQ(1, DSTU7624DecryptDataGCMMode(buf.data(), 8ull * buf.size(), ad.data(), 8ull * ad.size(), s));
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else if (mode == "CCM") {
    const Bytes pt = v.bytes("plaintext"), ad = v.bytes("ad");
    const uint32_t length_field = v.u32("nb"), tag_len = tag_bits / 8;
    const auto n = static_cast<uint32_t>(pt.size());
    Bytes buf = pt;
    // Encryption works in place and appends the tag, so the buffer needs tag_len bytes beyond the
    // plaintext. The expected ciphertext covers that tail too.
    buf.resize(pt.size() + tag_len);
    ASSERT_EQ(1, DSTU7624EncryptDataCCMMode(buf.data(), n, n + tag_len, ad.data(),
                                            static_cast<uint32_t>(ad.size()), length_field, s));
    EXPECT_EQ(Hex(v.bytes("ciphertext")), Hex(buf));
    EXPECT_EQ(Hex(v.bytes("tag")), Hex(GetTag(s, tag_bits)));
    test::SetIv(s, iv);
    // The tag is inside buf, so the input length is n + tag_len and no expected tag is set
    // beforehand. The tail is cut off before the comparison.
    ASSERT_EQ(1, DSTU7624DecryptDataCCMMode(buf.data(), n + tag_len, ad.data(),
                                            static_cast<uint32_t>(ad.size()), length_field, s));
    buf.resize(n);
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else if (mode == "XTS") {
    const Bytes pt = v.bytes("plaintext");
    Bytes buf = pt;
    ASSERT_EQ(1, DSTU7624EncryptDataXTSMode(buf.data(), 8ull * buf.size(), s));
    EXPECT_EQ(Hex(v.bytes("ciphertext")), Hex(buf));
    test::SetIv(s, iv);
    ASSERT_EQ(1, DSTU7624DecryptDataXTSMode(buf.data(), 8ull * buf.size(), s));
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else if (mode == "KW") {
    const Bytes pt = v.bytes("plaintext"), ct = v.bytes("ciphertext");
    const bool padded = v.has("plaintext_padded");
    if (padded) {
      // Wrapping makes the output one block longer than the padded plaintext.
      EXPECT_EQ(ct.size(), v.bytes("plaintext_padded").size() + block_bits / 8);
    }
    Bytes buf = pt;
    // The buffer grows to the ciphertext size before the call, since the result is written over
    // the plaintext and is longer than it.
    buf.resize(ct.size());
    ASSERT_EQ(1, DSTU7624EncryptDataKWMode(buf.data(), 8ull * pt.size(), 8ull * ct.size(), s));
    EXPECT_EQ(Hex(ct), Hex(buf));
    if (padded) {
      Bytes padded_expect = v.bytes("plaintext_padded");
      // Unwraps a copy with the padding flag 0, which leaves the padding in place so that it can
      // be compared as well. The copy keeps buf as ciphertext for the second unwrapping.
      Bytes check = ct;
      uint64_t result = 0;
      ASSERT_EQ(1, DSTU7624DecryptDataKWMode(check.data(), 8ull * ct.size(), 0, &result, s));
      check.resize(padded_expect.size());
      EXPECT_EQ(Hex(padded_expect), Hex(check));
    }
    uint64_t result = 0;
    // With flag 1 the padding is removed, and result must be the original plaintext length in
    // bits, not bytes.
    ASSERT_EQ(1, DSTU7624DecryptDataKWMode(buf.data(), 8ull * ct.size(), padded ? 1 : 0, &result, s));
    EXPECT_EQ(8ull * pt.size(), result);
    buf.resize(pt.size());
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else {
    FAIL() << "unexpected mode " << mode;
  }
  v.expect_all_used();
}

// Each record becomes a test of its own, so an ASSERT that ends one leaves the others to run.
INSTANTIATE_TEST_SUITE_P(Vectors, Dstu7624AuthKat, ::testing::ValuesIn(test::LoadKat("dstu7624_auth.txt")),
                         test::KatName());

}  // namespace
