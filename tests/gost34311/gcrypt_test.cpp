// Randomised comparison with libgcrypt: GOSTR3411_94 (test S-box) and GOSTR3411_CP (CryptoPro
// S-box) from the zero start vector, their HMAC, and PBKDF2 with gcry_kdf_derive.
#include <gcrypt.h>
#include <gtest/gtest.h>

#include "kelmbase/pbkdf_gost.h"
#include "support.h"

namespace {

using test::Bytes;

// SetUpTestSuite runs once, before the first test of the suite, so the library is initialised
// before a test opens a handle.
class Gost34311Gcrypt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // This call must come before other libgcrypt calls, as it sets up the library's internals;
    // null asks for no minimum version. The control call after it then closes the initialisation.
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  }
};

Bytes GcryptHash(int algo, const Bytes& data) {
  // Both algorithms give 32-byte digests, and gcry_md_hash_buffer takes no output size, so the
  // buffer must already be this long.
  Bytes d(32);
  gcry_md_hash_buffer(algo, d.data(), data.data(), data.size());
  return d;
}

Bytes GcryptHmac(const Bytes& key, const Bytes& data) {
  gcry_md_hd_t h;
  EXPECT_EQ(0u, gcry_md_open(&h, GCRY_MD_GOSTR3411_94, GCRY_MD_FLAG_HMAC));
  // The key has to be set after opening with the HMAC flag and before the first write.
  EXPECT_EQ(0u, gcry_md_setkey(h, key.data(), key.size()));
  gcry_md_write(h, data.data(), data.size());
  const uint8_t* p = gcry_md_read(h, GCRY_MD_GOSTR3411_94);
  // gcry_md_read finalises the MAC and returns a pointer into the handle, so the bytes are copied
  // before the handle is closed.
  Bytes mac(p, p + 32);
  gcry_md_close(h);
  return mac;
}

TEST_F(Gost34311Gcrypt, HashRandomMessagesSplitAnywhere) {
  const struct {
    const char* sbox;
    int algo;
  } sets[] = {{"test3411", GCRY_MD_GOSTR3411_94}, {"cryptopro3411", GCRY_MD_GOSTR3411_CP}};
  for (const auto& set : sets) {
    const Bytes sbox = test::PackedSBox(set.sbox);
    // Lengths run from 0 to 16 by ones, then 18, 20 and so on to 32, then 35, 38: dense for short
    // messages, sparser for long ones.
    for (uint64_t n = 0; n <= 300; n += 1 + n / 16) {
      SCOPED_TRACE(n);
      const Bytes msg = test::RandomBytes(n, 1000 + n);
      // The modulus n + 1 lets the cut fall on 0 or n, which leaves one of the two calls empty.
      const size_t cut = n == 0 ? 0 : test::RandomBytes(1, n)[0] % (n + 1);
      auto s = test::MakeHash(sbox);
      ASSERT_EQ(1, GOST34311HashData(msg.data(), static_cast<uint32_t>(cut), s.get()));
      ASSERT_EQ(1, GOST34311HashData(msg.data() + cut, static_cast<uint32_t>(n - cut), s.get()));
      ASSERT_EQ(test::Hex(GcryptHash(set.algo, msg)), test::Hex(test::Finish(s.get())));
    }
  }
}

TEST_F(Gost34311Gcrypt, HmacRandomKeysAndMessages) {
  const Bytes sbox = test::PackedSBox("test3411");
  for (uint64_t i = 0; i < 60; ++i) {
    const Bytes key = test::RandomBytes(32, 2000 + i);
    const Bytes msg = test::RandomBytes(i * 5, 3000 + i);
    test::HmacPtr s(GOST34311HMACAcquireState());
    // The S-box goes in before the key, which is refused without it. No start vector is set, so
    // the zero one applies, as in libgcrypt.
    ASSERT_EQ(1, GOST34311HMACSetStateParameters(s.get(), sbox.data(), GOST34311HMAC_PARAM_SBOX));
    ASSERT_EQ(1, GOST34311HMACSetStateParameters(s.get(), key.data(), GOST34311HMAC_PARAM_KEY));
    ASSERT_EQ(1, GOST34311HMACUpdateData(msg.data(), static_cast<uint32_t>(msg.size()), s.get()));
    ASSERT_EQ(1, GOST34311HMACFinalizeDataMac(s.get()));
    Bytes mac(32);
    ASSERT_EQ(1, GOST34311HMACGetStateParameters(s.get(), mac.data(), GOST34311HMAC_PARAM_MAC));
    ASSERT_EQ(test::Hex(GcryptHmac(key, msg)), test::Hex(mac)) << i;
  }
}

TEST_F(Gost34311Gcrypt, Pbkdf2RandomInputs) {
  const Bytes sbox = test::PackedSBox("test3411");
  // Password lengths around the 32-byte block, 32 and 33 among them.
  const uint32_t lengths[] = {1, 2, 8, 16, 31, 32, 33, 34, 47, 64, 65, 100};
  uint64_t seed = 4000;
  for (uint32_t pw_len : lengths) {
    for (uint32_t iterations = 1; iterations <= 3; ++iterations) {
      SCOPED_TRACE(testing::Message() << pw_len << " " << iterations);
      // Each case takes two seeds, one for the password and the next for the salt, so a step of 2
      // keeps the inputs of different cases apart.
      seed += 2;
      const Bytes pw = test::RandomBytes(pw_len, seed);
      const Bytes salt = test::RandomBytes(1 + seed % 40, seed + 1);
      Bytes expected(32), key(32);
      ASSERT_EQ(0u, gcry_kdf_derive(pw.data(), pw.size(), GCRY_KDF_PBKDF2, GCRY_MD_GOSTR3411_94,
                                    salt.data(), salt.size(), iterations, 32, expected.data()));
      ASSERT_EQ(1,
                PBKDF2DeriveKey(pw.data(), pw_len, salt.data(), static_cast<uint32_t>(salt.size()),
                                iterations, sbox.data(), nullptr, key.data()));
      ASSERT_EQ(test::Hex(expected), test::Hex(key));
    }
  }
}

}  // namespace
