// Known answers through the state functions: SS, G, GOFB and MAC blocks of gost28147.txt and of
// the self-test's own data, each also run from a buffer one byte off alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/kat.h"
#include "gost28147/state.h"
#include "gost_test_util.h"

namespace {

using test::Bytes;

// The data copied one byte into a larger buffer, so the modes see a misaligned pointer.
struct Shifted {
  // Vector storage is aligned for the basic types, so starting at index 1 gives an odd address.
  // Byte 0 is filler, and for empty data the pointer is one past the end and must not be read.
  explicit Shifted(const Bytes& b) : buf(b.size() + 1) { std::copy(b.begin(), b.end(), buf.begin() + 1); }
  uint8_t* data() { return buf.data() + 1; }
  // Leaves out the filler byte, so the result has the length of the original data and compares
  // directly with a vector.
  Bytes bytes() const { return Bytes(buf.begin() + 1, buf.end()); }
  Bytes buf;
};

// Joins the records of both files into one parameter list. There are two prefixes because the
// files may name the same mode differently, as with ecb_ and ss_.
std::vector<test::KatBlock> Blocks(const std::string& prefix_main, const std::string& prefix_self) {
  auto v = test::LoadKat("gost28147.txt", "name", prefix_main);
  auto w = test::LoadKat("gost28147_selftest.txt", "name", prefix_self);
  v.insert(v.end(), w.begin(), w.end());
  return v;
}

class SS : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(SS, EncryptsAndDecrypts) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  // No synchro is set, as SS handles each block on its own.
  auto st = test::MakeState(v.bytes("key"), test::PackedSBox(v.text("sbox")));
  const Bytes data = v.bytes("data");
  const bool decrypt_vector = v.has("plaintext");
  const Bytes expected = v.bytes(decrypt_vector ? "plaintext" : "ciphertext");
  // The call takes a count of blocks, and the division drops any remainder, so the vectors must
  // hold whole blocks.
  const auto blocks = static_cast<uint32_t>(data.size() / 8);
  Shifted buf(data);
  // A record with a plaintext field is run through decryption first, so forward yields the
  // recorded answer and backward undoes it.
  auto forward = decrypt_vector ? GOST28147DecryptDataSSMode : GOST28147EncryptDataSSMode;
  auto backward = decrypt_vector ? GOST28147EncryptDataSSMode : GOST28147DecryptDataSSMode;
  ASSERT_EQ(1, forward(buf.data(), blocks, st.get()));
  EXPECT_EQ(test::Hex(expected), test::Hex(buf.bytes()));
  ASSERT_EQ(1, backward(buf.data(), blocks, st.get()));
  EXPECT_EQ(test::Hex(data), test::Hex(buf.bytes()));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, SS, ::testing::ValuesIn(Blocks("ecb_", "ss_")), test::KatName());

class G : public ::testing::TestWithParam<test::KatBlock> {};

// The keystream does not depend on the data, so applying the same function twice from the same
// synchro restores the input; there is no separate decryption to test.
TEST_P(G, EncryptsAndIsItsOwnInverse) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const Bytes data = v.bytes("data"), iv = v.bytes("iv");
  auto st = test::MakeState(v.bytes("key"), test::PackedSBox(v.text("sbox")), iv);
  // Only some records carry the starting counters. The empty call uses up no keystream, so the
  // encryption below still begins at the first block.
  if (v.has("ctr")) {
    // The stream starts from (N3, N4) = E(synchro): a call on no data shows the counters.
    ASSERT_EQ(1, GOST28147EncryptDataGMode(nullptr, 0, st.get()));
    EXPECT_EQ(test::Hex(v.bytes("ctr")), test::Hex(reinterpret_cast<uint8_t*>(st->reg), 8));
  }
  Shifted buf(data);
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data(), static_cast<uint32_t>(data.size()), st.get()));
  EXPECT_EQ(test::Hex(v.bytes("ciphertext")), test::Hex(buf.bytes()));
  // Goes back to the start of the stream; otherwise the second pass would use later keystream and
  // not cancel the first.
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), iv.data(), GOST28147_PARAM_SYNCHRO));
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data(), static_cast<uint32_t>(data.size()), st.get()));
  EXPECT_EQ(test::Hex(data), test::Hex(buf.bytes()));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, G, ::testing::ValuesIn(Blocks("g_", "g_")), test::KatName());

