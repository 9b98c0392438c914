// Out-of-memory paths: every allocation of acquire, the key derivations and the self-tests may
// fail; the call then returns null or 0, writes no key and leaves nothing allocated.
#include <gtest/gtest.h>

#include "kelmbase/pbkdf_gost.h"
#include "platform/platform.h"
#include "support.h"

namespace {

using test::Bytes;

class Gost34311Alloc : public ::testing::Test {
 protected:
  void TearDown() override { kelm::platform::fail_allocation_after(-1); }
};

TEST_F(Gost34311Alloc, AcquireReturnsNull) {
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(nullptr, GOST34311AcquireState());
  // The HMAC state needs the record and its inner state; either failing leaves nothing behind.
  for (int n = 0; n < 2; ++n) {
    kelm::platform::fail_allocation_after(n);
    EXPECT_EQ(nullptr, GOST34311HMACAcquireState()) << n;
  }
  kelm::platform::fail_allocation_after(-1);
  test::HmacPtr s(GOST34311HMACAcquireState());
  EXPECT_NE(nullptr, s.get());
}

TEST_F(Gost34311Alloc, DerivationsFailWithoutWritingTheKey) {
  const Bytes sbox = test::PackedSBox("test3411");
  const Bytes pw = test::RandomBytes(40, 51);  // longer than 32 bytes: a temporary hash state too
  const Bytes salt = test::RandomBytes(40, 52);
  for (int n = 0; n < 3; ++n) {
    Bytes key(32, 0xA5);
    kelm::platform::fail_allocation_after(n);
    EXPECT_EQ(0,
              PBKDF2DeriveKey(pw.data(), 40, salt.data(), 40, 2, sbox.data(), nullptr, key.data()))
        << n;
    EXPECT_EQ(test::Hex(Bytes(32, 0xA5)), test::Hex(key));
  }
  Bytes key(32, 0xA5);
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(0,
            PBKDFMACDeriveKey(pw.data(), 40, salt.data(), 40, 2, sbox.data(), nullptr, key.data()));
  EXPECT_EQ(test::Hex(Bytes(32, 0xA5)), test::Hex(key));
}

TEST_F(Gost34311Alloc, SelfTestsFail) {
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(0, GOST34311SelfTest());
  kelm::platform::fail_allocation_after(1);
  EXPECT_EQ(0, GOST34311HMACSelfTest());
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(0, PBKDF2SelfTest());
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(0, PBKDFMACSelfTest());
}

}  // namespace
