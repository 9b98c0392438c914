// DSTU 8845 stream behaviour: splits over calls, positioning, restarts, the state image, and
// refusals that leave the record unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/kat.h"
#include "common/stack_probe.h"
#include "dstu_tables/round_tables.h"
#include "helpers.h"
#include "platform/platform.h"

namespace {

using namespace test8845;

// The two long vectors (one per key size).
std::vector<test::KatBlock> LongVectors() {
  std::vector<test::KatBlock> out;
  for (const auto& b : test::LoadKat("dstu8845.txt"))
    if (b.bytes("keystream").size() > 64) out.push_back(b);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(2u, out.size());
  return out;
}

class Dstu8845Stream : public ::testing::TestWithParam<size_t> {  // key length in bytes
 protected:
  // The key length doubles as the seed, so the two sizes get unrelated keys. Within a test every
  // Fresh() state starts from the same key and IV, so its stream is the one the others are
  // compared with.
  Bytes key_ = test::RandomBytes(GetParam(), GetParam());
  Bytes iv_ = test::RandomBytes(32, 7);
  State Fresh() { return Make(key_, iv_); }
};

TEST_P(Dstu8845Stream, EverySplitEqualsOneCall) {
  const size_t n = 300;  // crosses two 16-word register cycles
  // The temporary state lives until the end of the full expression, so the raw pointer stays valid
  // during the call.
  const Bytes whole = Keystream(Fresh().get(), n);
  // Cuts 0 and n make one of the two calls empty. A cut of 13 ends 5 bytes into the second word,
  // so the next call must begin with the 3 bytes left of it.
  for (size_t cut = 0; cut <= n; ++cut) {
    State s = Fresh();
    Bytes a = Keystream(s.get(), cut);
    const Bytes b = Keystream(s.get(), n - cut);
    a.insert(a.end(), b.begin(), b.end());
    ASSERT_EQ(test::Hex(whole), test::Hex(a)) << "cut " << cut;
  }
}

TEST_P(Dstu8845Stream, RandomChunksEqualOneCall) {
  const size_t n = 5000;
  const Bytes whole = Keystream(Fresh().get(), n);
  // A size can be zero; the index still moves on, so an empty chunk cannot stall the loop.
  const Bytes sizes = test::RandomBytes(4000, 99);
  for (int pattern = 0; pattern < 6; ++pattern) {
    State s = Fresh();
    Bytes got;
    size_t i = 0;
    while (got.size() < n) {
      // Small chunks (0..19), then ones that span several register cycles.
      size_t len = pattern < 3 ? sizes[i++ % sizes.size()] % 20 : sizes[i++ % sizes.size()] * 3;
      // The last chunk is shortened so that the total lands exactly on n. The larger sizes reach
      // 255 * 3 = 765 bytes, just under six register cycles of 128.
      len = std::min(len, n - got.size());
      const Bytes part = Keystream(s.get(), len);
      got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_EQ(test::Hex(whole), test::Hex(got)) << "pattern " << pattern;
  }
}

TEST_P(Dstu8845Stream, PositionEqualsSkipping) {
  // The largest offset is 4096 and 64 bytes are compared from it.
  const Bytes whole = Keystream(Fresh().get(), 4096 + 64);
  std::vector<uint64_t> offsets;
  for (uint64_t o = 0; o <= 300; ++o) offsets.push_back(o);
  for (uint64_t o : {1000u, 1001u, 2047u, 2048u, 4095u, 4096u}) offsets.push_back(o);
  State s = Fresh();
  (void)Keystream(s.get(), 13);  // positioning restarts from the stream's start, wherever it is
  // One state serves all the offsets, so each call must count from the stream's start: an offset
  // added to the current place would fail from the second round on.
  for (uint64_t o : offsets) {
    ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), &o, DSTU8845_PARAM_POSITION));
    // The rest of a partly skipped word is kept for the next call: offset 13 is 5 bytes into its
    // word and leaves 3. On a word boundary the count is 0, not 8.
    EXPECT_EQ(o % 8 == 0 ? 0u : 8 - o % 8, s->leftover_count) << o;
    // Split after positioning too: 5 bytes, then the rest.
    Bytes got = Keystream(s.get(), 5);
    const Bytes rest = Keystream(s.get(), 59);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(test::Hex(whole.data() + o, 64), test::Hex(got)) << "offset " << o;
  }
}

