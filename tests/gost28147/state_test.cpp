// The state functions: acquire and release, the Set/Get table, refused calls (which change no
// byte of the record), hostile arguments, and the self-test with its table checked against the
// test data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "common/kat.h"
#include "gost28147/selftest.h"
#include "platform/platform.h"
#include "gost_test_util.h"

namespace {

using test::Bytes;
namespace g = kelm::gost28147;

// The tests and StateWith below share this key and the synchro after it. The lambdas in the
// refusal table read kSynchro directly, so it has to stay at namespace scope.
const Bytes kKey = test::RandomBytes(32, 41);
const Bytes kSynchro = test::RandomBytes(8, 42);

// StatePtr owns the record, so a failed ASSERT that leaves the test early still releases it. The
// null release has no result to compare; returning from the call is the whole check.
TEST(State, AcquireGivesZeroedRecordAndReleaseIgnoresNull) {
  test::StatePtr st(GOST28147AcquireState());
  ASSERT_NE(nullptr, st.get());
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(st.get()) % 16);
  // The snapshot is compared with sizeof(GOST28147State) zero bytes, so the flags and the leftover
  // count start at zero along with the key and tables.
  EXPECT_EQ(Bytes(sizeof(GOST28147State), 0), test::Snapshot(st.get()));
  GOST28147ReleaseState(nullptr);
}

// The parameters go in as key, S-box, synchro. The synchro must come last, because it is refused
// while either of the other two is missing, as the first two rows of kRefusals show.
TEST(State, SetAndGetParameters) {
  test::StatePtr st(GOST28147AcquireState());
  const Bytes packed = test::PackedSBox("cryptoproA");
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), kKey.data(), GOST28147_PARAM_KEY));
  // Equality with the single bit, rather than a mask test, also shows that setting the key turns
  // on no other flag.
  EXPECT_EQ(g::kFlagKey, st->flags);
  EXPECT_EQ(test::Hex(kKey), test::Hex(st->key, 32));
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), packed.data(), GOST28147_PARAM_SBOX));
  // The packed S-box is expanded separately by the library's own routine, and the state must hold
  // exactly those tables. The comparison covers the whole struct, not just one row.
  GOST28147SBoxTables t;
  GOST28147UncompressSBox(packed.data(), &t.t[0][0]);
  EXPECT_EQ(0, std::memcmp(&t, &st->tables, sizeof t));
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), kSynchro.data(), GOST28147_PARAM_SYNCHRO));
  EXPECT_EQ(g::kFlagKey | g::kFlagSBox | g::kFlagSynchro, st->flags);
  // Right after the set, reg holds the raw synchro bytes: nothing is enciphered until the first
  // stream call, which is also why the stream flag is still off in the line above.
  EXPECT_EQ(test::Hex(kSynchro), test::Hex(reinterpret_cast<uint8_t*>(st->reg), 8));
  Bytes out(8);
  ASSERT_EQ(1, GOST28147GetStateParameters(st.get(), out.data(), GOST28147_PARAM_SYNCHRO));
  EXPECT_EQ(test::Hex(kSynchro), test::Hex(out));
  // A gamma call starts the stream; a new synchro clears that again.
  uint8_t b[3] = {};
  // Three bytes is less than one 8-byte block, so the call stops inside a block and leaves 5 gamma
  // bytes over. The later reset is thus tried on a stream in mid-block.
  ASSERT_EQ(1, GOST28147EncryptDataGMode(b, 3, st.get()));
  EXPECT_NE(0u, st->flags & g::kFlagStreamStarted);
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), kSynchro.data(), GOST28147_PARAM_SYNCHRO));
  EXPECT_EQ(0u, st->flags & g::kFlagStreamStarted);
  // The synchro read back is the one set, not the register moved by the stream.
  ASSERT_EQ(1, GOST28147EncryptDataGMode(b, 3, st.get()));
  // The stream has run again since the last set, so a getter that returned the working register
  // would give different bytes here.
  ASSERT_EQ(1, GOST28147GetStateParameters(st.get(), out.data(), GOST28147_PARAM_SYNCHRO));
  EXPECT_EQ(test::Hex(kSynchro), test::Hex(out));
}

