// The DSTU 4145 pseudo-random generator: known answers, the bit/byte relations, reinitialisation
// and concurrent draws from one generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "common/gost_sbox.h"
#include "common/kat.h"
#include "dstu4145/generator/prng.h"
#include "dstu4145/generator/prng_selftest.h"
#include "gost28147/named_sboxes.h"
#include "kelmbase/dstu4145_prng.h"
#include "platform/platform.h"

namespace {

using test::Bytes;

// Ties the generator's release to the unique_ptr, so a test that stops at a failed ASSERT does not
// leak it.
struct GenDeleter {
  void operator()(DSTU4145PseudoRNGState* g) const { DSTU4145PseudoRNGDeinitialize(g); }
};
using Gen = std::unique_ptr<DSTU4145PseudoRNGState, GenDeleter>;

// A generator on fixed inputs, different per seed value.
Gen MakeGen(uint8_t seed_byte = 1) {
  // These arrays are gone when the function returns, so a generator must not depend on them after
  // it is made.
  uint8_t seed[8], date[8], key[32];
  for (int i = 0; i < 8; ++i) seed[i] = static_cast<uint8_t>(seed_byte + i);
  for (int i = 0; i < 8; ++i) date[i] = static_cast<uint8_t>(0xD0 + i);
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(3 * i + 1);
  return Gen(DSTU4145PseudoRNGInitialize(seed, date, key, kelm::gost28147::kSBoxCryptoProA));
}

Bytes Draw(DSTU4145PseudoRNGState* g, size_t n) {
  Bytes out(n);
  // Moves the generator n bytes on, so tests that compare two generators have to draw the same
  // amounts from both.
  DSTU4145PseudoRNGGenerateSequence(out.data(), static_cast<uint32_t>(n), g);
  return out;
}

class PrngKat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(PrngKat, ProducesTheExpectedSequence) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  // The byte vectors are temporaries that end with this statement, yet the generator is used
  // afterwards, so it may not keep pointers into them.
  Gen g(DSTU4145PseudoRNGInitialize(v.bytes("seed").data(), v.bytes("date").data(),
                                    v.bytes("key").data(), test::PackedSBox(v.text("sbox")).data()));
  ASSERT_NE(nullptr, g);
  const uint32_t bits = v.u32("bits");
  // For 283 bits this is 36 bytes and the guard, which must still read 0xEE after the call.
  Bytes out((bits + 7) / 8 + 1, 0xEE);  // one guard byte past the output
  DSTU4145PseudoRNGGenerateSequenceInBits(out.data(), bits, g.get());
  EXPECT_EQ(0xEE, out.back());
  out.pop_back();
  EXPECT_EQ(test::Hex(v.bytes("output")), test::Hex(out));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, PrngKat,
                         ::testing::ValuesIn(test::LoadKat("dstu4145_prng.txt", "name", "prng_")),
                         test::KatName());

TEST(Prng, SelfTestTableMatchesTheDataFile) {
  const auto blocks = test::LoadKat("dstu4145_prng.txt", "name", "prng_");
  // Has to stop the test on a mismatch, because the loop uses the data file's index on the
  // built-in table. Cases must be in the same order in both places.
  ASSERT_EQ(kelm::dstu4145::kPrngSelfTestCaseCount, blocks.size());
  for (unsigned i = 0; i < blocks.size(); ++i) {
    const auto& c = kelm::dstu4145::kPrngSelfTestCases[i];
    const auto& v = blocks[i];
    EXPECT_EQ(v.u32("bits"), c.bits);
    EXPECT_EQ(test::Hex(v.bytes("seed")), test::Hex(c.seed, 8));
    EXPECT_EQ(test::Hex(v.bytes("date")), test::Hex(c.date, 8));
    // The table entry is not read for the key and the S-box; both are looked up through functions
    // that take the case number.
    EXPECT_EQ(test::Hex(v.bytes("key")), test::Hex(kelm::dstu4145::prng_selftest_key(i), 32));
    EXPECT_EQ(test::Hex(test::PackedSBox(v.text("sbox"))),
              test::Hex(kelm::dstu4145::prng_selftest_sbox(i), 64));
    EXPECT_EQ(test::Hex(v.bytes("output")), test::Hex(c.output, (c.bits + 7) / 8));
  }
  EXPECT_EQ(1, DSTU4145PseudoRNGSelfTest());
}

