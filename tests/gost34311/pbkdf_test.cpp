// PBKDF2DeriveKey and PBKDFMACDeriveKey: known answers and argument rules.
#include <gtest/gtest.h>

#include "kelmbase/pbkdf_gost.h"
#include "support.h"

namespace {

using test::Bytes;
using Derive = int32_t (*)(const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint32_t,
                           const uint8_t*, const uint8_t*, uint8_t*) noexcept;

// Runs either derivation through their common signature and expects success. An empty salt is
// passed as a null pointer, and sv may be null for the zero start vector. The output is 32 bytes,
// the fixed key length of both functions.
Bytes DeriveWith(Derive derive, const Bytes& pw, const Bytes& salt, uint32_t iterations,
                 const Bytes& sbox, const uint8_t* sv) {
  Bytes key(32);
  EXPECT_EQ(
      1, derive(pw.data(), static_cast<uint32_t>(pw.size()), salt.empty() ? nullptr : salt.data(),
                static_cast<uint32_t>(salt.size()), iterations, sbox.data(), sv, key.data()));
  return key;
}

class PbkdfKat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(PbkdfKat, Key) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const Derive derive =
      v.text("name").rfind("pbkdf2_", 0) == 0 ? &PBKDF2DeriveKey : &PBKDFMACDeriveKey;
  // Held in a local so that the pointer passed below stays valid during the call.
  const Bytes sv = v.bytes("sv");
  EXPECT_EQ(v.text("key"),
            test::Hex(DeriveWith(derive, v.bytes("pw"), v.bytes("salt"), v.u32("iter"),
                                 test::PackedSBox(v.text("sbox")), sv.data())));
  v.expect_all_used();
}