TEST_P(Dstu8845Stream, ParameterChangesRestartTheStream) {
  const Bytes first = Keystream(Fresh().get(), 40);
  State s = Fresh();
  (void)Keystream(s.get(), 21);
  // Each setter below is called after keystream has been drawn, and writes back the value already
  // in force. Only a restart can give the first 40 bytes again; a setter that kept the place would
  // give later ones.
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), iv_.data(), DSTU8845_PARAM_IV));
  EXPECT_EQ(test::Hex(first), test::Hex(Keystream(s.get(), 40)));
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), key_.data(), DSTU8845_PARAM_KEY));
  EXPECT_EQ(test::Hex(first), test::Hex(Keystream(s.get(), 40)));
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), &kelm::dstu::DSTUDefaultSBoxes,
                                          DSTU8845_PARAM_SBOXES));
  EXPECT_EQ(test::Hex(first), test::Hex(Keystream(s.get(), 40)));
  const uint64_t zero = 0;
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), &zero, DSTU8845_PARAM_POSITION));
  EXPECT_EQ(test::Hex(first), test::Hex(Keystream(s.get(), 40)));

  // Type 6 equals setting the IV with every word exclusive-ored by v.
  const uint64_t v = 0x0123456789ABCDEFull;
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), &v, DSTU8845_PARAM_IV_XOR));
  Bytes iv2 = iv_;
  // Byte i of the IV meets byte i % 8 of v, lowest first: bytes 0, 8, 16 and 24 change by 0xEF and
  // bytes 7, 15, 23 and 31 by 0x01.
  for (size_t i = 0; i < 32; ++i) iv2[i] ^= static_cast<uint8_t>(v >> (8 * (i % 8)));
  Bytes got_iv(32);
  // The exclusive-or changes the stored IV itself, not just the current stream, so from here on s
  // no longer matches `first`.
  ASSERT_EQ(1, DSTU8845GetStateParameters(s.get(), got_iv.data(), DSTU8845_PARAM_IV));
  EXPECT_EQ(test::Hex(iv2), test::Hex(got_iv));
  EXPECT_EQ(test::Hex(Keystream(Make(key_, iv2).get(), 40)), test::Hex(Keystream(s.get(), 40)));

  // Another S-box set changes the stream and restarts it.
  DSTUSBoxSet sb = kelm::dstu::DSTUDefaultSBoxes;
  // Swapping two entries keeps the box a permutation while changing its output for the bytes 0 and
  // 1.
  std::swap(sb.s[2][0], sb.s[2][1]);
  State t = Fresh();
  ASSERT_EQ(1, DSTU8845SetStateParameters(t.get(), &sb, DSTU8845_PARAM_SBOXES));
  // The state keeps round tables derived from its S-boxes; they must be rebuilt along with the
  // set, or the generator would go on with the old ones.
  DSTURoundTables expect_tables;
  kelm::dstu::DSTUBuildRoundTables(sb, &expect_tables);
  EXPECT_EQ(0, std::memcmp(&expect_tables, &t->tables, sizeof expect_tables));
  EXPECT_NE(test::Hex(first), test::Hex(Keystream(t.get(), 40)));
}

TEST_P(Dstu8845Stream, ImageRoundTrip) {
  uint32_t size = 0;
  State s = Fresh();
  ASSERT_EQ(1, DSTU8845GetStateParameters(s.get(), &size, DSTU8845_PARAM_STATE_SIZE));
  // The image is the whole record, which is why the tests can compare it with a snapshot byte for
  // byte.
  ASSERT_EQ(sizeof(DSTU8845State), size);
  // Not started, inside a word (3 bytes left over), after exactly one register cycle, and 5 bytes
  // into the next one.
  for (size_t at : {0u, 13u, 128u, 133u}) {
    State a = Fresh();
    // Skipped at 0 because even an empty call starts the stream, and this case wants the image of
    // a state that has not started.
    if (at != 0) (void)Keystream(a.get(), at);
    Bytes image(size);
    ASSERT_EQ(1, DSTU8845GetStateParameters(a.get(), image.data(), DSTU8845_PARAM_STATE_IMAGE));
    const Bytes cont = Keystream(a.get(), 200);
    // Nothing is set on b, so all it needs to continue must come out of the image.
    State b = Acquire();
    ASSERT_EQ(1, DSTU8845SetStateParameters(b.get(), image.data(), DSTU8845_PARAM_STATE_IMAGE));
    EXPECT_EQ(test::Hex(image), test::Hex(Snapshot(b.get())));
    EXPECT_EQ(test::Hex(cont), test::Hex(Keystream(b.get(), 200))) << "at " << at;
    // The same state rewound to its own earlier image.
    ASSERT_EQ(1, DSTU8845SetStateParameters(a.get(), image.data(), DSTU8845_PARAM_STATE_IMAGE));
    EXPECT_EQ(test::Hex(cont), test::Hex(Keystream(a.get(), 200))) << "at " << at;
  }
  // A freshly acquired state's image (nothing set) is accepted too.
  State fresh = Acquire();
  Bytes image(size);
  ASSERT_EQ(1, DSTU8845GetStateParameters(fresh.get(), image.data(), DSTU8845_PARAM_STATE_IMAGE));
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), image.data(), DSTU8845_PARAM_STATE_IMAGE));
  // s had a key and an IV; afterwards it must equal the unset state in every byte, with nothing of
  // its own left.
  EXPECT_EQ(test::Hex(image), test::Hex(Snapshot(s.get())));
}

