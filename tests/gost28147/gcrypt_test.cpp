// Randomised comparison with libgcrypt's GOST 28147-89: SS against its ECB, GOFB against its CFB,
// the MAC against GOST28147_IMIT (messages of 16 bytes or more: for a single block libgcrypt
// appends a zero block), and G against counters run through its ECB. libgcrypt picks S-boxes by
// OID; each is paired with the packed form of the same set.
#include <gcrypt.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/bytes.h"
#include "gost_test_util.h"

namespace {

using test::Bytes;

// Feeds the same random keys and messages to libgcrypt and to the GOST28147 state functions and
// compares the results as hex, once per S-box set. Cipher opens a libgcrypt handle with the set's
// OID, and Packed gives the same set as bytes for test::MakeState. Each round opens a new handle
// and a new state; the handle must be closed by hand, while the state is released by its smart
// pointer. SetUpTestSuite has to finish libgcrypt's initialisation before a handle is opened.
struct Set {
  const char* name;  // in gost28147.txt
  const char* oid;   // in libgcrypt
};
const Set kSets[] = {{"test3411", "1.2.643.2.2.30.0"},
                     {"cryptoproA", "1.2.643.2.2.31.1"},
                     {"cryptoproB", "1.2.643.2.2.31.2"}};

class Gcrypt : public ::testing::TestWithParam<Set> {
 protected:
  static void SetUpTestSuite() {
    // The version check also initialises the library, so it comes first; secure memory can be
    // switched off only before initialisation is declared finished.
    ASSERT_NE(nullptr, gcry_check_version(nullptr));
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  }

  // libgcrypt's cipher in `mode` with the key, this set's S-box and (unless ECB) the IV.
  gcry_cipher_hd_t Cipher(int mode, const Bytes& key, const Bytes& iv = {}) {
    // The checks here are EXPECT because ASSERT needs a function returning void. The caller owns
    // the returned handle.
    gcry_cipher_hd_t h = nullptr;
    EXPECT_EQ(0u, gcry_cipher_open(&h, GCRY_CIPHER_GOST28147, mode, 0));
    EXPECT_EQ(0u, gcry_cipher_setkey(h, key.data(), key.size()));
    // The control call takes a non-const pointer, hence the cast.
    EXPECT_EQ(0u, gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char*>(GetParam().oid), 0));
    if (!iv.empty()) {
      EXPECT_EQ(0u, gcry_cipher_setiv(h, iv.data(), iv.size()));
    }
    return h;
  }

  Bytes Packed() const { return test::PackedSBox(GetParam().name); }
  // gtest builds a new fixture for each test, so each one starts from this same seed.
  std::mt19937_64 rng_{0x6057};
};

TEST_P(Gcrypt, SSMatchesECB) {
  for (int round = 0; round < 100; ++round) {
    const Bytes key = test::RandomBytes(32, rng_());
    // From 1 to 67 blocks, so runs of many blocks and odd remainders both occur.
    const size_t blocks = 1 + rng_() % 67;
    const Bytes data = test::RandomBytes(8 * blocks, rng_());
    Bytes theirs(data.size());
    gcry_cipher_hd_t h = Cipher(GCRY_CIPHER_MODE_ECB, key);
    ASSERT_EQ(0u, gcry_cipher_encrypt(h, theirs.data(), theirs.size(), data.data(), data.size()));
    gcry_cipher_close(h);
    auto st = test::MakeState(key, Packed());
    Bytes ours = data;
    // SS counts blocks, not bytes, and works in place, so ours starts as a copy and data stays
    // intact for the check after decryption.
    ASSERT_EQ(1, GOST28147EncryptDataSSMode(ours.data(), static_cast<uint32_t>(blocks), st.get()));
    ASSERT_EQ(test::Hex(theirs), test::Hex(ours)) << round;
    ASSERT_EQ(1, GOST28147DecryptDataSSMode(ours.data(), static_cast<uint32_t>(blocks), st.get()));
    ASSERT_EQ(test::Hex(data), test::Hex(ours)) << round;
  }
}

TEST_P(Gcrypt, GOFBMatchesCFB) {
  for (int round = 0; round < 100; ++round) {
    const Bytes key = test::RandomBytes(32, rng_()), iv = test::RandomBytes(8, rng_());
    // From 0 to 699 bytes, so empty messages and partial last blocks come up too.
    const Bytes data = test::RandomBytes(rng_() % 700, rng_());
    Bytes theirs(data.size());
    gcry_cipher_hd_t h = Cipher(GCRY_CIPHER_MODE_CFB, key, iv);
    ASSERT_EQ(0u, gcry_cipher_encrypt(h, theirs.data(), theirs.size(), data.data(), data.size()));
    gcry_cipher_close(h);
    // Ours in random pieces, encryption and decryption split differently.
    auto st = test::MakeState(key, Packed(), iv);
    Bytes ours = data;
    for (size_t at = 0; at < ours.size();) {
      // A piece has 0 to 89 bytes. A piece of 0 must still return 1 and leaves the position alone;
      // a piece that ends inside a block makes the next call resume there.
      const size_t n = std::min<size_t>(ours.size() - at, rng_() % 90);
      ASSERT_EQ(1, GOST28147EncryptDataGOFBMode(ours.data() + at, static_cast<uint32_t>(n), st.get()));
      at += n;
    }
    ASSERT_EQ(test::Hex(theirs), test::Hex(ours)) << round;
    // Setting the synchro again restarts the stream; without it decryption would carry on from the
    // register that encryption left.
    ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), iv.data(), GOST28147_PARAM_SYNCHRO));
    for (size_t at = 0; at < ours.size();) {
      const size_t n = std::min<size_t>(ours.size() - at, rng_() % 90);
      ASSERT_EQ(1, GOST28147DecryptDataGOFBMode(ours.data() + at, static_cast<uint32_t>(n), st.get()));
      at += n;
    }
    ASSERT_EQ(test::Hex(data), test::Hex(ours)) << round;
  }
}