// Builds a state with the parameters named by `flags` set (and, for kFlagMacReady, a MAC
// computed and not read).
test::StatePtr StateWith(uint32_t flags) {
  // The order of the steps matters: the synchro needs the key and the S-box, and the stream call
  // needs all three. Return values are not looked at, since a refused step leaves its flag off and
  // the comparison at the end reports it.
  test::StatePtr st(GOST28147AcquireState());
  if (flags & g::kFlagKey) GOST28147SetStateParameters(st.get(), kKey.data(), GOST28147_PARAM_KEY);
  if (flags & g::kFlagSBox)
    GOST28147SetStateParameters(st.get(), test::PackedSBox("cryptoproA").data(), GOST28147_PARAM_SBOX);
  if (flags & g::kFlagSynchro)
    GOST28147SetStateParameters(st.get(), kSynchro.data(), GOST28147_PARAM_SYNCHRO);
  if (flags & g::kFlagStreamStarted) {
    // The stream flag cannot be set as a parameter, so a real gamma call is made. Its 5 bytes take
    // part of one 8-byte block, which gives the state a non-zero leftover count that a refused
    // call could disturb.
    uint8_t b[5] = {};
    GOST28147EncryptDataGMode(b, 5, st.get());  // leaves 3 leftover bytes
  }
  if (flags & g::kFlagMacReady) {
    // The MAC needs the key and the S-box but no synchro. The result is left unread on purpose, as
    // the ready flag is what the "MAC while one is unread" row starts from.
    uint8_t b[16] = {};
    GOST28147GetDataMAC(b, 16, st.get());
  }
  // Exact equality catches both a refused step and a flag that was turned on without being asked
  // for. EXPECT records the failure and still hands the state back, as a function with a return
  // value cannot use ASSERT.
  EXPECT_EQ(flags, st->flags);
  return st;
}

constexpr uint32_t kNone = 0;
constexpr uint32_t kKeyOnly = g::kFlagKey;
constexpr uint32_t kSBoxOnly = g::kFlagSBox;
constexpr uint32_t kCipher = g::kFlagKey | g::kFlagSBox;
// Everything but kFlagMacReady is on. A row that starts here is therefore refused for its bad
// argument, its type number or the missing MAC, and not for a missing key, S-box or synchro.
constexpr uint32_t kStream = kCipher | g::kFlagSynchro | g::kFlagStreamStarted;

// One row of the table: the state to build, then a single call that has to return 0.
struct Refusal {
  const char* what;
  uint32_t flags;  // parameters set before the call
  std::function<int32_t(GOST28147State*)> call;
  // The default lets ordinary rows leave this field out. Rows that set it get their leftover count
  // overwritten by the test after the state is built, since no call in this table produces such a
  // count.
  bool bad_leftover = false;  // the record's leftover count is out of range
};

// The lambdas capture nothing, so the buffers they hand to the library live at namespace scope.
// The test refills both before each row.
uint8_t g_buf[64];
uint32_t g_word;
// Position 8003 is byte 3 of the block with index 1000, so it is not on a block boundary. Both
// rows that use it are refused.
const uint64_t kPos = 8 * 1000 + 3;