// The length is in bytes and the name in bits, giving key256 and key512.
INSTANTIATE_TEST_SUITE_P(KeySizes, Dstu8845Stream, ::testing::Values(size_t{32}, size_t{64}),
                         [](const auto& info) { return "key" + std::to_string(info.param * 8); });

TEST(Dstu8845Stream, LongVectorsOverCycleBoundaries) {
  for (const auto& v : LongVectors()) {
    SCOPED_TRACE(v.where());
    const Bytes ks = v.bytes("keystream");
    // 16-word blocks at 0 and 128, and a run that starts off a block and off a word.
    State s = Make(v.bytes("key"), v.bytes("iv"));
    // 131 = 128 + 3: one full register cycle, then 3 bytes into a word. The lengths below are
    // unsigned differences, so the vectors must be longer than this.
    const uint64_t o = 131;
    ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), &o, DSTU8845_PARAM_POSITION));
    EXPECT_EQ(test::Hex(ks.data() + o, ks.size() - o),
              test::Hex(Keystream(s.get(), ks.size() - o)));
  }
}

// The generator keeps register words in registers, and the compiler spills some to the stack;
// starting, positioning and encrypting must leave none of them there.
TEST(Dstu8845Stream, GeneratorWordsDoNotStayOnTheStack) {
  // A first round on another state: the first call of a shared-library routine (the wipe) is
  // bound lazily, and the binder saves the vector registers deep on the stack.
  {
    State warm = Make(test::RandomBytes(32, 13), test::RandomBytes(32, 14));
    ASSERT_EQ(1, DSTU8845EncryptData(nullptr, 0, warm.get()));
  }
  State s = Make(test::RandomBytes(32, 11), test::RandomBytes(32, 12));
  std::vector<uint64_t> words;
  // Appends the register and both r1 and r2 to the list. It runs before and after each call, so
  // words from either end of the call are searched for.
  auto record = [&] {
    words.insert(words.end(), std::begin(s->reg), std::end(s->reg));
    words.push_back(s->r1);
    words.push_back(s->r2);
  };
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  // Two full cycles and 5 bytes, so the call runs through whole blocks and also a partial word.
  Bytes buf(16 * 8 * 2 + 5, 0);
  // 387 bytes: three full cycles and 3 bytes, so positioning also ends inside a word.
  const uint64_t offset = 16 * 8 * 3 + 3;
  struct Call {
    const char* what;
    std::function<int32_t()> run;
  } calls[] = {
      {"start", [&] { return DSTU8845EncryptData(nullptr, 0, s.get()); }},
      {"encrypt",
       [&] { return DSTU8845EncryptData(buf.data(), static_cast<uint32_t>(buf.size()), s.get()); }},
      {"position", [&] { return DSTU8845SetStateParameters(s.get(), &offset, 5); }},
  };
  for (const Call& c : calls) {
    words.clear();
    record();
    const int32_t ok = c.run();
    // The copy must come straight after the call. An assertion or record() in between would run
    // calls of its own over the same stack area and could hide what was left there, so the result
    // is only checked afterwards.
    test::CopyStackBelow(stack.data());
    ASSERT_EQ(1, ok) << c.what;
    record();
    EXPECT_EQ(0u, test::CountOnStack(stack, words)) << c.what;
  }
}

