// GOST 34.311-95 hash: known answers, splits over calls, bit lengths, restart and read-once
// rules, and refusals that leave the state unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "common/stack_probe.h"
#include "support.h"

namespace {

using test::Bytes;

class Gost34311Kat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(Gost34311Kat, Digest) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  if (v.has("message_ascii")) v.text("message_ascii");
  const Bytes sbox = test::PackedSBox(v.text("sbox"));
  const Bytes sv = v.bytes("sv");
  const Bytes data = v.bytes("data");
  const uint32_t unused = v.has("unused") ? v.u32("unused") : 0;
  EXPECT_EQ(v.text("digest"), test::Hex(test::Hash(sbox, sv, data, unused)));
  // Misaligned data gives the same digest.
  Bytes shifted(data.size() + 1);
  std::copy(data.begin(), data.end(), shifted.begin() + 1);
  auto s = test::MakeHash(sbox, sv);
  ASSERT_EQ(1, GOST34311HashData(shifted.data() + 1, static_cast<uint32_t>(data.size()), s.get()));
  EXPECT_EQ(v.text("digest"), test::Hex(test::Finish(s.get(), unused)));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, Gost34311Kat,
                         ::testing::ValuesIn(test::LoadKat("gost34311.txt", "name", "hash_")),
                         test::KatName());

TEST(Gost34311Hash, EveryTwoAndThreeWaySplitMatchesOneCall) {
  const Bytes sbox = test::PackedSBox("cryptoproA");
  const Bytes sv = test::RandomBytes(32, 7);
  const Bytes msg = test::RandomBytes(97, 8);
  const Bytes whole = test::Hash(sbox, sv, msg);
  const auto n = static_cast<uint32_t>(msg.size());
  for (uint32_t i = 0; i <= n; ++i) {
    for (uint32_t j = i; j <= n; ++j) {
      auto s = test::MakeHash(sbox, sv);
      // Empty calls between the parts change nothing.
      ASSERT_EQ(1, GOST34311HashData(msg.data(), 0, s.get()));
      ASSERT_EQ(1, GOST34311HashData(msg.data(), i, s.get()));
      ASSERT_EQ(1, GOST34311HashData(msg.data() + i, 0, s.get()));
      ASSERT_EQ(1, GOST34311HashData(msg.data() + i, j - i, s.get()));
      ASSERT_EQ(1, GOST34311HashData(msg.data() + j, n - j, s.get()));
      ASSERT_EQ(1, GOST34311HashData(nullptr, 0, s.get()));
      ASSERT_EQ(test::Hex(whole), test::Hex(test::Finish(s.get()))) << i << " " << j;
    }
  }
}

TEST(Gost34311Hash, ByteAtATimeAndBufferingAroundBlocks) {
  const Bytes sbox = test::PackedSBox("test3411");
  const Bytes msg = test::RandomBytes(200, 9);
  const Bytes whole = test::Hash(sbox, {}, msg);
  auto s = test::MakeHash(sbox);
  for (uint8_t b : msg) ASSERT_EQ(1, GOST34311HashData(&b, 1, s.get()));
  EXPECT_EQ(test::Hex(whole), test::Hex(test::Finish(s.get())));
  // 1 then 32 bytes: the first is buffered, completed by 31 and stepped, the last buffered.
  auto t = test::MakeHash(sbox);
  ASSERT_EQ(1, GOST34311HashData(msg.data(), 1, t.get()));
  EXPECT_EQ(1u, t->buffered);
  ASSERT_EQ(1, GOST34311HashData(msg.data() + 1, 32, t.get()));
  EXPECT_EQ(1u, t->buffered);
  EXPECT_EQ(msg[32], t->block[0]);
  EXPECT_EQ(33u * 8, kelm::load_le64(t->length_block));
  // Exactly 32 bytes: stepped at once, nothing buffered.
  auto u = test::MakeHash(sbox);
  ASSERT_EQ(1, GOST34311HashData(msg.data(), 32, u.get()));
  EXPECT_EQ(0u, u->buffered);
}

TEST(Gost34311Hash, BitLengthsCorrectOnlyTheLength) {
  // 3 bits: one byte with five zero high bits, finalised with 5 unused: the length block holds 3.
  const Bytes sbox = test::PackedSBox("cryptoproB");
  auto s = test::MakeHash(sbox);
  const uint8_t byte = 0x05;
  ASSERT_EQ(1, GOST34311HashData(&byte, 1, s.get()));
  ASSERT_EQ(1, GOST34311FinalizeHash(5, s.get()));
  EXPECT_EQ(3u, kelm::load_le64(s->length_block));
  // Bit lengths 1, 3, 4 and 476 each have a known answer (hash_*_bits*, hash_selftest_5/8/9); the
  // same bytes with different unused counts give different digests.
  std::vector<std::string> digests;
  for (uint32_t unused = 0; unused <= 7; ++unused)
    digests.push_back(test::Hex(test::Hash(sbox, {}, {0x01}, unused)));
  for (size_t i = 0; i < digests.size(); ++i)
    for (size_t j = i + 1; j < digests.size(); ++j) EXPECT_NE(digests[i], digests[j]);
}