// Types are written as plain numbers so that undefined ones such as 0, 6 and 2^32-1 can stand
// beside real ones. Null data is refused here with non-zero lengths only; with length 0 it is
// accepted, see EmptyCallsSucceed. The last row has length 0 and is still refused, so the leftover
// count must be checked even when there is nothing to process.
const Refusal kRefusals[] = {
    {"synchro before key", kSBoxOnly,
     [](GOST28147State* s) { return GOST28147SetStateParameters(s, kSynchro.data(), 3); }},
    {"synchro before S-box", kKeyOnly,
     [](GOST28147State* s) { return GOST28147SetStateParameters(s, kSynchro.data(), 3); }},
    {"seek before synchro", kCipher,
     [](GOST28147State* s) { return GOST28147SetStateParameters(s, &kPos, 5); }},
    {"seek before key", kNone,
     [](GOST28147State* s) { return GOST28147SetStateParameters(s, &kPos, 5); }},
    {"set type 0", kStream, [](GOST28147State* s) { return GOST28147SetStateParameters(s, g_buf, 0); }},
    {"set type 4", kStream, [](GOST28147State* s) { return GOST28147SetStateParameters(s, g_buf, 4); }},
    {"set type 6", kStream, [](GOST28147State* s) { return GOST28147SetStateParameters(s, g_buf, 6); }},
    {"set type 2^32-1", kStream,
     [](GOST28147State* s) { return GOST28147SetStateParameters(s, g_buf, 0xFFFFFFFFu); }},
    {"set key from null", kStream,
     [](GOST28147State* s) { return GOST28147SetStateParameters(s, nullptr, 1); }},
    {"set synchro from null", kStream,
     [](GOST28147State* s) { return GOST28147SetStateParameters(s, nullptr, 3); }},
    {"get synchro before set", kCipher,
     [](GOST28147State* s) { return GOST28147GetStateParameters(s, g_buf, 3); }},
    {"get MAC before computed", kStream,
     [](GOST28147State* s) { return GOST28147GetStateParameters(s, &g_word, 4); }},
    {"get type 1", kStream, [](GOST28147State* s) { return GOST28147GetStateParameters(s, g_buf, 1); }},
    {"get type 2", kStream, [](GOST28147State* s) { return GOST28147GetStateParameters(s, g_buf, 2); }},
    {"get type 5", kStream, [](GOST28147State* s) { return GOST28147GetStateParameters(s, g_buf, 5); }},
    {"get type 0", kStream, [](GOST28147State* s) { return GOST28147GetStateParameters(s, g_buf, 0); }},
    {"get synchro into null", kStream,
     [](GOST28147State* s) { return GOST28147GetStateParameters(s, nullptr, 3); }},
    {"SS encrypt without key", kSBoxOnly,
     [](GOST28147State* s) { return GOST28147EncryptDataSSMode(g_buf, 2, s); }},
    {"SS decrypt without S-box", kKeyOnly,
     [](GOST28147State* s) { return GOST28147DecryptDataSSMode(g_buf, 2, s); }},
    {"SS encrypt of null data", kCipher,
     [](GOST28147State* s) { return GOST28147EncryptDataSSMode(nullptr, 1, s); }},
    {"SS decrypt of null data", kCipher,
     [](GOST28147State* s) { return GOST28147DecryptDataSSMode(nullptr, 0x20000000u, s); }},
    {"G without synchro", kCipher, [](GOST28147State* s) { return GOST28147EncryptDataGMode(g_buf, 9, s); }},
    {"G without key", kSBoxOnly, [](GOST28147State* s) { return GOST28147EncryptDataGMode(g_buf, 9, s); }},
    {"G of null data", kStream,
     [](GOST28147State* s) { return GOST28147EncryptDataGMode(nullptr, 0xFFFFFFFFu, s); }},
    {"GOFB encrypt without synchro", kCipher,
     [](GOST28147State* s) { return GOST28147EncryptDataGOFBMode(g_buf, 9, s); }},
    {"GOFB decrypt without synchro", kCipher,
     [](GOST28147State* s) { return GOST28147DecryptDataGOFBMode(g_buf, 9, s); }},
    {"GOFB encrypt of null data", kStream,
     [](GOST28147State* s) { return GOST28147EncryptDataGOFBMode(nullptr, 1, s); }},
    {"GOFB decrypt of null data", kStream,
     [](GOST28147State* s) { return GOST28147DecryptDataGOFBMode(nullptr, 1, s); }},
    {"MAC without key", kSBoxOnly, [](GOST28147State* s) { return GOST28147GetDataMAC(g_buf, 16, s); }},
    {"MAC without S-box", kKeyOnly, [](GOST28147State* s) { return GOST28147GetDataMAC(g_buf, 16, s); }},
    {"MAC while one is unread", kCipher | g::kFlagMacReady,
     [](GOST28147State* s) { return GOST28147GetDataMAC(g_buf, 16, s); }},
    {"MAC of null data", kCipher, [](GOST28147State* s) { return GOST28147GetDataMAC(nullptr, 8, s); }},
    {"G with leftover count 8", kStream,
     [](GOST28147State* s) { return GOST28147EncryptDataGMode(g_buf, 9, s); }, true},
    {"GOFB encrypt with leftover count 255", kStream,
     [](GOST28147State* s) { return GOST28147EncryptDataGOFBMode(g_buf, 9, s); }, true},
    {"GOFB decrypt with leftover count 255", kStream,
     [](GOST28147State* s) { return GOST28147DecryptDataGOFBMode(g_buf, 0, s); }, true},
};