// A new key size forgets the key: a 256-bit key after a 512-bit one leaves none of the old words
// in the record or its image.
TEST(Dstu8845Params, KeySizeChangeWipesTheOldKey) {
  const Bytes key512 = test::RandomBytes(64, 15), key256 = test::RandomBytes(32, 16);
  State s = Make(key512, test::RandomBytes(32, 17));
  const uint32_t bits = 256;
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), &bits, DSTU8845_PARAM_KEY_SIZE));
  // Checked before the new key is set, since that key would cover the lower four words and hide a
  // missing wipe.
  for (uint64_t w : s->key) EXPECT_EQ(0u, w);
  ASSERT_EQ(1, DSTU8845SetStateParameters(s.get(), key256.data(), DSTU8845_PARAM_KEY));
  Bytes image(sizeof(DSTU8845State));
  ASSERT_EQ(1, DSTU8845GetStateParameters(s.get(), image.data(), DSTU8845_PARAM_STATE_IMAGE));
  // The upper half of the old key is what a shorter key would not overwrite, so it is the part to
  // look for; search returning the end means it was not found.
  const Bytes upper(key512.begin() + 32, key512.end());
  EXPECT_EQ(image.end(), std::search(image.begin(), image.end(), upper.begin(), upper.end()));
  EXPECT_EQ(test::Hex(Bytes(32, 0)), test::Hex(image.data() + offsetof(DSTU8845State, key) + 32, 32));
  // The IV was set before the key size changed and is not set again, so this also shows that it
  // survives the change.
  EXPECT_EQ(test::Hex(Keystream(Make(key256, test::RandomBytes(32, 17)).get(), 40)),
            test::Hex(Keystream(s.get(), 40)));
}

TEST(Dstu8845Stream, ZeroLengthCallStartsTheStream) {
  const Bytes key = test::RandomBytes(32, 1), iv = test::RandomBytes(32, 2);
  State s = Make(key, iv);
  // 0x10 marks a started generator. Setting the key and IV does not start it; the first encryption
  // call does, even with no data.
  EXPECT_EQ(0u, s->flags & 0x10);
  // A null pointer is accepted for length 0 only; the refusal cases include the same call with
  // length 1.
  EXPECT_EQ(1, DSTU8845EncryptData(nullptr, 0, s.get()));
  EXPECT_EQ(0x10u, s->flags & 0x10);
  // Starting uses up no keystream: the next call still gets the first byte.
  EXPECT_EQ(test::Hex(Keystream(Make(key, iv).get(), 24)), test::Hex(Keystream(s.get(), 24)));
}

TEST(Dstu8845Params, KeySizeIsTakenInWholeWords) {
  // Bits are divided by 64 and rounded down, and only 4 or 8 words pass: 319 gives 4 and is taken
  // as 256, 320 gives 5 and is refused, 575 gives 8 and is taken as 512.
  struct Case {
    uint32_t bits;
    int32_t expect;  // accepted bits, or 0 when refused
  } cases[] = {{256, 256}, {300, 256}, {319, 256}, {512, 512},     {575, 512},
               {0, 0},     {128, 0},   {200, 0},   {255, 0},       {320, 0},
               {511, 0},   {576, 0},   {1024, 0},  {0xFFFFFFFF, 0}};
  for (const Case& c : cases) {
    State s = Acquire();
    const Bytes before = Snapshot(s.get());
    EXPECT_EQ(c.expect != 0, DSTU8845SetStateParameters(s.get(), &c.bits, DSTU8845_PARAM_KEY_SIZE))
        << c.bits;
    uint32_t got = 0;
    if (c.expect != 0) {
      ASSERT_EQ(1, DSTU8845GetStateParameters(s.get(), &got, DSTU8845_PARAM_KEY_SIZE));
      EXPECT_EQ(static_cast<uint32_t>(c.expect), got);
    } else {
      // A refused size must not leave the state half changed.
      EXPECT_EQ(test::Hex(before), test::Hex(Snapshot(s.get()))) << c.bits;
    }
  }
}