TEST(Gost34311Hash, EmptyCallIsNoOpWhateverIsBuffered) {
  const Bytes sbox = test::PackedSBox("test3411");
  const Bytes msg = test::RandomBytes(40, 10);
  for (uint32_t len : {0u, 5u, 32u, 40u}) {
    auto s = test::MakeHash(sbox);
    ASSERT_EQ(1, GOST34311HashData(msg.data(), len, s.get()));
    const Bytes before = test::Snapshot(s.get());
    ASSERT_EQ(1, GOST34311HashData(msg.data(), 0, s.get()));
    EXPECT_EQ(test::Hex(before), test::Hex(test::Snapshot(s.get()))) << len;
  }
  // So the empty message hashed with an empty call is the standard's empty-message digest.
  auto e = test::MakeHash(sbox);
  ASSERT_EQ(1, GOST34311HashData(nullptr, 0, e.get()));
  EXPECT_EQ(test::FindKat("gost34311.txt", "name", "hash_test_empty").text("digest"),
            test::Hex(test::Finish(e.get())));
}

TEST(Gost34311Hash, RestartSemantics) {
  const Bytes sbox = test::PackedSBox("cryptoproA");
  const Bytes msg = test::RandomBytes(70, 11);
  const Bytes sv = test::RandomBytes(32, 12);
  // Null start vector equals 32 zero bytes.
  EXPECT_EQ(test::Hex(test::Hash(sbox, {}, msg)), test::Hex(test::Hash(sbox, Bytes(32, 0), msg)));
  // A restart discards a message in progress and loads the start vector.
  auto s = test::MakeHash(sbox);
  ASSERT_EQ(1, GOST34311HashData(msg.data(), 45, s.get()));
  ASSERT_EQ(1, GOST34311SetStateParameters(s.get(), sv.data(), GOST34311_PARAM_START_VECTOR));
  EXPECT_EQ(0u, s->buffered);
  EXPECT_EQ(test::Hex(sv), test::Hex(s->hash, 32));
  ASSERT_EQ(1, GOST34311HashData(msg.data(), 70, s.get()));
  EXPECT_EQ(test::Hex(test::Hash(sbox, sv, msg)), test::Hex(test::Finish(s.get())));
  // Setting the S-box does not restart: the same S-box set mid-message changes nothing.
  auto t = test::MakeHash(sbox, sv);
  ASSERT_EQ(1, GOST34311HashData(msg.data(), 33, t.get()));
  ASSERT_EQ(1, GOST34311SetStateParameters(t.get(), sbox.data(), GOST34311_PARAM_SBOX));
  ASSERT_EQ(1, GOST34311HashData(msg.data() + 33, 37, t.get()));
  EXPECT_EQ(test::Hex(test::Hash(sbox, sv, msg)), test::Hex(test::Finish(t.get())));
  // One state serves many messages, each after a restart.
  auto u = test::MakeHash(sbox);
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(1, GOST34311SetStateParameters(u.get(), sv.data(), GOST34311_PARAM_START_VECTOR));
    ASSERT_EQ(1, GOST34311HashData(msg.data(), 70, u.get()));
    EXPECT_EQ(test::Hex(test::Hash(sbox, sv, msg)), test::Hex(test::Finish(u.get())));
  }
}

TEST(Gost34311Hash, DigestIsReadOnce) {
  const Bytes sbox = test::PackedSBox("test3411");
  auto s = test::MakeHash(sbox);
  const uint8_t byte = 0x61;
  ASSERT_EQ(1, GOST34311HashData(&byte, 1, s.get()));
  ASSERT_EQ(1, GOST34311FinalizeHash(0, s.get()));
  // While the digest is unread: no data, no second finalisation, no restart.
  const Bytes ready = test::Snapshot(s.get());
  const Bytes sv(32, 0x11);
  EXPECT_EQ(0, GOST34311HashData(&byte, 1, s.get()));
  EXPECT_EQ(0, GOST34311FinalizeHash(0, s.get()));
  EXPECT_EQ(0, GOST34311SetStateParameters(s.get(), sv.data(), GOST34311_PARAM_START_VECTOR));
  EXPECT_EQ(0, GOST34311SetStateParameters(s.get(), nullptr, GOST34311_PARAM_START_VECTOR));
  EXPECT_EQ(test::Hex(ready), test::Hex(test::Snapshot(s.get())));
  Bytes d(32);
  ASSERT_EQ(1, GOST34311GetStateParameters(s.get(), d.data(), GOST34311_PARAM_HASH));
  EXPECT_EQ(test::FindKat("gost34311.txt", "name", "hash_test_a").text("digest"), test::Hex(d));
  const Bytes read = test::Snapshot(s.get());
  EXPECT_EQ(0, GOST34311GetStateParameters(s.get(), d.data(), GOST34311_PARAM_HASH));
  EXPECT_EQ(test::Hex(read), test::Hex(test::Snapshot(s.get())));
  // After the read a restart is accepted again.
  EXPECT_EQ(1, GOST34311SetStateParameters(s.get(), nullptr, GOST34311_PARAM_START_VECTOR));
}