TEST(State, RefusedCallsChangeNothing) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.what);
    // A fresh state per row keeps one row's outcome from affecting the next.
    auto st = StateWith(r.flags);
    // The value depends on the row's text: that one name gives 8, the first count past the valid 0
    // to 7, and other marked rows give 255. Renaming the row would silently turn its 8 into 255.
    if (r.bad_leftover) st->leftover_len = std::strcmp(r.what, "G with leftover count 8") == 0 ? 8 : 255;
    std::memset(g_buf, 0x5A, sizeof g_buf);
    g_word = 0x12345678;
    // The snapshot is taken after the leftover count has been spoiled, so the comparison below
    // measures the call alone.
    const Bytes before = test::Snapshot(st.get());
    EXPECT_EQ(0, r.call(st.get()));
    EXPECT_EQ(before, test::Snapshot(st.get()));
    // ASSERT stops at the first changed byte instead of reporting up to 64 of them. It also leaves
    // the test, so later rows are not run after such a failure.
    for (uint8_t b : g_buf) ASSERT_EQ(0x5A, b);  // the caller's data is untouched too
    EXPECT_EQ(0x12345678u, g_word);
  }
}

// The other arguments are valid, so the null state is the sole reason for refusal. The calls share
// one zeroed buffer, and the single comparison at the end catches a write by one of them.
TEST(State, NullStateIsRefused) {
  uint8_t buf[16] = {};
  EXPECT_EQ(0, GOST28147SetStateParameters(nullptr, kKey.data(), GOST28147_PARAM_KEY));
  EXPECT_EQ(0, GOST28147GetStateParameters(nullptr, buf, GOST28147_PARAM_SYNCHRO));
  EXPECT_EQ(0, GOST28147EncryptDataSSMode(buf, 2, nullptr));
  EXPECT_EQ(0, GOST28147DecryptDataSSMode(buf, 2, nullptr));
  EXPECT_EQ(0, GOST28147EncryptDataGMode(buf, 16, nullptr));
  EXPECT_EQ(0, GOST28147EncryptDataGOFBMode(buf, 16, nullptr));
  EXPECT_EQ(0, GOST28147DecryptDataGOFBMode(buf, 16, nullptr));
  EXPECT_EQ(0, GOST28147GetDataMAC(buf, 16, nullptr));
  EXPECT_EQ(Bytes(16, 0), Bytes(buf, buf + 16));
}

// The state is in mid-stream with 3 leftover bytes, so the unchanged snapshot shows that an empty
// call neither uses them up nor moves the register.
TEST(State, EmptyCallsSucceed) {
  auto st = StateWith(kStream);
  const Bytes before = test::Snapshot(st.get());
  EXPECT_EQ(1, GOST28147EncryptDataSSMode(nullptr, 0, st.get()));
  EXPECT_EQ(1, GOST28147DecryptDataSSMode(nullptr, 0, st.get()));
  EXPECT_EQ(1, GOST28147EncryptDataGMode(nullptr, 0, st.get()));
  EXPECT_EQ(1, GOST28147EncryptDataGOFBMode(nullptr, 0, st.get()));
  EXPECT_EQ(before, test::Snapshot(st.get()));
}

TEST(SelfTest, Passes) { EXPECT_EQ(1, GOST28147SelfTest()); }

TEST(SelfTest, AllocationFailuresAreReported) {
  // The argument is the number of allocations that still succeed before one fails: 0 makes the
  // very next one fail, and -1 turns failures off.
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(nullptr, GOST28147AcquireState());
  // Each of the four parts acquires one state: a failure in any of them fails the self-test.
  for (int n = 0; n < 4; ++n) {
    kelm::platform::fail_allocation_after(n);
    EXPECT_EQ(0, GOST28147SelfTest()) << n;
  }
  // The setting outlives the test, so it must be switched off here or later tests would run out of
  // memory too. The self-test then has to pass again after its failed runs.
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(1, GOST28147SelfTest());
}