// The counter vectors again, with the register filled in directly as other families do.
TEST(GCounters, FromRegisterFilledDirectly) {
  for (const auto& v : test::LoadKat("gost28147.txt", "name", "g_counter_")) {
    SCOPED_TRACE(v.where());
    auto st = test::MakeState(v.bytes("key"), test::PackedSBox(v.text("sbox")), v.bytes("iv"));
    // Overwrites the synchro that MakeState stored with counters that are already encrypted.
    std::memcpy(st->reg, v.bytes("ctr").data(), 8);
    // Marks the register as holding counters; without the flag the first call would take it for a
    // synchro and encrypt it again. The OR keeps the other flags.
    st->flags |= kelm::gost28147::kFlagStreamStarted;
    Bytes buf = v.bytes("data");
    ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data(), static_cast<uint32_t>(buf.size()), st.get()));
    EXPECT_EQ(test::Hex(v.bytes("ciphertext")), test::Hex(buf));
  }
}

class GOFB : public ::testing::TestWithParam<test::KatBlock> {};

// Unlike G, this mode needs both functions: the feedback is the ciphertext, which is the output
// when encrypting and the input when decrypting.
TEST_P(GOFB, EncryptsAndDecrypts) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const Bytes data = v.bytes("data"), iv = v.bytes("iv");
  auto st = test::MakeState(v.bytes("key"), test::PackedSBox(v.text("sbox")), iv);
  const bool decrypt_vector = v.has("plaintext");
  auto forward = decrypt_vector ? GOST28147DecryptDataGOFBMode : GOST28147EncryptDataGOFBMode;
  auto backward = decrypt_vector ? GOST28147EncryptDataGOFBMode : GOST28147DecryptDataGOFBMode;
  const auto len = static_cast<uint32_t>(data.size());
  Shifted buf(data);
  ASSERT_EQ(1, forward(buf.data(), len, st.get()));
  EXPECT_EQ(test::Hex(v.bytes(decrypt_vector ? "plaintext" : "ciphertext")), test::Hex(buf.bytes()));
  // Both directions must start from the same synchro, because the first pass leaves its last
  // feedback in the register.
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), iv.data(), GOST28147_PARAM_SYNCHRO));
  ASSERT_EQ(1, backward(buf.data(), len, st.get()));
  EXPECT_EQ(test::Hex(data), test::Hex(buf.bytes()));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, GOFB, ::testing::ValuesIn(Blocks("cfb_", "gofb_")), test::KatName());

class MAC : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(MAC, Computes) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  auto st = test::MakeState(v.bytes("key"), test::PackedSBox(v.text("sbox")));
  const Bytes data = v.bytes("data");
  Shifted buf(data);
  // The return value only reports success. The MAC stays in the state until it is read with
  // GOST28147_PARAM_MAC, and that read also clears it.
  ASSERT_EQ(1, GOST28147GetDataMAC(buf.data(), static_cast<uint32_t>(data.size()), st.get()));
  uint32_t mac = 0;
  ASSERT_EQ(1, GOST28147GetStateParameters(st.get(), &mac, GOST28147_PARAM_MAC));
  // The MAC is read as a number, while the vectors list its bytes from the lowest up.
  EXPECT_EQ(test::Hex(v.bytes("mac")), test::Hex(test::MacBytes(mac)));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, MAC, ::testing::ValuesIn(Blocks("mac_", "mac_")), test::KatName());

}  // namespace
