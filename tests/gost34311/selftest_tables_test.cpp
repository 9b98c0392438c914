// Every case built into the self-tests is a block of tests/data/gost34311.txt with the same
// inputs and result, so the two copies cannot drift apart.
#include <gtest/gtest.h>

#include "gost34311/selftest.h"
#include "support.h"

namespace {

using test::Bytes;
using test::Hex;
namespace g = kelm::gost34311;

// Walks the compiled-in case tables and looks up each entry's block in the data file by its name,
// then compares inputs and results as hex text. The expected arrays follow table order and are
// indexed by the same i, while the loops run to the table's own count, so adding or reordering a
// case means editing these arrays too.
TEST(Gost34311SelfTestTables, HashCasesAreInTheData) {
  EXPECT_EQ(Hex(Bytes(32, 0)), Hex(g::kSelfTestStartVector1, 32));
  // Lengths, S-boxes (1 test set, 2 CryptoPro A, 3 CryptoPro B) and start vectors of the cases.
  const uint32_t expected_bits[] = {512, 512, 1024, 512, 476, 768, 256, 3, 4};
  const char* expected_sbox[] = {"test3411",   "test3411",   "test3411",
                                 "cryptoproA", "cryptoproA", "cryptoproA",
                                 "cryptoproB", "cryptoproB", "cryptoproB"};
  const uint8_t* expected_sv[] = {
      g::kSelfTestStartVector1, g::kSelfTestStartVector1, g::kSelfTestStartVector1,
      g::kSelfTestStartVector1, g::kSelfTestStartVector2, g::kSelfTestStartVector3,
      g::kSelfTestStartVector1, g::kSelfTestStartVector1, g::kSelfTestStartVector1};
  for (size_t i = 0; i < g::kNumHashKats; ++i) {
    const g::HashKat& k = g::kHashKats[i];
    SCOPED_TRACE(k.name);
    EXPECT_EQ(expected_bits[i], k.bits);
    const test::KatBlock v = test::FindKat("gost34311.txt", "name", k.name);
    EXPECT_EQ(expected_sbox[i], v.text("sbox"));
    EXPECT_EQ(Hex(test::PackedSBox(v.text("sbox"))), Hex(k.sbox, 64));
    // Compares addresses, not contents: the entry must point at this very array. The next line
    // checks the bytes.
    EXPECT_EQ(expected_sv[i], k.start_vector);
    EXPECT_EQ(v.text("sv"), Hex(k.start_vector, 32));
    const Bytes data = v.bytes("data");
    // Stops the test on a mismatch because the next line reads data.size() bytes from k.data. 476
    // bits round up to 60 bytes.
    ASSERT_EQ((k.bits + 7) / 8, data.size());
    EXPECT_EQ(Hex(data), Hex(k.data, data.size()));
    // Unused bits of the last byte: 476 % 8 is 4, leaving 4, and 3 bits leave 5. For whole bytes
    // the outer % 8 turns 8 into 0, which a block may express by omitting the field.
    EXPECT_EQ((8 - k.bits % 8) % 8, v.has("unused") ? v.u32("unused") : 0u);
    EXPECT_EQ(v.text("digest"), Hex(k.digest, 32));
  }
}

TEST(Gost34311SelfTestTables, HmacCasesAreInTheData) {
  const uint32_t expected_len[] = {32, 64, 128, 60, 96};
  // Start vectors 2 and 3 differ from zero and from each other.
  EXPECT_NE(Hex(Bytes(32, 0)), Hex(g::kSelfTestStartVector2, 32));
  EXPECT_NE(Hex(Bytes(32, 0)), Hex(g::kSelfTestStartVector3, 32));
  EXPECT_NE(Hex(g::kSelfTestStartVector2, 32), Hex(g::kSelfTestStartVector3, 32));
  for (size_t i = 0; i < g::kNumHmacKats; ++i) {
    const g::HmacKat& k = g::kHmacKats[i];
    SCOPED_TRACE(k.name);
    EXPECT_EQ(expected_len[i], k.len);
    const test::KatBlock v = test::FindKat("gost34311.txt", "name", k.name);
    EXPECT_EQ("test3411", v.text("sbox"));
    EXPECT_EQ(Hex(Bytes(32, 0)), Hex(v.bytes("sv")));
    EXPECT_EQ(v.text("key"), Hex(g::kHmacKey, 32));
    // The cases share one key and one message, each taking the first k.len bytes, so the message
    // must hold at least 128.
    EXPECT_EQ(v.text("data"), Hex(g::kHmacMessage, k.len));
    EXPECT_EQ(v.text("mac"), Hex(k.mac, 32));
  }
}

TEST(Gost34311SelfTestTables, PbkdfCasesAreInTheData) {
  const uint32_t expected_iterations[] = {1, 2, 4096, 10000, 4096, 4096};
  for (size_t i = 0; i < g::kNumPbkdfKats; ++i) {
    const g::PbkdfKat& k = g::kPbkdfKats[i];
    EXPECT_EQ(expected_iterations[i], k.iterations);
    // One entry serves two blocks, with the same password, salt and iteration count but different
    // derived keys.
    for (const char* name : {k.pbkdf2_name, k.pbkdf_mac_name}) {
      SCOPED_TRACE(name);
      const test::KatBlock v = test::FindKat("gost34311.txt", "name", name);
      EXPECT_EQ("test3411", v.text("sbox"));
      EXPECT_EQ(Hex(Bytes(32, 0)), Hex(v.bytes("sv")));
      EXPECT_EQ(v.text("pw"), Hex(reinterpret_cast<const uint8_t*>(k.password), k.password_len));
      EXPECT_EQ(v.text("salt"), Hex(reinterpret_cast<const uint8_t*>(k.salt), k.salt_len));
      EXPECT_EQ(k.iterations, v.u32("iter"));
      // Pointer comparison is enough here, since name is a copy of one of the entry's two
      // pointers.
      EXPECT_EQ(v.text("key"), Hex(name == k.pbkdf2_name ? k.pbkdf2_key : k.pbkdf_mac_key, 32));
    }
  }
}

}  // namespace
