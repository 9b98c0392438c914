// Out-of-memory paths: each allocation that acquire, the derivations and the self-tests make may
// fail; the call then returns null or 0, leaves the key as it was, wipes its working data and
// leaves nothing allocated (the sanitizer build checks for leaks). Each case also counts the
// allocations: armed just past the last one, the call succeeds and the next allocation fails,
// so every allocation of the call has been failed once.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dstu7564/pbkdf.h"
#include "kelmbase/pkcs_dstu7564.h"
#include "platform/platform.h"
#include "util.h"

namespace {

using namespace dstu7564_test;
using kelm::platform::fail_allocation_after;

class Dstu7564Alloc : public ::testing::Test {
 protected:
  void TearDown() override { fail_allocation_after(-1); }
};

// True when the armed failure is still pending and hits this allocation.
bool NextAllocationFails() {
  void* p = kelm::platform::aligned_alloc16(16);
  kelm::platform::aligned_free(p);
  return p == nullptr;
}

// Fails each of the `count` allocations of `call` in turn (call must report failure), then lets
// them all succeed (call must report success) and checks that no further allocation was made.
void FailEachAllocation(int count, const std::function<bool(bool should_succeed)>& call) {
  for (int n = 0; n < count; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n);
    fail_allocation_after(n);
    EXPECT_TRUE(call(false));
    fail_allocation_after(-1);
  }
  fail_allocation_after(count);
  EXPECT_TRUE(call(true));
  EXPECT_TRUE(NextAllocationFails()) << "the call made fewer than " << count << " allocations";
  fail_allocation_after(-1);
}

TEST_F(Dstu7564Alloc, AcquireReturnsNull) {
  FailEachAllocation(1, [](bool ok) {
    HashPtr s(DSTU7564AcquireState());
    return (s != nullptr) == ok;
  });
  // The record, then its inner hash state.
  FailEachAllocation(2, [](bool ok) {
    MacPtr s(DSTU7564HMACAcquireState());
    return (s != nullptr) == ok;
  });
}

TEST_F(Dstu7564Alloc, DerivationsFailWithKeyUntouchedAndWorkWiped) {
  const Bytes pw = test::RandomBytes(80, 1), salt = test::RandomBytes(20, 2);
  struct Case {
    const char* what;
    bool pkcs12;
    uint32_t pw_len, n;
    int allocations;
  };
  const Case cases[] = {
      {"PBKDF2, password used as the key", false, 32, 256, 2},  // MAC record, inner state
      {"PBKDF2, password hashed first", false, 80, 384, 3},     // hash state, then the MAC state
      {"PKCS #12", true, 80, 512, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailEachAllocation(c.allocations, [&](bool ok) {
      const uint32_t key_len = c.n / 8;
      uint8_t key[64];
      std::memset(key, 0xA5, sizeof key);
      int32_t r;
      Bytes work;
      if (c.pkcs12) {
        kelm::dstu7564::Pkcs12Work w;
        std::memset(&w, 0xCC, sizeof w);
        r = kelm::dstu7564::pkcs12_derive(&w, pw.data(), c.pw_len, salt.data(), 20, 2, nullptr,
                                          c.n, key, key_len);
        work.assign(reinterpret_cast<uint8_t*>(&w), reinterpret_cast<uint8_t*>(&w) + sizeof w);
      } else {
        kelm::dstu7564::Pbkdf2Work w;
        std::memset(&w, 0xCC, sizeof w);
        r = kelm::dstu7564::pbkdf2_derive(&w, pw.data(), c.pw_len, salt.data(), 20, 2, nullptr,
                                          c.n, key, key_len);
        work.assign(reinterpret_cast<uint8_t*>(&w), reinterpret_cast<uint8_t*>(&w) + sizeof w);
      }
      EXPECT_EQ(Bytes(work.size(), 0), work);
      if (ok) {
        return r == 1 && Bytes(key, key + key_len) != Bytes(key_len, 0xA5) &&
               Bytes(key + key_len, key + sizeof key) == Bytes(sizeof key - key_len, 0xA5);
      }
      return r == 0 && Bytes(key, key + sizeof key) == Bytes(sizeof key, 0xA5);
    });
  }
  // The exported calls behave the same.
  FailEachAllocation(2, [&](bool ok) {
    uint8_t key[32] = {};
    return PKCS5PBKDF2DSTU7564DeriveKey(pw.data(), 32, salt.data(), 20, 2, nullptr, 256, key,
                                        32) == (ok ? 1 : 0);
  });
  FailEachAllocation(1, [&](bool ok) {
    uint8_t key[32] = {};
    return PKCS12PBKDFDSTU7564DeriveKey(pw.data(), 32, salt.data(), 20, 2, nullptr, 256, key,
                                        32) == (ok ? 1 : 0);
  });
}

// One state per case: 19 hash cases, 15 keyed cases of two allocations each, three derivations
// of one MAC state (two allocations; the passwords are short enough to be the key) and three
// PKCS #12 derivations of one hash state.
TEST_F(Dstu7564Alloc, SelfTestsFail) {
  FailEachAllocation(19, [](bool ok) { return DSTU7564SelfTest() == (ok ? 1 : 0); });
  FailEachAllocation(30, [](bool ok) { return DSTU7564HMACSelfTest() == (ok ? 1 : 0); });
  FailEachAllocation(6, [](bool ok) { return PKCS5PBKDF2DSTU7564SelfTest() == (ok ? 1 : 0); });
  FailEachAllocation(3, [](bool ok) { return PKCS12PBKDFDSTU7564SelfTest() == (ok ? 1 : 0); });
}

}  // namespace