TEST(Gost34311Hash, RefusalsChangeNothing) {
  const Bytes sbox = test::PackedSBox("test3411");
  const uint8_t data[4] = {1, 2, 3, 4};
  uint8_t out[32];
  struct Case {
    const char* what;
    bool with_sbox;
    std::function<int32_t(GOST34311State*)> call;
  };
  const Case cases[] = {
      {"data without S-box", false,
       [&](GOST34311State* s) { return GOST34311HashData(data, 4, s); }},
      {"empty data without S-box", false,
       [&](GOST34311State* s) { return GOST34311HashData(data, 0, s); }},
      {"finalise without S-box", false,
       [](GOST34311State* s) { return GOST34311FinalizeHash(0, s); }},
      {"null data", true, [](GOST34311State* s) { return GOST34311HashData(nullptr, 4, s); }},
      {"unused bits 8", true, [](GOST34311State* s) { return GOST34311FinalizeHash(8, s); }},
      {"unused bits max", true,
       [](GOST34311State* s) { return GOST34311FinalizeHash(0xFFFFFFFFu, s); }},
      {"get before finalise", true,
       [&](GOST34311State* s) {
         return GOST34311GetStateParameters(s, out, GOST34311_PARAM_HASH);
       }},
      {"get null out", true,
       [](GOST34311State* s) { return GOST34311GetStateParameters(s, nullptr, 2); }},
      {"get type 1", true,
       [&](GOST34311State* s) { return GOST34311GetStateParameters(s, out, 1); }},
      {"get type 3", true,
       [&](GOST34311State* s) { return GOST34311GetStateParameters(s, out, 3); }},
      {"set type 0", true,
       [&](GOST34311State* s) { return GOST34311SetStateParameters(s, data, 0); }},
      {"set type 3", true,
       [&](GOST34311State* s) { return GOST34311SetStateParameters(s, data, 3); }},
      {"set null S-box", true,
       [](GOST34311State* s) { return GOST34311SetStateParameters(s, nullptr, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HashPtr s(GOST34311AcquireState());
    if (c.with_sbox) {
      ASSERT_EQ(1, GOST34311SetStateParameters(s.get(), sbox.data(), GOST34311_PARAM_SBOX));
      ASSERT_EQ(1, GOST34311HashData(data, 3, s.get()));
    }
    const Bytes before = test::Snapshot(s.get());
    EXPECT_EQ(0, c.call(s.get()));
    EXPECT_EQ(test::Hex(before), test::Hex(test::Snapshot(s.get())));
  }
  // Null states are refused or ignored.
  EXPECT_EQ(0, GOST34311SetStateParameters(nullptr, sbox.data(), 1));
  EXPECT_EQ(0, GOST34311GetStateParameters(nullptr, out, 2));
  EXPECT_EQ(0, GOST34311HashData(data, 4, nullptr));
  EXPECT_EQ(0, GOST34311FinalizeHash(0, nullptr));
  GOST34311ReleaseState(nullptr);
}

// The step keeps its four keys in registers, and the compiler spills them to the stack; hashing
// and finalising must leave none of them there.
TEST(Gost34311Hash, StepKeysDoNotStayOnTheStack) {
  const Bytes sbox = test::PackedSBox("test3411");
  const Bytes msg = test::RandomBytes(64, 41);
  // A first hash on another state: the first call of a shared-library routine (the wipe) is bound
  // lazily, and the binder saves the vector registers deep on the stack.
  (void)test::Hash(sbox, {}, test::RandomBytes(64, 42));
  auto s = test::MakeHash(sbox);
  auto keys = [&] {
    std::vector<uint32_t> k(&s->work_keys[0][0], &s->work_keys[0][0] + 32);
    return k;
  };
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  const int32_t hashed = GOST34311HashData(msg.data(), 64, s.get());
  test::CopyStackBelow(stack.data());
  ASSERT_EQ(1, hashed);
  EXPECT_EQ(0u, test::CountOnStack(stack, keys())) << "after data";
  const int32_t finished = GOST34311FinalizeHash(0, s.get());
  test::CopyStackBelow(stack.data());
  ASSERT_EQ(1, finished);
  EXPECT_EQ(0u, test::CountOnStack(stack, keys())) << "after finalisation";
}

TEST(Gost34311Hash, AcquireIsZeroFilled) {
  test::HashPtr s(GOST34311AcquireState());
  ASSERT_NE(nullptr, s.get());
  EXPECT_EQ(test::Hex(Bytes(sizeof(GOST34311State), 0)), test::Hex(test::Snapshot(s.get())));
}

TEST(Gost34311Hash, SelfTestPasses) { EXPECT_EQ(1, GOST34311SelfTest()); }

}  // namespace