TEST(Prng, EmptyRequestsChangeNothing) {
  Gen a = MakeGen(), b = MakeGen();
  uint8_t buf[4] = {9, 9, 9, 9};
  DSTU4145PseudoRNGGenerateSequence(buf, 0, a.get());
  DSTU4145PseudoRNGGenerateSequenceInBits(buf, 0, a.get());
  EXPECT_EQ(0, std::memcmp(buf, "\x09\x09\x09\x09", 4));
  // a went through two empty requests and b through none; equal output shows that those requests
  // took no step.
  EXPECT_EQ(test::Hex(Draw(b.get(), 16)), test::Hex(Draw(a.get(), 16)));
}

TEST(Prng, BitsBytesAndSingleBitsAgree) {
  Gen a = MakeGen(), b = MakeGen(), c = MakeGen();
  // 64 bits equal 8 bytes.
  Bytes bits64(8);
  // Leaves a 64 steps in, level with b after its 8 bytes below, so that the single bits that
  // follow line up with b's ninth byte.
  DSTU4145PseudoRNGGenerateSequenceInBits(bits64.data(), 64, a.get());
  EXPECT_EQ(test::Hex(Draw(b.get(), 8)), test::Hex(bits64));
  // Eight single bits, least significant first, make the next byte.
  uint32_t byte = 0;
  for (int i = 0; i < 8; ++i) {
    const int32_t bit = DSTU4145PseudoRNGGenerateBit(a.get());
    ASSERT_TRUE(bit == 0 || bit == 1);
    // The first bit drawn is bit 0 of the byte: the bits 1, 0, 1 followed by zeros make 5.
    byte |= static_cast<uint32_t>(bit) << i;
  }
  EXPECT_EQ(Draw(b.get(), 1)[0], byte);
  // Bytes drawn one call at a time equal one call.
  Bytes joined;
  // c has not been used so far, so its nine bytes start at the beginning of the stream, as those
  // of the new generator do.
  for (int i = 0; i < 9; ++i) joined.push_back(Draw(c.get(), 1)[0]);
  Bytes whole = Draw(MakeGen().get(), 9);
  EXPECT_EQ(test::Hex(whole), test::Hex(joined));
}

TEST(Prng, PartialBitCountMasksAndAdvancesWholeBytes) {
  Gen a = MakeGen(), b = MakeGen();
  Bytes out(37, 0xEE);
  // 283 = 35 x 8 + 3, so the output is 35 full bytes and a last byte with three valid bits.
  DSTU4145PseudoRNGGenerateSequenceInBits(out.data(), 283, a.get());
  EXPECT_EQ(0xEE, out[36]);  // 36 bytes written
  const Bytes full = Draw(b.get(), 36);
  EXPECT_EQ(test::Hex(full.data(), 35), test::Hex(out.data(), 35));
  // The unused high bits are cleared in the output, although the generator has stepped through
  // them.
  EXPECT_EQ(full[35] & 0x07, out[35]);  // the three first-generated bits of the last byte
  // Both generators stand 288 steps in.
  EXPECT_EQ(test::Hex(Draw(b.get(), 4)), test::Hex(Draw(a.get(), 4)));
  // The count must not overflow: adding 7 to 0xFFFFFFFF in 32 bits would wrap to 6 and give 0
  // bytes instead of 2^29.
  EXPECT_EQ(536870912u, kelm::dstu4145::prng_bytes_for_bits(0xFFFFFFFFu));
  EXPECT_EQ(1u, kelm::dstu4145::prng_bytes_for_bits(1));
}

TEST(Prng, ReinitializeRestartsAndFailureKeepsTheStream) {
  uint8_t seed[8] = {1, 2, 3, 4, 5, 6, 7, 8}, date[8] = {}, key[32] = {7};
  Gen g(DSTU4145PseudoRNGInitialize(seed, date, key, kelm::gost28147::kSBoxTest3411));
  ASSERT_NE(nullptr, g);
  const Bytes first = Draw(g.get(), 12);
  // The generator is 12 bytes into its stream; the same four inputs must take it back to the
  // start.
  ASSERT_EQ(1, DSTU4145PseudoRNGReinitialize(seed, date, key, kelm::gost28147::kSBoxTest3411, g.get()));
  EXPECT_EQ(test::Hex(first), test::Hex(Draw(g.get(), 12)));

  // A failed reinitialisation returns 0 and the generator continues its previous stream.
  Gen twin(DSTU4145PseudoRNGInitialize(seed, date, key, kelm::gost28147::kSBoxTest3411));
  // Brings twin level with g, which has drawn 12 bytes since its restart.
  Draw(twin.get(), 12);
  uint8_t other_seed[8] = {9};
  kelm::platform::fail_allocation_after(0);
  // Both the seed and the S-box differ from the current ones, so a generator that was changed in
  // part before the failure would leave twin's stream.
  EXPECT_EQ(0, DSTU4145PseudoRNGReinitialize(other_seed, date, key, kelm::gost28147::kSBoxCryptoProA,
                                             g.get()));
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(test::Hex(Draw(twin.get(), 12)), test::Hex(Draw(g.get(), 12)));
}