// Joins both groups of blocks into one suite. A further prefix added here would run with
// PBKDFMACDeriveKey unless the choice in the test body is extended.
std::vector<test::KatBlock> PbkdfBlocks() {
  auto a = test::LoadKat("gost34311.txt", "name", "pbkdf2_");
  const auto b = test::LoadKat("gost34311.txt", "name", "pkcs12_");
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(Kat, PbkdfKat, ::testing::ValuesIn(PbkdfBlocks()), test::KatName());

class PbkdfRules : public ::testing::Test {
 protected:
  const Bytes sbox = test::PackedSBox("test3411");
  // Password and salt are 12 and 9 bytes. The tests below pass these lengths as literals, so they
  // have to change together.
  const Bytes pw = test::RandomBytes(12, 31);
  const Bytes salt = test::RandomBytes(9, 32);
};

TEST_F(PbkdfRules, Pbkdf2RefusesWithoutWriting) {
  struct Case {
    const char* what;
    const uint8_t* pw;
    uint32_t pw_len;
    const uint8_t* salt;
    uint32_t salt_len;
    uint32_t iterations;
    const uint8_t* sbox;
  };
  // A password of length 0 is refused here whether its pointer is null or not, whereas
  // PBKDFMACDeriveKey accepts an empty one.
  const Case cases[] = {
      {"null password", nullptr, 12, salt.data(), 9, 1, sbox.data()},
      {"null password, length 0", nullptr, 0, salt.data(), 9, 1, sbox.data()},
      {"empty password", pw.data(), 0, salt.data(), 9, 1, sbox.data()},
      {"zero iterations", pw.data(), 12, salt.data(), 9, 0, sbox.data()},
      {"null salt with length", pw.data(), 12, nullptr, 9, 1, sbox.data()},
      {"null S-box", pw.data(), 12, salt.data(), 9, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer starts with a known pattern, so a refusal that had already written to the key,
    // even zeros, would show.
    Bytes key(32, 0xA5);
    EXPECT_EQ(0, PBKDF2DeriveKey(c.pw, c.pw_len, c.salt, c.salt_len, c.iterations, c.sbox, nullptr,
                                 key.data()));
    EXPECT_EQ(test::Hex(Bytes(32, 0xA5)), test::Hex(key));
  }
  // A null output has no buffer to compare, so it is checked outside the table.
  EXPECT_EQ(0, PBKDF2DeriveKey(pw.data(), 12, salt.data(), 9, 1, sbox.data(), nullptr, nullptr));
}

TEST_F(PbkdfRules, PbkdfMacRefusesWithoutWriting) {
  // One buffer serves the three refusals, and the single comparison after them shows that none
  // wrote to it. Unlike PBKDF2 there is no case for zero iterations, which this function accepts.
  Bytes key(32, 0xA5);
  EXPECT_EQ(0, PBKDFMACDeriveKey(nullptr, 12, salt.data(), 9, 1, sbox.data(), nullptr, key.data()));
  EXPECT_EQ(0, PBKDFMACDeriveKey(pw.data(), 12, nullptr, 9, 1, sbox.data(), nullptr, key.data()));
  EXPECT_EQ(0, PBKDFMACDeriveKey(pw.data(), 12, salt.data(), 9, 1, nullptr, nullptr, key.data()));
  EXPECT_EQ(test::Hex(Bytes(32, 0xA5)), test::Hex(key));
  EXPECT_EQ(0, PBKDFMACDeriveKey(pw.data(), 12, salt.data(), 9, 1, sbox.data(), nullptr, nullptr));
}

TEST_F(PbkdfRules, Pbkdf2OneIterationIsTheHmacOfSaltAndIndex) {
  // A password of at most 32 bytes is the zero-padded key; U1 = HMAC(K, salt || 00 00 00 01).
  Bytes key(32, 0);
  std::copy(pw.begin(), pw.end(), key.begin());
  Bytes msg = salt;
  // PBKDF2 appends the block index as four bytes, high byte first. One 32-byte MAC fills the whole
  // key, so index 1 is the only one needed; the HMAC message here is 9 + 4 = 13 bytes.
  msg.insert(msg.end(), {0, 0, 0, 1});
  test::HmacPtr h(GOST34311HMACAcquireState());
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(h.get(), sbox.data(), GOST34311HMAC_PARAM_SBOX));
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(h.get(), key.data(), GOST34311HMAC_PARAM_KEY));
  ASSERT_EQ(1, GOST34311HMACUpdateData(msg.data(), static_cast<uint32_t>(msg.size()), h.get()));
  ASSERT_EQ(1, GOST34311HMACFinalizeDataMac(h.get()));
  Bytes mac(32);
  ASSERT_EQ(1, GOST34311HMACGetStateParameters(h.get(), mac.data(), GOST34311HMAC_PARAM_MAC));
  // With one iteration there is nothing to XOR onto U1, so the derived key is that MAC itself.
  EXPECT_EQ(test::Hex(mac), test::Hex(DeriveWith(&PBKDF2DeriveKey, pw, salt, 1, sbox, nullptr)));
  // Without salt: the index bytes alone; a non-null salt of length 0 is no salt either.
  Bytes none(32), empty_salt(32);
  ASSERT_EQ(1, PBKDF2DeriveKey(pw.data(), 12, nullptr, 0, 3, sbox.data(), nullptr, none.data()));
  ASSERT_EQ(1, PBKDF2DeriveKey(pw.data(), 12, salt.data(), 0, 3, sbox.data(), nullptr,
                               empty_salt.data()));
  EXPECT_EQ(test::Hex(none), test::Hex(empty_salt));
}