// Refusals: each call returns 0 and leaves every byte of the record as it was.
TEST(Dstu8845Params, RefusalsChangeNothing) {
  const Bytes key = test::RandomBytes(64, 3), iv = test::RandomBytes(32, 4);
  // The fixed fill lets the comparison after each call show any write into the buffer. It has room
  // for a whole state image, so even a getter that answered in error would stay inside it.
  Bytes buf(1024 + 64 + sizeof(DSTU8845State), 0x5A);
  const uint64_t offset = 9;
  const uint32_t bits256 = 256;
  struct Case {
    std::string what;
    std::function<State()> make;
    std::function<int32_t(DSTU8845State*)> call;
  };
  auto acquired = [] { return Acquire(); };
  // The helpers build up step by step, so each case lacks just the one thing its name mentions:
  // acquired has no key size, keyed has no IV, iv_only has no key.
  auto sized = [&] {
    State s = Acquire();
    DSTU8845SetStateParameters(s.get(), &bits256, DSTU8845_PARAM_KEY_SIZE);
    return s;
  };
  auto keyed = [&] {  // key, no IV
    State s = sized();
    DSTU8845SetStateParameters(s.get(), key.data(), DSTU8845_PARAM_KEY);
    return s;
  };
  auto iv_only = [&] {
    State s = Acquire();
    DSTU8845SetStateParameters(s.get(), iv.data(), DSTU8845_PARAM_IV);
    return s;
  };
  // 11 bytes leave 5 of the second word over, so a refused call that restarted the stream or
  // dropped those bytes would show in the snapshot.
  auto running = [&] {
    State s = Make(Bytes(key.begin(), key.begin() + 32), iv);
    (void)Keystream(s.get(), 11);
    return s;
  };
  auto set = [&](uint32_t type, const void* data) {
    // Captured by value: the returned function outlives this call and its parameters. The data
    // pointer still refers to the test's own variables.
    return [=](DSTU8845State* s) { return DSTU8845SetStateParameters(s, data, type); };
  };
  auto get = [&](uint32_t type) {
    // buf is captured by reference so that a stray write lands in the buffer the loop compares,
    // not in a private copy.
    return [=, &buf](DSTU8845State* s) { return DSTU8845GetStateParameters(s, buf.data(), type); };
  };
  auto encrypt = [&](DSTU8845State* s) { return DSTU8845EncryptData(buf.data(), 64, s); };
  // Types are given as plain numbers so that unknown ones can be tried as well. Types 3, 5 and 6
  // can be set but not read back.
  std::vector<Case> cases = {
      {"set type 0", running, set(0, buf.data())},
      {"set type 7", running, set(7, buf.data())},
      {"set type 9", running, set(9, buf.data())},
      {"set type 0xFFFFFFFF", running, set(0xFFFFFFFF, buf.data())},
      {"get type 0", running, get(0)},
      {"get type 1", running, get(1)},
      {"get type 3", running, get(3)},
      {"get type 5", running, get(5)},
      {"get type 6", running, get(6)},
      {"get type 9", running, get(9)},
      {"get key size unset", acquired, get(2)},
      {"get iv unset", keyed, get(4)},
      {"key before key size", acquired, set(3, key.data())},
      {"position without key", iv_only, set(5, &offset)},
      {"position without iv", keyed, set(5, &offset)},
      {"iv xor without key", iv_only, set(6, &offset)},
      {"iv xor without iv", keyed, set(6, &offset)},
      {"encrypt without key", iv_only, encrypt},
      {"encrypt without iv", keyed, encrypt},
      {"encrypt null data", running,
       [](DSTU8845State* s) { return DSTU8845EncryptData(nullptr, 1, s); }},
      {"set null data", running,
       [](DSTU8845State* s) { return DSTU8845SetStateParameters(s, nullptr, 4); }},
      {"get null out", running,
       [](DSTU8845State* s) { return DSTU8845GetStateParameters(s, nullptr, 7); }},
  };
  for (const Case& c : cases) {
    // A new state for every case, so that a call which did change something cannot affect the next
    // one.
    State s = c.make();
    const Bytes before = Snapshot(s.get());
    const Bytes buf_before = buf;
    EXPECT_EQ(0, c.call(s.get())) << c.what;
    EXPECT_EQ(test::Hex(before), test::Hex(Snapshot(s.get()))) << c.what;
    EXPECT_EQ(buf_before, buf) << c.what;
  }
  // Null handles.
  EXPECT_EQ(0, DSTU8845SetStateParameters(nullptr, iv.data(), DSTU8845_PARAM_IV));
  EXPECT_EQ(0, DSTU8845GetStateParameters(nullptr, buf.data(), DSTU8845_PARAM_STATE_SIZE));
  EXPECT_EQ(0, DSTU8845EncryptData(buf.data(), 1, nullptr));
  // Called directly because unique_ptr does not run its deleter on a null pointer. There is no
  // result to check; returning normally is the test.
  DSTU8845ReleaseState(nullptr);
}