// Each case of the table inside the library is a block of the test data with the same values,
// and the parts have the counts and sizes they are meant to have.
TEST(SelfTest, TableMatchesTestData) {
  // The three arrays are indexed by part, in the order of kSelfTestParts: SS, G, GOFB, MAC.
  // Reordering the library's table means reordering these as well.
  const char* prefixes[] = {"ss_", "g_", "gofb_", "mac_"};
  const size_t counts[] = {13, 5, 6, 3};
  const std::vector<uint32_t> lengths[] = {
      {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 16}, {8, 8, 8, 24, 24}, {16, 24, 24, 24, 32, 32}, {16, 24, 32}};
  for (int p = 0; p < 4; ++p) {
    const g::SelfTestPart& part = g::kSelfTestParts[p];
    // This has to be an ASSERT: the loop below indexes lengths[p] by case, and a larger count
    // would read past the end of the vector.
    ASSERT_EQ(counts[p], part.count);
    EXPECT_EQ(test::Hex(test::PackedSBox(part.sbox_name)), test::Hex(part.sbox, 64));
    std::set<std::string> keys;
    for (size_t i = 0; i < part.count; ++i) {
      const g::SelfTestCase& c = part.cases[i];
      SCOPED_TRACE(c.name);
      // rfind with position 0 can match only at the start of the string, so this is a prefix test.
      ASSERT_EQ(0, std::string(c.name).rfind(prefixes[p], 0));
      const auto v = test::FindKat("gost28147_selftest.txt", "name", c.name);
      EXPECT_EQ(part.sbox_name, v.text("sbox"));
      EXPECT_EQ(test::Hex(v.bytes("key")), test::Hex(c.key, 32));
      EXPECT_EQ(lengths[p][i], c.length);
      EXPECT_EQ(test::Hex(v.bytes("data")), test::Hex(c.message, c.length));
      // A MAC is 4 bytes whatever the message length, while the cipher modes give as many bytes as
      // they take.
      if (part.mode == g::SelfTestMode::kMAC)
        EXPECT_EQ(test::Hex(v.bytes("mac")), test::Hex(c.expected, 4));
      else
        EXPECT_EQ(test::Hex(v.bytes("ciphertext")), test::Hex(c.expected, c.length));
      if (part.mode == g::SelfTestMode::kG || part.mode == g::SelfTestMode::kGOFB)
        EXPECT_EQ(test::Hex(v.bytes("iv")), test::Hex(c.synchro, 8));
      else
        EXPECT_FALSE(v.has("iv"));
      v.expect_all_used();
      // Equal keys collapse in the set, so its size is the number of distinct keys. For SS, 13
      // cases must give 12.
      keys.insert(test::Hex(c.key, 32));
    }
    // Each case has its own key, except the two-block SS case under the twelfth.
    EXPECT_EQ(part.mode == g::SelfTestMode::kSS ? part.count - 1 : part.count, keys.size());
  }
  const auto& ss = g::kSelfTestParts[0];
  EXPECT_EQ(test::Hex(ss.cases[11].key, 32), test::Hex(ss.cases[12].key, 32));
  // Both sides are booleans: the message must differ from the first one exactly when i is 8. A
  // ninth case equal to the others fails just as another case that differs would.
  for (size_t i = 0; i < 12; ++i)  // one plaintext block, the second one for the ninth case
    EXPECT_EQ(i == 8, test::Hex(ss.cases[i].message, 8) != test::Hex(ss.cases[0].message, 8)) << i;
  const auto& gm = g::kSelfTestParts[1];
  // The same pattern: the first four gamma cases share a synchro and the fifth has its own.
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(i == 4, test::Hex(gm.cases[i].synchro, 8) != test::Hex(gm.cases[0].synchro, 8)) << i;
  const auto& fb = g::kSelfTestParts[2];
  // Here the odd one out is case 0, so the rest are compared with case 1.
  for (size_t i = 1; i < 6; ++i)
    EXPECT_EQ(test::Hex(fb.cases[1].synchro, 8), test::Hex(fb.cases[i].synchro, 8)) << i;
  EXPECT_NE(test::Hex(fb.cases[0].synchro, 8), test::Hex(fb.cases[1].synchro, 8));
  // Wrapping one side in std::string compares the names by content; two plain char pointers would
  // be compared by address.
  EXPECT_EQ(std::string(g::kSelfTestParts[1].sbox_name), g::kSelfTestParts[3].sbox_name);
  EXPECT_EQ(std::string("test3411"), g::kSelfTestParts[0].sbox_name);
  EXPECT_EQ(std::string("cryptoproA"), g::kSelfTestParts[1].sbox_name);
  EXPECT_EQ(std::string("cryptoproB"), g::kSelfTestParts[2].sbox_name);
}

}  // namespace