TEST(Prng, InitializeFailsCleanlyWithoutMemory) {
  uint8_t seed[8] = {}, date[8] = {}, key[32] = {};
  // 0 makes the first allocation fail and 1 the second, so the later failure also has to be
  // handled after an earlier allocation succeeded.
  for (int n : {0, 1}) {
    kelm::platform::fail_allocation_after(n);
    EXPECT_EQ(nullptr, DSTU4145PseudoRNGInitialize(seed, date, key, kelm::gost28147::kSBoxTest3411));
    kelm::platform::fail_allocation_after(-1);
  }
}

// A null seed, date, key or S-box is refused: Initialize makes nothing, Reinitialize keeps the
// generator's stream.
TEST(Prng, NullInputsAreRefused) {
  uint8_t seed[8] = {1}, date[8] = {2}, key[32] = {3};
  const uint8_t* sbox = kelm::gost28147::kSBoxTest3411;
  // One input is missing in each round and the other three are valid, so each null check is tested
  // by itself.
  for (int missing = 0; missing < 4; ++missing) {
    SCOPED_TRACE(missing);
    const uint8_t* s = missing == 0 ? nullptr : seed;
    const uint8_t* d = missing == 1 ? nullptr : date;
    const uint8_t* k = missing == 2 ? nullptr : key;
    const uint8_t* b = missing == 3 ? nullptr : sbox;
    EXPECT_EQ(nullptr, DSTU4145PseudoRNGInitialize(s, d, k, b));
    // A new pair for each round, so that a stream disturbed in one round cannot hide or cause a
    // failure in the next.
    Gen g = MakeGen(), twin = MakeGen();
    EXPECT_EQ(0, DSTU4145PseudoRNGReinitialize(s, d, k, b, g.get()));
    EXPECT_EQ(test::Hex(Draw(twin.get(), 8)), test::Hex(Draw(g.get(), 8)));
  }
}

TEST(Prng, NullGeneratorIsIgnored) {
  uint8_t buf[2] = {5, 5};
  DSTU4145PseudoRNGGenerateSequence(buf, 2, nullptr);
  // Nine bits would take two bytes, so the call could write no further than buf even if it did
  // write.
  DSTU4145PseudoRNGGenerateSequenceInBits(buf, 9, nullptr);
  // The result is the same as for a genuine zero bit, so a caller cannot tell the two apart by the
  // return value.
  EXPECT_EQ(0, DSTU4145PseudoRNGGenerateBit(nullptr));
  EXPECT_EQ(5, buf[0]);
  DSTU4145PseudoRNGDeinitialize(nullptr);
  // A null output takes no step.
  Gen a = MakeGen(), b = MakeGen();
  // The requests are for 4 bytes and for 30 bits, which is also 4 bytes; a that had moved would be
  // up to 8 bytes ahead of b.
  DSTU4145PseudoRNGGenerateSequence(nullptr, 4, a.get());
  DSTU4145PseudoRNGGenerateSequenceInBits(nullptr, 30, a.get());
  EXPECT_EQ(test::Hex(Draw(b.get(), 8)), test::Hex(Draw(a.get(), 8)));
}

TEST(Prng, ConcurrentCallsGetDisjointContiguousRuns) {
  constexpr int kThreads = 4, kCalls = 25, kChunk = 8;
  Gen shared = MakeGen(42);
  // One list per thread, sized before the threads start. Each thread appends only to its own list,
  // so the lists need no lock and the generator is all they share.
  std::vector<std::vector<std::string>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i) got[t].push_back(test::Hex(Draw(shared.get(), kChunk)));
    });
  // The lists may be read only after all the threads have finished.
  for (auto& th : threads) th.join();
  // The single-thread stream cut into calls of the same size holds exactly the same chunks.
  Gen single = MakeGen(42);
  std::vector<std::string> expected;
  // The same 100 calls of 8 bytes, made one after another from an equal generator.
  for (int i = 0; i < kThreads * kCalls; ++i) expected.push_back(test::Hex(Draw(single.get(), kChunk)));
  std::vector<std::string> all;
  for (auto& v : got) all.insert(all.end(), v.begin(), v.end());
  // Which thread gets which chunk varies from run to run, so both sets are sorted first. They
  // match only if no chunk was handed out twice, lost or mixed with bytes of another call.
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, all);
}

}  // namespace
