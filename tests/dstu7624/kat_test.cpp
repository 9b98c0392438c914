// DSTU 7624 known answers of ECB, CTR, CFB, OFB and CBC at every size, run through the exported
// calls, each also decrypted back and (for the streams) split over calls.
#include <gtest/gtest.h>

#include "common/kat.h"
#include "dstu7624/helpers.h"

namespace {

using test::Bytes;
using test::Hex;

class Dstu7624Kat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(Dstu7624Kat, EncryptsAndDecrypts) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const std::string mode = v.text("mode");
  const uint32_t block_bits = v.u32("block_bits");
  const Bytes key = v.bytes("key");
  const Bytes pt = v.bytes("plaintext"), ct = v.bytes("ciphertext");
  // ECB entries carry no IV, so the field is read for the other modes only.
  const Bytes iv = mode == "ECB" ? Bytes{} : v.bytes("iv");
  auto st = test::MakeState(block_bits, v.u32("key_bits"), key, iv);
  DSTU7624State* s = st.get();
  const uint64_t bits = 8ull * pt.size();
  Bytes buf = pt;
  if (mode == "ECB") {
    const auto blocks = static_cast<uint32_t>(pt.size() / (block_bits / 8));
    ASSERT_EQ(1, DSTU7624EncryptDataECBMode(buf.data(), blocks, s));
    EXPECT_EQ(Hex(ct), Hex(buf));
    ASSERT_EQ(1, DSTU7624DecryptDataECBMode(buf.data(), blocks, s));
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else if (mode == "CTR" || mode == "OFB") {
    // Both modes XOR the data with a keystream, so the same call encrypts and decrypts once the IV
    // is set again.
    const auto crypt = mode == "CTR" ? DSTU7624EncryptDataCTRMode : DSTU7624EncryptDataOFBMode;
    ASSERT_EQ(1, crypt(buf.data(), bits, s));
    EXPECT_EQ(Hex(ct), Hex(buf));
    // Decrypt in pieces of 3 bytes, then 5, then the rest.
    test::SetIv(s, iv);
    uint64_t at = 0;
    // The last entry is the full length, which min trims to what is left: 16 bytes split into 24,
    // 40 and 64 bits. The first two pieces are whole bytes, which keeps at / 8 exact.
    for (const uint64_t piece : {uint64_t{24}, uint64_t{40}, bits}) {
      const uint64_t n = std::min(piece, bits - at);
      ASSERT_EQ(1, crypt(buf.data() + at / 8, n, s));
      at += n;
    }
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else if (mode == "CFB") {
    const uint32_t seg = v.u32("cfb_bits");
    ASSERT_EQ(1, DSTU7624EncryptDataCFBMode(buf.data(), bits, seg, s));
    EXPECT_EQ(Hex(ct), Hex(buf));
    // Encryption has moved the register on, so decryption must restart from the IV.
    test::SetIv(s, iv);
    ASSERT_EQ(1, DSTU7624DecryptDataCFBMode(buf.data(), bits, seg, s));
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else if (mode == "CBC") {
    // The data length equals the buffer length, so these vectors are whole blocks without padding,
    // and the decryption below does not unpad.
    ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(buf.data(), bits, bits, s));
    EXPECT_EQ(Hex(ct), Hex(buf));
    // Starts at a value no whole-block length can have, so an unwritten result is noticed.
    uint64_t result = 1;
    ASSERT_EQ(1, DSTU7624DecryptDataCBCMode(buf.data(), bits, 0, &result, s));
    EXPECT_EQ(bits, result);
    EXPECT_EQ(Hex(pt), Hex(buf));
  } else {
    FAIL() << "unexpected mode " << mode;
  }
  v.expect_all_used();
}

// Each block of the vector file becomes a test of its own.
INSTANTIATE_TEST_SUITE_P(Vectors, Dstu7624Kat, ::testing::ValuesIn(test::LoadKat("dstu7624.txt")),
                         test::KatName());

}  // namespace