TEST_P(Gcrypt, MACMatchesIMIT) {
  for (int round = 0; round < 100; ++round) {
    const Bytes key = test::RandomBytes(32, rng_());
    // From 16 to 2115 bytes, many of them not a multiple of 8.
    const Bytes data = test::RandomBytes(16 + rng_() % 2100, rng_());
    gcry_mac_hd_t m = nullptr;
    ASSERT_EQ(0u, gcry_mac_open(&m, GCRY_MAC_GOST28147_IMIT, 0, nullptr));
    ASSERT_EQ(0u, gcry_mac_setkey(m, key.data(), key.size()));
    ASSERT_EQ(0u, gcry_mac_ctl(m, GCRYCTL_SET_SBOX, const_cast<char*>(GetParam().oid), 0));
    ASSERT_EQ(0u, gcry_mac_write(m, data.data(), data.size()));
    uint8_t tag[4];
    // In: the room in tag. Out: the bytes written, checked below.
    size_t tag_len = sizeof tag;
    ASSERT_EQ(0u, gcry_mac_read(m, tag, &tag_len));
    gcry_mac_close(m);
    ASSERT_EQ(4u, tag_len);
    auto st = test::MakeState(key, Packed());
    ASSERT_EQ(1, GOST28147GetDataMAC(data.data(), static_cast<uint32_t>(data.size()), st.get()));
    uint32_t mac = 0;
    ASSERT_EQ(1, GOST28147GetStateParameters(st.get(), &mac, GOST28147_PARAM_MAC));
    // MacBytes puts the low byte first: 0x04030201 becomes 01 02 03 04.
    ASSERT_EQ(test::Hex(tag, 4), test::Hex(test::MacBytes(mac))) << round << " " << data.size();
  }
}

TEST_P(Gcrypt, GMatchesCountersThroughECB) {
  for (int round = 0; round < 50; ++round) {
    const Bytes key = test::RandomBytes(32, rng_()), iv = test::RandomBytes(8, rng_());
    const Bytes data = test::RandomBytes(rng_() % 500, rng_());
    gcry_cipher_hd_t h = Cipher(GCRY_CIPHER_MODE_ECB, key);
    uint8_t ctr[8];
    // The counters start from the encrypted synchro, not from the synchro itself.
    ASSERT_EQ(0u, gcry_cipher_encrypt(h, ctr, 8, iv.data(), 8));
    uint32_t n3 = kelm::load_le32(ctr), n4 = kelm::load_le32(ctr + 4);
    Bytes theirs = data;
    for (size_t at = 0; at < theirs.size(); at += 8) {
      // Both counters step before they are used, so the first gamma block comes from the stepped
      // values.
      n3 += 0x01010101u;
      const uint64_t sum = static_cast<uint64_t>(n4) + 0x01010104u;
      // The 64-bit sum keeps the carry, and taking off 2^32 - 1 drops it and adds 1: 0xFFFFFFFF +
      // 0x01010104 = 0x101010103, which gives 0x01010104. A sum of exactly 0xFFFFFFFF is kept and
      // not turned into 0.
      n4 = static_cast<uint32_t>(sum >= (1ull << 32) ? sum - 0xFFFFFFFFull : sum);
      uint8_t in[8], gamma[8];
      kelm::store_le32(in, n3);
      kelm::store_le32(in + 4, n4);
      ASSERT_EQ(0u, gcry_cipher_encrypt(h, gamma, 8, in, 8));
      // The second bound lets a short last block use only the gamma bytes it needs.
      for (size_t i = 0; i < 8 && at + i < theirs.size(); ++i) theirs[at + i] ^= gamma[i];
    }
    gcry_cipher_close(h);
    auto st = test::MakeState(key, Packed(), iv);
    Bytes ours = data;
    for (size_t at = 0; at < ours.size();) {
      const size_t n = std::min<size_t>(ours.size() - at, rng_() % 70);
      ASSERT_EQ(1, GOST28147EncryptDataGMode(ours.data() + at, static_cast<uint32_t>(n), st.get()));
      at += n;
    }
    ASSERT_EQ(test::Hex(theirs), test::Hex(ours)) << round;
  }
}

// The set's name becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sets, Gcrypt, ::testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<Set>& info) { return std::string(info.param.name); });

}  // namespace
