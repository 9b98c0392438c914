// DSTU 7564 hash: known answers at every size, bit-position splits against one call, S-box
// replacement, refusals, padding and length edges, and the self-test table against the data.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/kat.h"
#include "dstu7564/compress.h"
#include "dstu7564/selftest_data.h"
#include "dstu7564/state.h"
#include "util.h"

namespace {

using namespace dstu7564_test;
using test::Hex;

// Joins the HASH blocks of both data files into one list, so that each becomes a test case of its
// own.
std::vector<test::KatBlock> HashKats() {
  auto a = test::LoadKat("dstu7564.txt", "mode", "HASH");
  auto b = test::LoadKat("dstu7564_hash.txt", "mode", "HASH");
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Dstu7564HashKat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(Dstu7564HashKat, OneCallSplitAndMisaligned) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const uint32_t n = v.u32("hash_bits");
  const uint64_t bits = v.u64("message_bits");
  const Bytes msg = v.bytes("message");
  const std::string want = Hex(v.bytes("digest"));
  EXPECT_EQ(want, Hex(Hash(n, msg, bits)));
  // The cut has to lie inside the message. 344 bits are 43 whole bytes, so this split ends on a
  // byte boundary but within a block.
  if (bits > 344) {
    EXPECT_EQ(want, Hex(Hash(n, msg, bits, {344})));
  }
  if (bits > 3) {
    // Reads as (bits / 2) | 1, an odd position, so neither cut falls on a byte boundary: 100 bits
    // are cut at 3 and 51. The second cut is never below 3, which keeps the cuts in ascending
    // order.
    EXPECT_EQ(want, Hex(Hash(n, msg, bits, {3, bits / 2 | 1})));
  }
  // From an odd address, with garbage in the unused bits of the last byte.
  Bytes shifted(msg.size() + 1);
  std::copy(msg.begin(), msg.end(), shifted.begin() + 1);
  // Message bits start at the high end of a byte, so the unused ones are the low ones. With bits %
  // 8 = 5 the mask is 0xFF >> 5 = 0x07, and these three bits must not affect the digest.
  if (bits % 8 != 0) shifted.back() |= static_cast<uint8_t>(0xFF >> (bits % 8));
  HashPtr s = NewHash(n);
  ASSERT_EQ(1, DSTU7564HashData(shifted.data() + 1, bits, s.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(s.get()));
  EXPECT_EQ(want, Hex(Value(s.get())));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, Dstu7564HashKat, ::testing::ValuesIn(HashKats()), test::KatName());

// Kupyna-n is the last n/8 bytes of the final 512-bit (n <= 256) or 1024-bit state: every size
// from 0 to 512 agrees with the 256- and 512-bit known answers.
TEST(Dstu7564Hash, EverySizeIsASuffixOfTheFullState) {
  // 1597 bits are 199 bytes and 5 bits, so each size also has to cope with an incomplete last
  // byte.
  const Bytes msg = test::RandomBytes(200, 1);
  const Bytes h256 = Hash(256, msg, 1597);
  const Bytes h512 = Hash(512, msg, 1597);
  for (uint32_t n = 0; n <= 512; n += 8) {
    SCOPED_TRACE(n);
    const Bytes& full = n <= 256 ? h256 : h512;
    // Size 0 yields an empty range, so an empty digest is expected there; at 256 and 512 the range
    // is the whole of `full`.
    const Bytes want(full.end() - n / 8, full.end());
    EXPECT_EQ(Hex(want), Hex(Hash(n, msg, 1597)));
    EXPECT_EQ(Hex(want), Hex(Hash(n, msg, 1597, {5, 700})));
  }
}

TEST(Dstu7564Hash, RandomBitSplitsMatchOneCall) {
  // The fixed seed repeats the same cases on every run, so a failure can be reproduced.
  std::mt19937_64 rng(7564);
  for (uint32_t n : {8u, 48u, 256u, 264u, 304u, 384u, 512u}) {
    for (int round = 0; round < 60; ++round) {
      const uint64_t bits = rng() % 5000;
      // The extra byte keeps the buffer from being empty when bits is 0.
      const Bytes msg = test::RandomBytes((bits + 7) / 8 + 1, rng());
      std::vector<uint64_t> cuts;
      const int pieces = static_cast<int>(rng() % 6);
      // The test for bits > 0 also prevents a remainder by zero. Cuts may be 0 or equal to each
      // other, which brings empty pieces into the test.
      for (int i = 0; i < pieces && bits > 0; ++i) cuts.push_back(rng() % bits);
      // Cuts are positions in the message, not lengths, so they have to be in ascending order.
      std::sort(cuts.begin(), cuts.end());
      SCOPED_TRACE(testing::Message() << n << " bits=" << bits << " pieces=" << pieces);
      EXPECT_EQ(Hex(Hash(n, msg, bits)), Hex(Hash(n, msg, bits, cuts)));
    }
  }
}

// Splits at the edges of the buffer paths, among them those whose remainder spans c + 1 words.
TEST(Dstu7564Hash, EdgeSplitsMatchOneCall) {
  const Bytes msg = test::RandomBytes(600, 2);
  struct Case {
    uint32_t n;
    std::vector<uint64_t> cuts;
    uint64_t bits;
  };
  // Blocks have 512 bits up to size 256 and 1024 bits above. In the first case the 1017 bits after
  // the cut at 5 need 507 to fill the first block, and the remaining 510 end two bits short of the
  // next one.
  const Case cases[] = {
      {256, {5}, 1022},   {256, {8}, 72},     {256, {8}, 456},    {256, {3}, 65},
      {256, {7}, 518},    {256, {1, 2}, 1100}, {512, {5}, 2046},  {512, {8}, 520},
      {512, {511}, 1022}, {512, {7}, 2055},   {384, {5}, 2046},   {256, {344}, 1500},
      {384, {344}, 1500}, {512, {344}, 1500}, {48, {344}, 1500},  {304, {344}, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " first cut " << c.cuts[0] << " bits " << c.bits);
    EXPECT_EQ(Hex(Hash(c.n, msg, c.bits)), Hex(Hash(c.n, msg, c.bits, c.cuts)));
  }
}

TEST(Dstu7564Hash, ShiftsMatchABitwiseModel) {
  std::mt19937_64 rng(3);
  for (int round = 0; round < 200; ++round) {
    const size_t m = 1 + rng() % 17;
    const unsigned s = static_cast<unsigned>(rng() % 8);
    // 17 words are one more than the 16 of the largest block, the longest run tried here; the
    // shift may also be 0, which must leave the words alone.
    uint64_t w[17], r[17];
    for (size_t i = 0; i < m; ++i) w[i] = rng();
    Bytes in(8 * m);
    // The model works on the bytes as they lie in memory and counts bit 0 as the high bit of byte
    // 0, so it describes the shift across words without using word arithmetic.
    std::memcpy(in.data(), w, 8 * m);
    const uint64_t total = 64 * m;
    // Right: bit i moves to i + s.
    Bytes want_r(8 * m, 0), want_l(8 * m, 0);
    for (uint64_t i = 0; i < total; ++i) {
      const bool bit = (in[i / 8] >> (7 - i % 8)) & 1;
      // Bits that would pass the end are dropped and the places left free are zero. With s = 3,
      // bit 6 moves to bit 9, which is mask 0x40 in byte 1.
      if (bit && i + s < total) want_r[(i + s) / 8] |= static_cast<uint8_t>(0x80 >> ((i + s) % 8));
      if (bit && i >= s) want_l[(i - s) / 8] |= static_cast<uint8_t>(0x80 >> ((i - s) % 8));
    }
    std::memcpy(r, w, 8 * m);
    kelm::dstu7564::DSTU7564ShiftBitsRight(r, m, s);
    EXPECT_EQ(0, std::memcmp(r, want_r.data(), 8 * m));
    // The shifts work in place, so the original words are loaded again before the second one.
    std::memcpy(r, w, 8 * m);
    kelm::dstu7564::DSTU7564ShiftBitsLeft(r, m, s);
    EXPECT_EQ(0, std::memcmp(r, want_l.data(), 8 * m));
  }
}

TEST(Dstu7564Hash, PaddingBoundaries) {
  // 415 bits pad within the block at size 256, 416 need another; 927/928 at size 512.
  const Bytes msg = test::RandomBytes(200, 4);
  // Padding takes at least 97 bits, a 1 bit and the 96-bit length. So 415 + 97 = 512 just fits and
  // 416 + 97 = 513 needs a second block; likewise 927 + 97 = 1024.
  for (auto [n, bits, blocks] : {std::tuple{256u, 415u, 1u}, {256u, 416u, 2u}, {512u, 927u, 1u},
                                 {512u, 928u, 2u}, {256u, 0u, 1u}}) {
    HashPtr s = NewHash(n);
    ASSERT_EQ(1, DSTU7564HashData(msg.data(), bits, s.get()));
    ASSERT_EQ(1, DSTU7564FinalizeHash(s.get()));
    const uint64_t l = n > 256 ? 1024 : 512;
    // Once finalised, total_bits includes the padding, so it reveals how many blocks were used.
    EXPECT_EQ(blocks * l, s->total_bits[0]) << n << " " << bits;
  }
}

TEST(Dstu7564Hash, SizesAndColumns) {
  HashPtr s(DSTU7564AcquireState());
  // A size must be a multiple of 8 and at most 512: 1 and 7 break the first rule, 520 and
  // 0xFFFFFFF8 the second, 513 both.
  for (uint32_t bad : {7u, 513u, 520u, 1u, 0xFFFFFFF8u}) {
    EXPECT_EQ(0, DSTU7564SetStateParameters(s.get(), &bad, 2)) << bad;
  }
  uint32_t n = 256;
  ASSERT_EQ(1, DSTU7564SetStateParameters(s.get(), &n, 2));
  EXPECT_EQ(8u, s->columns);
  // The starting value holds the block size in bytes in its first word: 64 = 0x40 for 8 columns,
  // and 128 = 0x80 for 16 columns below.
  EXPECT_EQ(0x40u, s->h[0]);
  n = 264;
  ASSERT_EQ(1, DSTU7564SetStateParameters(s.get(), &n, 2));
  EXPECT_EQ(16u, s->columns);
  EXPECT_EQ(0x80u, s->h[0]);
  n = 0;
  ASSERT_EQ(1, DSTU7564SetStateParameters(s.get(), &n, 2));
  ASSERT_EQ(1, DSTU7564FinalizeHash(s.get()));
  uint8_t out[1] = {0xAB};
  // Size 0 is valid; reading its digest succeeds but writes nothing, so the 0xAB stays.
  EXPECT_EQ(1, DSTU7564GetStateParameters(s.get(), out, 3));
  EXPECT_EQ(0xAB, out[0]);
}

TEST(Dstu7564Hash, ValueReadAsOftenAsWantedAndRestart) {
  const Bytes msg = test::RandomBytes(100, 5);
  HashPtr s = NewHash(384);
  ASSERT_EQ(1, DSTU7564HashData(msg.data(), 800, s.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(s.get()));
  const Bytes first = Value(s.get());
  EXPECT_EQ(Hex(first), Hex(Value(s.get())));
  EXPECT_EQ(Hex(first), Hex(Value(s.get())));
  uint32_t n = 384;  // type 2 restarts with the same tables
  ASSERT_EQ(1, DSTU7564SetStateParameters(s.get(), &n, 2));
  uint8_t out[48];
  // After the restart the old digest can no longer be read, although the record was finalised
  // before.
  EXPECT_EQ(0, DSTU7564GetStateParameters(s.get(), out, 3));
  ASSERT_EQ(1, DSTU7564HashData(msg.data(), 800, s.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(s.get()));
  EXPECT_EQ(Hex(first), Hex(Value(s.get())));
}

TEST(Dstu7564Hash, ZeroBitsChangeNothing) {
  const Bytes msg = test::RandomBytes(10, 6);
  HashPtr s = NewHash(256);
  ASSERT_EQ(1, DSTU7564HashData(msg.data(), 13, s.get()));
  // The 13 bits leave an incomplete byte in the buffer, so the comparison of the whole record
  // would also notice a change there.
  const DSTU7564State before = *s;
  EXPECT_EQ(1, DSTU7564HashData(msg.data(), 0, s.get()));
  // Null data is accepted only because the length is 0; with 8 bits the same pointer is refused,
  // as the table in the next test shows.
  EXPECT_EQ(1, DSTU7564HashData(nullptr, 0, s.get()));
  EXPECT_EQ(0, std::memcmp(&before, s.get(), sizeof before));
}

// Every refusal returns 0 and leaves the record as it was.
TEST(Dstu7564Hash, RefusalsChangeNothing) {
  const uint8_t data[8] = {1, 2, 3};
  // How far the record is taken before the refused call: kFresh has no size yet, kRunning has size
  // 256 and 21 bits hashed, kFinished has also been finalised, and kAtLimit is running with its
  // bit count raised to the limit.
  enum Phase { kFresh, kRunning, kFinished, kAtLimit };
  struct Case {
    const char* what;
    Phase phase;
    int (*call)(DSTU7564State*, const uint8_t*);
  };
  // Bad sizes are tried on a running and on a finished record, because an accepted type 2 call
  // restarts the hash: a refused one must lose neither the buffered bits nor the digest.
  const Case cases[] = {
      {"hash before size", kFresh, [](DSTU7564State* s, const uint8_t* d) { return DSTU7564HashData(d, 8, s); }},
      {"finalize before size", kFresh, [](DSTU7564State* s, const uint8_t*) { return DSTU7564FinalizeHash(s); }},
      {"close before size", kFresh, [](DSTU7564State* s, const uint8_t*) { return DSTU7564SetStateParameters(s, nullptr, 4); }},
      {"get size before size", kFresh, [](DSTU7564State* s, const uint8_t*) { uint32_t n; return DSTU7564GetStateParameters(s, &n, 2); }},
      {"value before finalize", kRunning, [](DSTU7564State* s, const uint8_t*) { uint8_t o[64]; return DSTU7564GetStateParameters(s, o, 3); }},
      {"hash after finalize", kFinished, [](DSTU7564State* s, const uint8_t* d) { return DSTU7564HashData(d, 8, s); }},
      {"finalize twice", kFinished, [](DSTU7564State* s, const uint8_t*) { return DSTU7564FinalizeHash(s); }},
      {"close after finalize", kFinished, [](DSTU7564State* s, const uint8_t*) { return DSTU7564SetStateParameters(s, nullptr, 4); }},
      {"size 7", kRunning, [](DSTU7564State* s, const uint8_t*) { uint32_t n = 7; return DSTU7564SetStateParameters(s, &n, 2); }},
      {"size 520", kFinished, [](DSTU7564State* s, const uint8_t*) { uint32_t n = 520; return DSTU7564SetStateParameters(s, &n, 2); }},
      {"set type 3", kRunning, [](DSTU7564State* s, const uint8_t* d) { return DSTU7564SetStateParameters(s, d, 3); }},
      {"set type 5", kRunning, [](DSTU7564State* s, const uint8_t* d) { return DSTU7564SetStateParameters(s, d, 5); }},
      {"set type 0", kRunning, [](DSTU7564State* s, const uint8_t* d) { return DSTU7564SetStateParameters(s, d, 0); }},
      {"get type 1", kFinished, [](DSTU7564State* s, const uint8_t*) { uint8_t o[1024]; return DSTU7564GetStateParameters(s, o, 1); }},
      {"get type 4", kFinished, [](DSTU7564State* s, const uint8_t*) { uint8_t o[64]; return DSTU7564GetStateParameters(s, o, 4); }},
      {"null S-boxes", kRunning, [](DSTU7564State* s, const uint8_t*) { return DSTU7564SetStateParameters(s, nullptr, 1); }},
      {"null size", kFinished, [](DSTU7564State* s, const uint8_t*) { return DSTU7564SetStateParameters(s, nullptr, 2); }},
      {"null data", kRunning, [](DSTU7564State* s, const uint8_t*) { return DSTU7564HashData(nullptr, 8, s); }},
      {"past 2^96 - 1 bits", kAtLimit, [](DSTU7564State* s, const uint8_t* d) { return DSTU7564HashData(d, 2, s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HashPtr s(DSTU7564AcquireState());
    uint32_t n = 256;
    if (c.phase != kFresh) {
      ASSERT_EQ(1, DSTU7564SetStateParameters(s.get(), &n, 2));
    }
    if (c.phase != kFresh) {
      ASSERT_EQ(1, DSTU7564HashData(data, 21, s.get()));
    }
    if (c.phase == kFinished) {
      ASSERT_EQ(1, DSTU7564FinalizeHash(s.get()));
    }
    if (c.phase == kAtLimit) {
      s->total_bits[0] = ~0ULL - 1;  // 2^96 - 2 bits so far: 1 more is allowed, 2 are not
      // The second word holds the bits of the count from 64 up; 32 of them complete the 96 bits
      // that the length field of the padding can hold.
      s->total_bits[1] = 0xFFFFFFFFu;
    }
    // Copied only after the phase has been set up, so that any difference comes from the refused
    // call alone.
    const DSTU7564State before = *s;
    EXPECT_EQ(0, c.call(s.get(), data));
    EXPECT_EQ(0, std::memcmp(&before, s.get(), sizeof before));
  }
  HashPtr s = NewHash(256);
  s->total_bits[0] = ~0ULL - 1;
  s->total_bits[1] = 0xFFFFFFFFu;
  // The accepted side of the limit: one more bit brings the count to exactly 2^96 - 1.
  EXPECT_EQ(1, DSTU7564HashData(data, 1, s.get()));
  EXPECT_EQ(0, DSTU7564SetStateParameters(nullptr, data, 2));
  EXPECT_EQ(0, DSTU7564HashData(data, 8, nullptr));
  DSTU7564ReleaseState(nullptr);
}

// Closing an empty segment pads one whole block; segments hash X1 || pad(X1) || X2.
TEST(Dstu7564Hash, CloseSegment) {
  HashPtr s = NewHash(256);
  ASSERT_EQ(1, DSTU7564SetStateParameters(s.get(), nullptr, 4));
  EXPECT_EQ(512u, s->total_bits[0]);
  // Closing leaves the record at a block boundary, so the next segment starts with an empty
  // buffer.
  EXPECT_EQ(0u, s->buffered_bits);
  // pad(X1) written out by hand for a 100-bit X1: a 1 bit, zeros, 96-bit length at the end.
  const Bytes x1 = test::RandomBytes(13, 7), x2 = test::RandomBytes(20, 8);
  Bytes stream = BitSlice(x1, 0, 100);
  stream.resize(64, 0);
  // Bit 100 is in byte 12, four places from the high end: 0x80 >> 4 = 0x08.
  stream[12] |= 0x08;  // bit 100
  // The length field takes the last 96 of the 512 bits, so it starts at bit 416, which is byte 52.
  stream[52] = 100;    // length field: bytes 52..63 little-endian
  stream.insert(stream.end(), x2.begin(), x2.end());
  HashPtr t = NewHash(256);
  ASSERT_EQ(1, DSTU7564HashData(x1.data(), 100, t.get()));
  ASSERT_EQ(1, DSTU7564SetStateParameters(t.get(), nullptr, 4));
  ASSERT_EQ(1, DSTU7564HashData(x2.data(), 160, t.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(t.get()));
  // The stream has 64 + 20 = 84 bytes. The digests can agree only if the final padding carries the
  // length of all 672 bits, including the first pad, and not just the 160 bits of the second
  // segment.
  EXPECT_EQ(Hex(Hash(256, stream, 8 * stream.size())), Hex(Value(t.get())));
}

TEST(Dstu7564Hash, ReplacedSBoxesChangeOnlyThatState) {
  const Bytes other = OtherSBoxes();
  const Bytes msg = test::RandomBytes(300, 9);
  const Bytes plain = Hash(512, msg, 2000);
  const Bytes changed = Hash(512, msg, 2000, {}, other.data());
  EXPECT_NE(Hex(plain), Hex(changed));
  EXPECT_EQ(Hex(plain), Hex(Hash(512, msg, 2000)));  // a new state starts from the defaults
  const auto& defaults = kelm::dstu::DSTUDefaultSBoxes;
  // Passing the default S-boxes explicitly must give the same digest as passing none.
  EXPECT_EQ(Hex(plain), Hex(Hash(512, msg, 2000, {}, &defaults.s[0][0])));
  // Two states side by side: the replacement stays in its own.
  HashPtr a = NewHash(256), b = NewHash(256, other.data());
  // The calls on the two states alternate, so tables shared between them would spoil at least one
  // digest.
  ASSERT_EQ(1, DSTU7564HashData(msg.data(), 1000, a.get()));
  ASSERT_EQ(1, DSTU7564HashData(msg.data(), 1000, b.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(a.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(b.get()));
  EXPECT_EQ(Hex(Hash(256, msg, 1000)), Hex(Value(a.get())));
  EXPECT_EQ(Hex(Hash(256, msg, 1000, {}, other.data())), Hex(Value(b.get())));
}

// S-boxes set between two updates apply to the later blocks only.
TEST(Dstu7564Hash, SBoxesBetweenUpdatesApplyToLaterBlocks) {
  const Bytes other = OtherSBoxes();
  const Bytes msg = test::RandomBytes(200, 10);
  HashPtr mixed = NewHash(256);
  // 512 bits fill the block exactly, and it must be compressed within this call. If it were held
  // back until more data came, it would be processed with the new S-boxes.
  ASSERT_EQ(1, DSTU7564HashData(msg.data(), 512, mixed.get()));  // one block, default tables
  ASSERT_EQ(1, DSTU7564SetStateParameters(mixed.get(), other.data(), 1));
  ASSERT_EQ(1, DSTU7564HashData(msg.data() + 64, 700, mixed.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(mixed.get()));
  // The same by hand: the first block's chaining value with the defaults, the rest with `other`.
  HashPtr model = NewHash(256, other.data());
  kelm::dstu7564::DSTU7564Compress512(kelm::dstu::DSTUDefaultRoundTables, msg.data(), model->h);
  // The compression function changes only h, so the counters are set by hand; otherwise the
  // padding would carry a length 512 bits too small.
  model->total_bits[0] = model->segment_bits[0] = 512;
  ASSERT_EQ(1, DSTU7564HashData(msg.data() + 64, 700, model.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(model.get()));
  EXPECT_EQ(Hex(Value(model.get())), Hex(Value(mixed.get())));
  // Guards against a replacement that is accepted but has no effect: 512 + 700 = 1212 bits with
  // the default tables throughout must give another digest.
  EXPECT_NE(Hex(Hash(256, msg, 1212)), Hex(Value(mixed.get())));
  // With the default S-boxes set in between nothing changes.
  HashPtr same = NewHash(256);
  // 300 bits leave the block incomplete, so the S-boxes are set while data waits in the buffer.
  ASSERT_EQ(1, DSTU7564HashData(msg.data(), 300, same.get()));
  ASSERT_EQ(1, DSTU7564SetStateParameters(same.get(), &kelm::dstu::DSTUDefaultSBoxes, 1));
  // Bit 300 is not on a byte boundary, so BitSlice moves the rest of the message to the start of a
  // buffer; 300 + 912 = 1212 bits in all.
  ASSERT_EQ(1, DSTU7564HashData(BitSlice(msg, 300, 912).data(), 912, same.get()));
  ASSERT_EQ(1, DSTU7564FinalizeHash(same.get()));
  EXPECT_EQ(Hex(Hash(256, msg, 1212)), Hex(Value(same.get())));
}

TEST(Dstu7564Compress, RebuiltTablesAndOddAddresses) {
  // Tables built at run time from the default S-boxes must give the same results as the ready-made
  // default tables.
  DSTURoundTables rebuilt;
  kelm::dstu::DSTUBuildRoundTables(kelm::dstu::DSTUDefaultSBoxes, &rebuilt);
  const Bytes block = test::RandomBytes(129, 11);
  for (bool wide : {false, true}) {
    // The arrays have room for the 16 words of the larger state. Both widths start from 0x40,
    // since the test only compares results with each other and does not need a real digest.
    uint64_t h1[16] = {0x40}, h2[16] = {0x40};
    kelm::dstu7564::kCompress[wide](kelm::dstu::DSTUDefaultRoundTables, block.data(), h1);
    kelm::dstu7564::kCompress[wide](rebuilt, block.data(), h2);
    EXPECT_EQ(0, std::memcmp(h1, h2, sizeof h1));
    Bytes copy(block.begin(), block.end() - 1);
    uint64_t h3[16] = {0x40};
    // The one byte in front puts the block at an odd address, where it is not aligned for 64-bit
    // words; the result must equal that of the plain copy.
    Bytes odd(1);
    odd.insert(odd.end(), copy.begin(), copy.end());
    kelm::dstu7564::kCompress[wide](kelm::dstu::DSTUDefaultRoundTables, odd.data() + 1, h3);
    uint64_t h4[16] = {0x40};
    kelm::dstu7564::kCompress[wide](kelm::dstu::DSTUDefaultRoundTables, copy.data(), h4);
    EXPECT_EQ(0, std::memcmp(h3, h4, sizeof h3));
  }
}

// The self-test's cases are the published examples in tests/data.
TEST(Dstu7564SelfTest, PassesAndMatchesTheData) {
  EXPECT_EQ(1, DSTU7564SelfTest());
  const auto kats = test::LoadKat("dstu7564.txt", "mode", "HASH");
  // The self-test messages are slices of the bytes 0 to 255, each starting `offset` bytes in.
  Bytes sample(256);
  for (int i = 0; i < 256; ++i) sample[i] = static_cast<uint8_t>(i);
  for (const auto& t : kelm::dstu7564::kHashSelfTest) {
    SCOPED_TRACE(testing::Message() << t.hash_bits << "/" << t.message_bits);
    const Bytes msg = BitSlice(sample, 8ull * t.offset, t.message_bits);
    bool found = false;
    // Entries are matched by size, length and message, so their order in the data file does not
    // matter.
    for (const auto& v : kats) {
      if (v.u32("hash_bits") == t.hash_bits && v.u64("message_bits") == t.message_bits &&
          v.bytes("message") == msg) {
        EXPECT_EQ(Hex(v.bytes("digest")),
                  Hex(reinterpret_cast<const uint8_t*>(t.expected), t.hash_bits / 8));
        found = true;
      }
    }
    // Without this a self-test case that has no counterpart in the data would pass without being
    // compared.
    EXPECT_TRUE(found);
  }
}

}  // namespace