// Forged images: each is a genuine mid-stream image with one field changed; Set type 8 refuses it
// and the target state keeps every byte.
TEST(Dstu8845Params, ForgedImagesAreRefused) {
  State src = Make(test::RandomBytes(32, 5), test::RandomBytes(32, 6));
  (void)Keystream(src.get(), 5);
  // The image has the layout of the record, so a plain copy of the structure can be edited by
  // field and passed as an image.
  const DSTU8845State genuine = *src;
  // At most 7 bytes of a word can be left over, and the key size counts 64-bit words, so only 4
  // and 8 are real sizes. The values cover the nearest wrong ones, a negative one and the
  // extremes.
  struct Case {
    const char* what;
    std::function<void(DSTU8845State&)> forge;
  } cases[] = {
      {"leftover count 8", [](DSTU8845State& s) { s.leftover_count = 8; }},
      {"leftover count 0xFFFFFFFF", [](DSTU8845State& s) { s.leftover_count = 0xFFFFFFFF; }},
      {"key size 5", [](DSTU8845State& s) { s.key_size = 5; }},
      {"key size 16", [](DSTU8845State& s) { s.key_size = 16; }},
      {"key size -4", [](DSTU8845State& s) { s.key_size = -4; }},
      {"key size 0x7FFFFFFF", [](DSTU8845State& s) { s.key_size = 0x7FFFFFFF; }},
      {"key size 0 with its flag", [](DSTU8845State& s) { s.key_size = 0; }},
      {"unknown flag 0x20", [](DSTU8845State& s) { s.flags |= 0x20; }},
      {"unknown flag 0x80000000", [](DSTU8845State& s) { s.flags |= 0x80000000u; }},
  };
  for (const Case& c : cases) {
    // Starting from the genuine image each time keeps every forgery to a single field.
    DSTU8845State forged = genuine;
    c.forge(forged);
    // The target has another key, key size and place in the stream than the image, so a copy made
    // before the check failed would show.
    State dst = Make(test::RandomBytes(64, 7), test::RandomBytes(32, 8));
    (void)Keystream(dst.get(), 3);
    const Bytes before = Snapshot(dst.get());
    EXPECT_EQ(0, DSTU8845SetStateParameters(dst.get(), &forged, DSTU8845_PARAM_STATE_IMAGE))
        << c.what;
    EXPECT_EQ(test::Hex(before), test::Hex(Snapshot(dst.get()))) << c.what;
  }
  // The untouched image is accepted, and a key size of 4 or 8 without its flag is too.
  State dst = Acquire();
  // Shows that the refusals above come from the changed field and not from the image as such.
  EXPECT_EQ(1, DSTU8845SetStateParameters(dst.get(), &genuine, DSTU8845_PARAM_STATE_IMAGE));
  DSTU8845State unset = genuine;
  // 0x16 is 0x02, 0x04 and 0x10; the other flags and the key size field itself stay as they were.
  unset.flags &= ~0x16u;  // key size, key and initialised flags cleared
  EXPECT_EQ(1, DSTU8845SetStateParameters(dst.get(), &unset, DSTU8845_PARAM_STATE_IMAGE));
}

}  // namespace

namespace {

TEST(Dstu8845Lifecycle, AllocationFailure) {
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(nullptr, DSTU8845AcquireState());
  kelm::platform::fail_allocation_after(0);
  // The self-test reports a failed allocation as 0, the same result as a wrong answer.
  EXPECT_EQ(0, DSTU8845SelfTest());
  // -1 turns the failures off again, which the passing self-test confirms; tests that run
  // afterwards need working allocation.
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(1, DSTU8845SelfTest());
}

TEST(Dstu8845Lifecycle, AcquiredStateHoldsTheDefaults) {
  test8845::State s = test8845::Acquire();
  // Only this flag is set at first: the bits for key size, key and a started stream are clear, so
  // encryption is refused until they are supplied.
  EXPECT_EQ(0x01u, s->flags);
  EXPECT_EQ(0, std::memcmp(&s->sboxes, &kelm::dstu::DSTUDefaultSBoxes, sizeof s->sboxes));
  // S-boxes and round tables must agree from the start, since a caller who never sets S-boxes gets
  // its keystream from these defaults.
  EXPECT_EQ(0, std::memcmp(&s->tables, &kelm::dstu::DSTUDefaultRoundTables, sizeof s->tables));
}

}  // namespace