TEST_F(PbkdfRules, PasswordOf32BytesIsTheKeyAnd33BytesIsHashed) {
  // 33 bytes is the shortest password that gets hashed, one more than the block.
  const Bytes pw33 = test::RandomBytes(33, 33);
  const Bytes sv = test::RandomBytes(32, 34);
  // 33 bytes: the key is H_sv(password), so deriving from that hash as a 32-byte password agrees.
  const Bytes hashed = test::Hash(sbox, sv, pw33);
  EXPECT_EQ(test::Hex(DeriveWith(&PBKDF2DeriveKey, hashed, salt, 2, sbox, sv.data())),
            test::Hex(DeriveWith(&PBKDF2DeriveKey, pw33, salt, 2, sbox, sv.data())));
  // 32 bytes: used as it is, so it differs from its own hash.
  const Bytes pw32(pw33.begin(), pw33.begin() + 32);
  // The start vector is null on both sides here, and so the password's own hash is taken from the
  // zero vector too.
  EXPECT_NE(
      test::Hex(DeriveWith(&PBKDF2DeriveKey, pw32, salt, 2, sbox, nullptr)),
      test::Hex(DeriveWith(&PBKDF2DeriveKey, test::Hash(sbox, {}, pw32), salt, 2, sbox, nullptr)));
}

TEST_F(PbkdfRules, StartVector) {
  const Bytes zero(32, 0), sv = test::RandomBytes(32, 35);
  // The rule is the same for both functions: null means 32 zero bytes, and another vector changes
  // the key.
  for (Derive d : {&PBKDF2DeriveKey, &PBKDFMACDeriveKey}) {
    EXPECT_EQ(test::Hex(DeriveWith(d, pw, salt, 3, sbox, nullptr)),
              test::Hex(DeriveWith(d, pw, salt, 3, sbox, zero.data())));
    EXPECT_NE(test::Hex(DeriveWith(d, pw, salt, 3, sbox, nullptr)),
              test::Hex(DeriveWith(d, pw, salt, 3, sbox, sv.data())));
  }
}

TEST_F(PbkdfRules, PbkdfMacModel) {
  // A = H(D || S' || P'), S' and P' repeated to whole blocks; then A = H(A) per further iteration.
  const Bytes sv = test::RandomBytes(32, 36);
  const Bytes salt40 = test::RandomBytes(40, 37);
  // D is one block of 32 bytes, each with the value 3.
  Bytes input(32, 3);
  // A 40-byte salt rounds up to two blocks: bytes 0 to 39, then 0 to 23 again. The 12-byte
  // password fills one block with two full copies and its first 8 bytes, so the input is 32 + 64 +
  // 32 = 128 bytes.
  for (size_t i = 0; i < 64; ++i) input.push_back(salt40[i % 40]);
  for (size_t i = 0; i < 32; ++i) input.push_back(pw[i % pw.size()]);
  Bytes a = test::Hash(sbox, sv, input);
  EXPECT_EQ(test::Hex(a),
            test::Hex(DeriveWith(&PBKDFMACDeriveKey, pw, salt40, 1, sbox, sv.data())));
  // An iteration count of 0 gives the same key as 1, because the first hash is made in either
  // case.
  EXPECT_EQ(test::Hex(a),
            test::Hex(DeriveWith(&PBKDFMACDeriveKey, pw, salt40, 0, sbox, sv.data())));
  // Three iterations are the first hash and two more. Each hashes the previous 32-byte result from
  // sv afresh, not from the state the last hash ended in.
  a = test::Hash(sbox, sv, test::Hash(sbox, sv, a));
  EXPECT_EQ(test::Hex(a),
            test::Hex(DeriveWith(&PBKDFMACDeriveKey, pw, salt40, 3, sbox, sv.data())));
  // Empty password and no salt: both parts are left out.
  Bytes key(32);
  // Null pointers are accepted when their lengths are 0. No block of padding stands in for the
  // absent parts, so the hash covers D alone.
  ASSERT_EQ(1, PBKDFMACDeriveKey(nullptr, 0, nullptr, 0, 1, sbox.data(), sv.data(), key.data()));
  EXPECT_EQ(test::Hex(test::Hash(sbox, sv, Bytes(32, 3))), test::Hex(key));
}

TEST(Pbkdf, SelfTestsPass) {
  EXPECT_EQ(1, PBKDF2SelfTest());
  EXPECT_EQ(1, PBKDFMACSelfTest());
}

}  // namespace
