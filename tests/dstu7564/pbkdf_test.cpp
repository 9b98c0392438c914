// PBKDF2 and PKCS #12 on DSTU 7564: oracle values, argument refusals, the 384-byte limit, partial
// last blocks, S-box replacement (checked against a model built from the hash and MAC calls) and
// the self-test tables against the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "common/kat.h"
#include "dstu7564/pbkdf.h"
#include "dstu7564/selftest_data.h"
#include "dstu_tables/round_tables.h"
#include "kelmbase/pkcs_dstu7564.h"
#include "util.h"

namespace {

using namespace dstu7564_test;
using test::Hex;

using DeriveFn = int32_t (*)(const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint32_t,
                             const uint8_t*, uint32_t, uint8_t*, uint32_t) noexcept;

// Derives into a buffer with sentinel bytes after the key, which must stay untouched.
Bytes Derive(DeriveFn f, const Bytes& pw, const Bytes& salt, uint32_t iterations, uint32_t n,
             uint32_t key_len, const uint8_t* sboxes = nullptr, int32_t want = 1) {
  // The whole buffer starts as 0xA5, not just the 8 bytes past the key, so a refused call that
  // writes nothing returns key_len bytes of 0xA5. The refusal tests compare against exactly that.
  Bytes key(key_len + 8, 0xA5);
  // An empty salt goes in as a null pointer with length 0, so callers that pass {} exercise the
  // null case as well.
  EXPECT_EQ(want, f(pw.data(), static_cast<uint32_t>(pw.size()), salt.empty() ? nullptr : salt.data(),
                    static_cast<uint32_t>(salt.size()), iterations, sboxes, n, key.data(), key_len));
  for (size_t i = key_len; i < key.size(); ++i) EXPECT_EQ(0xA5, key[i]);
  key.resize(key_len);
  return key;
}

struct Kind {
  const char* file;
  DeriveFn fn;
};
// The order matters: the self-test comparison at the end indexes this array and its own list of
// tables with the same k, PBKDF2 first.
const Kind kKinds[] = {{"dstu7564_pbkdf2.txt", &PKCS5PBKDF2DSTU7564DeriveKey},
                       {"dstu7564_pkcs12.txt", &PKCS12PBKDFDSTU7564DeriveKey}};

TEST(Dstu7564Kdf, OracleValues) {
  for (const Kind& k : kKinds) {
    for (const auto& v : test::LoadKat(k.file, "name", "")) {
      SCOPED_TRACE(v.where());
      // The size of the expected key is also the length requested.
      const Bytes want = v.bytes("key");
      EXPECT_EQ(Hex(want), Hex(Derive(k.fn, v.bytes("password"), v.bytes("salt"), v.u32("iterations"),
                                      v.u32("hash_bits"), static_cast<uint32_t>(want.size()))));
      v.expect_all_used();
    }
  }
}

// PKCS #12 output must be exactly n / 8 bytes, and D, S and P, with S and P filled up to whole
// hash blocks, may take at most 384 bytes together. A block is 64 bytes at size 256 and 128 bytes
// at 384 and 512.
TEST(Dstu7564Kdf, Pkcs12Refusals) {
  const Bytes pw(10, 1), salt(8, 2);
  struct Case {
    const char* what;
    Bytes pw, salt;
    uint32_t iterations, n, key_len;
  };
  // Sizes 264 and 128 come with key lengths 33 and 16, which match n / 8, so the size alone is the
  // reason for refusal. For the limit, 129 password bytes at 512 fill two blocks, giving 128 + 128
  // + 256 = 512; 193 bytes at 256 give 64 + 128 + 256 = 448; a 300-byte salt grows to 320, giving
  // 64 + 320 + 64 = 448.
  const Case cases[] = {
      {"key length 31", pw, salt, 1, 256, 31},      {"key length 64 at 256", pw, salt, 1, 256, 64},
      {"size 264", pw, salt, 1, 264, 33},           {"size 128", pw, salt, 1, 128, 16},
      {"0 iterations", pw, salt, 0, 256, 32},       {"129-byte password at 512", Bytes(129, 1), Bytes(128, 2), 1, 512, 64},
      {"193-byte password at 256", Bytes(193, 1), Bytes(128, 2), 1, 256, 32},
      {"300-byte salt at 256", Bytes(1, 1), Bytes(300, 2), 1, 256, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes key = Derive(&PKCS12PBKDFDSTU7564DeriveKey, c.pw, c.salt, c.iterations, c.n, c.key_len, nullptr, 0);
    EXPECT_EQ(Bytes(c.key_len, 0xA5), key);
  }
  // Lengths whose blocks pass 2^32 bytes are refused before anything is read: the buffers here
  // hold 4 bytes.
  uint8_t key[64], small[4] = {1, 2, 3, 4};
  // 0xFFFFFFC1 is 2^32 - 63 and rounds up to 2^32 in 64-byte blocks; 0xFFFFFF81 is 2^32 - 127 and
  // does the same in 128-byte blocks. In 32-bit arithmetic both would wrap to 0 and seem to fit
  // the limit.
  for (auto [pw_len, salt_len, n] : {std::tuple{4u, 0xFFFFFFC1u, 256u}, {0xFFFFFF81u, 4u, 512u},
                                     {0xFFFFFFFFu, 0xFFFFFFFFu, 384u}}) {
    EXPECT_EQ(0, PKCS12PBKDFDSTU7564DeriveKey(small, pw_len, small, salt_len, 1, nullptr, n, key,
                                              n / 8));
  }
  // Null with a nonzero length is refused for either input. The salt here is a valid empty one,
  // and the next call has a real password, so each call has a single reason to fail.
  EXPECT_EQ(0, PKCS12PBKDFDSTU7564DeriveKey(nullptr, 5, nullptr, 0, 1, nullptr, 256, key, 32));
  EXPECT_EQ(0, PKCS12PBKDFDSTU7564DeriveKey(pw.data(), 5, nullptr, 3, 1, nullptr, 256, key, 32));
}

// One iteration is the hash of D || S || P itself; the limit cases pass.
TEST(Dstu7564Kdf, Pkcs12OneIterationIsTheHash) {
  const Bytes pw = test::RandomBytes(70, 1), salt = test::RandomBytes(5, 2);
  Bytes x(64, 3);
  // S and P are repeated cyclically up to whole 64-byte blocks: 5 salt bytes fill one block, while
  // 70 password bytes need two, hence 128.
  for (int i = 0; i < 64; ++i) x.push_back(salt[i % 5]);
  for (int i = 0; i < 128; ++i) x.push_back(pw[i % 70]);
  EXPECT_EQ(Hex(Hash(256, x, 8 * x.size())), Hex(Derive(&PKCS12PBKDFDSTU7564DeriveKey, pw, salt, 1, 256, 32)));
  // An empty salt and password add no blocks, so what gets hashed is D alone, 64 bytes or 512
  // bits.
  const Bytes d(64, 3);
  EXPECT_EQ(Hex(Hash(256, d, 512)), Hex(Derive(&PKCS12PBKDFDSTU7564DeriveKey, {}, {}, 1, 256, 32)));
  // Both calls land exactly on the limit: 128 + 128 + 128 and 64 + 128 + 192 are each 384. Derive
  // checks the return value and the sentinels; the keys themselves are not compared.
  Derive(&PKCS12PBKDFDSTU7564DeriveKey, Bytes(128, 1), Bytes(128, 2), 1, 512, 64);
  Derive(&PKCS12PBKDFDSTU7564DeriveKey, Bytes(192, 1), Bytes(128, 2), 1, 256, 32);
}

TEST(Dstu7564Kdf, Pbkdf2Refusals) {
  const Bytes pw(10, 1), salt(8, 2);
  EXPECT_EQ(Bytes(32, 0xA5), Derive(&PKCS5PBKDF2DSTU7564DeriveKey, pw, salt, 0, 256, 32, nullptr, 0));
  EXPECT_EQ(Bytes(16, 0xA5), Derive(&PKCS5PBKDF2DSTU7564DeriveKey, pw, salt, 1, 128, 16, nullptr, 0));
  EXPECT_EQ(Bytes(33, 0xA5), Derive(&PKCS5PBKDF2DSTU7564DeriveKey, pw, salt, 1, 264, 33, nullptr, 0));
  // PBKDF2 refuses an empty password, while PKCS #12 accepts one.
  EXPECT_EQ(Bytes(32, 0xA5), Derive(&PKCS5PBKDF2DSTU7564DeriveKey, {}, salt, 1, 256, 32, nullptr, 0));
  uint8_t key[32];
  EXPECT_EQ(0, PKCS5PBKDF2DSTU7564DeriveKey(nullptr, 5, salt.data(), 8, 1, nullptr, 256, key, 32));
  // A null salt with a length is the caller's mistake, refused even for an empty key.
  std::memset(key, 0xA5, sizeof key);
  EXPECT_EQ(0, PKCS5PBKDF2DSTU7564DeriveKey(pw.data(), 10, nullptr, 8, 1, nullptr, 256, key, 32));
  EXPECT_EQ(0, PKCS5PBKDF2DSTU7564DeriveKey(pw.data(), 10, nullptr, 1, 1, nullptr, 256, key, 0));
  // Covers both null-salt calls above, as key was filled once before them.
  EXPECT_EQ(Bytes(32, 0xA5), Bytes(key, key + 32));
}

TEST(Dstu7564Kdf, Pbkdf2Lengths) {
  const Bytes pw = test::RandomBytes(12, 3), salt = test::RandomBytes(9, 4);
  // Key length 0 succeeds and writes nothing; a null salt is an empty one.
  EXPECT_EQ(Bytes{}, Derive(&PKCS5PBKDF2DSTU7564DeriveKey, pw, salt, 2, 256, 0));
  uint8_t a[48], b[48];
  ASSERT_EQ(1, PKCS5PBKDF2DSTU7564DeriveKey(pw.data(), 12, nullptr, 0, 3, nullptr, 384, a, 48));
  ASSERT_EQ(1, PKCS5PBKDF2DSTU7564DeriveKey(pw.data(), 12, salt.data(), 0, 3, nullptr, 384, b, 48));
  EXPECT_EQ(0, std::memcmp(a, b, 48));
  // A partial last block is the prefix of the longer result.
  const Bytes two = Derive(&PKCS5PBKDF2DSTU7564DeriveKey, pw, salt, 3, 256, 64);
  // 37 bytes are one full 32-byte block and the first 5 bytes of the second.
  const Bytes part = Derive(&PKCS5PBKDF2DSTU7564DeriveKey, pw, salt, 3, 256, 37);
  EXPECT_EQ(Hex(Bytes(two.begin(), two.begin() + 37)), Hex(part));
}

// A model of PBKDF2 built from the exported hash and MAC calls under the same S-boxes.
Bytes ModelPbkdf2(const Bytes& pw, const Bytes& salt, uint32_t iterations, uint32_t n,
                  uint32_t key_len, const uint8_t* sboxes) {
  const uint32_t h = n / 8;
  // The MAC key is exactly h bytes: a longer password is hashed under the same S-boxes, a shorter
  // one is padded with zeros.
  Bytes k = pw.size() > h ? Hash(n, pw, 8 * pw.size(), {}, sboxes) : pw;
  k.resize(h, 0);
  MacPtr m(DSTU7564HMACAcquireState());
  EXPECT_EQ(1, DSTU7564HMACSetStateParameters(m.get(), sboxes, 1));
  // The key is passed later without a length, so the hash size goes in first.
  EXPECT_EQ(1, DSTU7564HMACSetStateParameters(m.get(), &n, 2));
  auto mac = [&](const Bytes& x) {
    // The key is set again before each message, so one state serves the whole derivation.
    EXPECT_EQ(1, DSTU7564HMACSetStateParameters(m.get(), k.data(), 3));
    EXPECT_EQ(1, DSTU7564HMACUpdateData(x.data(), 8 * x.size(), m.get()));
    EXPECT_EQ(1, DSTU7564HMACFinalizeDataMac(m.get()));
    Bytes out(h);
    EXPECT_EQ(1, DSTU7564HMACGetStateParameters(m.get(), out.data(), 6));
    return out;
  };
  Bytes key;
  for (uint32_t i = 1; key.size() < key_len; ++i) {
    Bytes x = salt;
    // The block index is appended as four big-endian bytes, counted from 1: block 2 adds 00 00 00
    // 02.
    for (int s = 24; s >= 0; s -= 8) x.push_back(static_cast<uint8_t>(i >> s));
    Bytes u = mac(x), t = u;
    // The first MAC is already in t, so counting starts at 2 and a single iteration leaves t
    // unchanged.
    for (uint32_t j = 2; j <= iterations; ++j) {
      u = mac(u);
      for (uint32_t b = 0; b < h; ++b) t[b] ^= u[b];
    }
    key.insert(key.end(), t.begin(), t.end());
  }
  // Whole blocks were appended: 70 bytes at n = 256 take three blocks, 96 bytes, which are cut
  // back here.
  key.resize(key_len);
  return key;
}

TEST(Dstu7564Kdf, ReplacedSBoxesGovernEveryHash) {
  const Bytes other = OtherSBoxes();
  // 80 bytes exceed n / 8 at both 256 and 512, so the password is hashed first, and that hash must
  // use the replaced S-boxes too.
  const Bytes long_pw = test::RandomBytes(80, 5), salt = test::RandomBytes(11, 6);
  for (uint32_t n : {256u, 512u}) {
    const Bytes plain = Derive(&PKCS5PBKDF2DSTU7564DeriveKey, long_pw, salt, 3, n, 70);
    const Bytes changed = Derive(&PKCS5PBKDF2DSTU7564DeriveKey, long_pw, salt, 3, n, 70, other.data());
    // If the function and the model both ignored the S-boxes, the comparisons below would still
    // agree; this one would not.
    EXPECT_NE(Hex(plain), Hex(changed));
    EXPECT_EQ(Hex(changed), Hex(ModelPbkdf2(long_pw, salt, 3, n, 70, other.data())));
    // The default set passed explicitly must act like a null pointer.
    EXPECT_EQ(Hex(plain), Hex(ModelPbkdf2(long_pw, salt, 3, n, 70, &kelm::dstu::DSTUDefaultSBoxes.s[0][0])));
  }
  // PKCS #12: one iteration under replaced S-boxes is the hash under them.
  Bytes x(64, 3);
  for (int i = 0; i < 64; ++i) x.push_back(salt[i % 11]);
  for (int i = 0; i < 128; ++i) x.push_back(long_pw[i % 80]);
  EXPECT_EQ(Hex(Hash(256, x, 8 * x.size(), {}, other.data())),
            Hex(Derive(&PKCS12PBKDFDSTU7564DeriveKey, long_pw, salt, 1, 256, 32, other.data())));
  // No model is at hand for several PKCS #12 iterations, so the check is just that the S-boxes
  // change the result.
  EXPECT_NE(Hex(Derive(&PKCS12PBKDFDSTU7564DeriveKey, long_pw, salt, 4, 384, 48)),
            Hex(Derive(&PKCS12PBKDFDSTU7564DeriveKey, long_pw, salt, 4, 384, 48, other.data())));
}

// The concatenated salt and password, the password-derived key and the U blocks are wiped on
// every way out, refusals included.
TEST(Dstu7564Kdf, WorkingDataWipedOnEveryPath) {
  using kelm::dstu7564::Pbkdf2Work;
  using kelm::dstu7564::Pkcs12Work;
  const Bytes pw = test::RandomBytes(300, 7), salt = test::RandomBytes(20, 8);
  struct Case {
    const char* what;
    uint32_t pw_len, iterations, n, key_len;
    int32_t want;
  };
  // The want column is the PKCS #12 result. With 20 salt bytes, a 100-byte password at 512 needs
  // 128 + 128 + 128 = 384 bytes and passes; 300 bytes at 256 need 64 + 64 + 320 = 448 and are
  // refused.
  const Case cases[] = {
      {"short password", 20, 3, 256, 32, 1}, {"hashed password", 100, 2, 512, 64, 1},
      {"0 iterations", 20, 0, 256, 32, 0},   {"bad size", 20, 1, 200, 25, 0},
      {"bad key length", 20, 1, 384, 47, 0}, {"at the limit", 100, 1, 512, 64, 1},
      {"over the limit", 300, 1, 256, 32, 0},
      {"empty password", 0, 1, 256, 32, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t key[64];
    Pkcs12Work p12;
    // Filled with 0xCC first, so zeros afterwards prove that the whole struct was cleared, even
    // when the call was refused.
    std::memset(&p12, 0xCC, sizeof p12);
    EXPECT_EQ(c.want, kelm::dstu7564::pkcs12_derive(&p12, pw.data(), c.pw_len, salt.data(), 20,
                                                    c.iterations, nullptr, c.n, key, c.key_len));
    EXPECT_EQ(Bytes(sizeof p12, 0), Bytes(reinterpret_cast<uint8_t*>(&p12),
                                          reinterpret_cast<uint8_t*>(&p12) + sizeof p12));
    Pbkdf2Work p5;
    std::memset(&p5, 0xCC, sizeof p5);
    // The return value is not compared, because want does not apply: PBKDF2 refuses the empty
    // password, for example.
    kelm::dstu7564::pbkdf2_derive(&p5, pw.data(), c.pw_len, salt.data(), 20, c.iterations, nullptr,
                                  c.n, key, c.key_len);
    EXPECT_EQ(Bytes(sizeof p5, 0), Bytes(reinterpret_cast<uint8_t*>(&p5),
                                         reinterpret_cast<uint8_t*>(&p5) + sizeof p5));
  }
}

TEST(Dstu7564KdfSelfTest, PassAndMatchTheData) {
  EXPECT_EQ(1, PKCS5PBKDF2DSTU7564SelfTest());
  EXPECT_EQ(1, PKCS12PBKDFDSTU7564SelfTest());
  // Same order as kKinds, which supplies the data file for table k.
  const kelm::dstu7564::KdfSelfTestCase* tables[] = {kelm::dstu7564::kPbkdf2SelfTest,
                                                     kelm::dstu7564::kPkcs12SelfTest};
  for (int k = 0; k < 2; ++k) {
    const auto kats = test::LoadKat(kKinds[k].file, "name", "selftest");
    // Stops the test on a wrong record count, since the loop below indexes kats without checking
    // its size.
    ASSERT_EQ(3u, kats.size());
    for (int i = 0; i < kelm::dstu7564::kKdfSelfTestCount; ++i) {
      const auto& t = tables[k][i];
      const auto& v = kats[i];
      EXPECT_EQ(v.u32("hash_bits"), t.hash_bits);
      EXPECT_EQ(v.u32("iterations"), t.iterations);
      EXPECT_EQ(Hex(v.bytes("password")), Hex(reinterpret_cast<const uint8_t*>(t.password), t.password_len));
      EXPECT_EQ(Hex(v.bytes("salt")), Hex(reinterpret_cast<const uint8_t*>(t.salt), t.salt_len));
      // Self-test keys are one full hash long, so the length follows from hash_bits.
      EXPECT_EQ(Hex(v.bytes("key")), Hex(reinterpret_cast<const uint8_t*>(t.expected), t.hash_bits / 8));
    }
  }
}

}  // namespace
