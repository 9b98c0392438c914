// Multi-precision integers: the edge values of each operation, long-division cases that need the
// trial-digit corrections (tests/data/dstu4145_bigint_div.txt) and the exponent windows.
#include <gtest/gtest.h>

#include <random>

#include "common/kat.h"
#include "dstu4145/integer/bigint.h"
#include "numbers.h"

namespace {

using namespace kelm::dstu4145;
using test::HexOf;
using test::Num;
using test::NumOfHex;
using test::NumOfWord;
using test::NumOfWords;

TEST(BigInt, BitLengthEdges) {
  EXPECT_EQ(0u, DSTU4145BigBitLength(NumOfWord(0).data()));
  EXPECT_EQ(1u, DSTU4145BigBitLength(NumOfWord(1).data()));
  EXPECT_EQ(32u, DSTU4145BigBitLength(NumOfWord(0x80000000u).data()));
  EXPECT_EQ(33u, DSTU4145BigBitLength(NumOfWords({0, 1}).data()));
}

TEST(BigInt, AddCarriesIntoNewWord) {
  Num out(test::kNumRoom, 0);
  DSTU4145BigAdd(NumOfWord(0xFFFFFFFFu).data(), NumOfWord(1).data(), out.data());
  EXPECT_EQ(2u, out[0]);
  EXPECT_EQ(0u, out[1]);
  EXPECT_EQ(1u, out[2]);
  // A carry running through the long operand's upper words.
  DSTU4145BigAdd(NumOfWord(1).data(), NumOfWords({0xFFFFFFFFu, 0xFFFFFFFFu, 7}).data(), out.data());
  EXPECT_EQ(HexOf(NumOfWords({0, 0, 8})), HexOf(out));
}

TEST(BigInt, SubtractToZeroAndShortMinuend) {
  const Num a = NumOfWords({5, 6, 7});
  Num out(test::kNumRoom, 0);
  DSTU4145BigSub(a.data(), a.data(), out.data());
  EXPECT_EQ(1u, out[0]);
  EXPECT_EQ(0u, out[1]);
  // A borrow through zero words, dropping the top word.
  DSTU4145BigSub(NumOfWords({0, 0, 1}).data(), NumOfWord(1).data(), out.data());
  EXPECT_EQ(HexOf(NumOfWords({0xFFFFFFFFu, 0xFFFFFFFFu})), HexOf(out));
  // Fewer words than the subtrahend: nothing is written.
  Num untouched(test::kNumRoom, 0xAB);
  DSTU4145BigSub(NumOfWord(9).data(), a.data(), untouched.data());
  EXPECT_EQ(Num(test::kNumRoom, 0xAB), untouched);
}

TEST(BigInt, SquareAndMultiplyZero) {
  Num out(test::kNumRoom, 0xEE);
  DSTU4145BigSquare(NumOfWord(0).data(), out.data());
  EXPECT_EQ(HexOf(NumOfWord(0)), HexOf(out));
  DSTU4145BigMul(NumOfWords({1, 2, 3}).data(), NumOfWord(0).data(), out.data());
  EXPECT_EQ(HexOf(NumOfWord(0)), HexOf(out));
  DSTU4145BigSquare(NumOfWord(0xFFFFFFFFu).data(), out.data());
  EXPECT_EQ(HexOf(NumOfWords({1, 0xFFFFFFFEu})), HexOf(out));
}

TEST(BigInt, DivideBySelfAndByLarger) {
  const Num a = NumOfWords({0x12345678, 0x9ABCDEF0, 0x0FEDCBA9});
  Num q(test::kNumRoom, 0xEE), r(test::kNumRoom, 0xEE);
  DSTU4145BigDivMod(a.data(), a.data(), q.data(), r.data());
  EXPECT_EQ(HexOf(NumOfWord(1)), HexOf(q));
  EXPECT_EQ(HexOf(NumOfWord(0)), HexOf(r));
  const Num larger = NumOfWords({0, 0, 0x0FEDCBAA});  // same word count, larger
  DSTU4145BigDivMod(a.data(), larger.data(), q.data(), r.data());
  EXPECT_EQ(HexOf(NumOfWord(0)), HexOf(q));
  EXPECT_EQ(HexOf(a), HexOf(r));
  const Num longer = NumOfWords({0, 0, 0, 1});  // more words
  DSTU4145BigDivMod(a.data(), longer.data(), q.data(), r.data());
  EXPECT_EQ(HexOf(NumOfWord(0)), HexOf(q));
  EXPECT_EQ(HexOf(a), HexOf(r));
}

TEST(BigInt, DivisionByZeroAssertsInDebugBuilds) {
  const Num a = NumOfWords({7, 8});
  Num q(test::kNumRoom, 0xEE), r(test::kNumRoom, 0xEE);
  // Debug builds stop at the assertion; release builds give q = 0 and r = a.
  EXPECT_DEBUG_DEATH(DSTU4145BigDivMod(a.data(), NumOfWord(0).data(), q.data(), r.data()),
                     "division by zero");
#if defined(NDEBUG)
  EXPECT_EQ(HexOf(NumOfWord(0)), HexOf(q));
  EXPECT_EQ(HexOf(a), HexOf(r));
#endif
}

class BigIntDivision : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(BigIntDivision, TrialDigitCorrections) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const Num a = NumOfHex(v.text("a"));
  const Num b = NumOfHex(v.text("b"));
  Num q(test::kNumRoom, 0xEE), r(test::kNumRoom, 0xEE);
  DSTU4145BigDivMod(a.data(), b.data(), q.data(), r.data());
  EXPECT_EQ(HexOf(NumOfHex(v.text("q"))), HexOf(q));
  EXPECT_EQ(HexOf(NumOfHex(v.text("r"))), HexOf(r));
  EXPECT_EQ(HexOf(NumOfHex(v.text("b"))), HexOf(b));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, BigIntDivision,
                         ::testing::ValuesIn(test::LoadKat("dstu4145_bigint_div.txt", "name", "div_")),
                         test::KatName());

TEST(BigInt, MontgomeryFactorEdges) {
  EXPECT_EQ(0xFFFFFFFFu, DSTU4145MontgomeryFactor(1));
  EXPECT_EQ(0xFFFFFFFFu / 3, DSTU4145MontgomeryFactor(3));
  EXPECT_EQ(1u, DSTU4145MontgomeryFactor(0xFFFFFFFFu));
}

// The windows tile the exponent from its top bit down: each starts where the last ended, odd
// windows have at most 5 bits and start and end on set bits, zero runs cover only zero bits.
TEST(BigInt, ExponentWindowsTileTheExponent) {
  std::mt19937_64 g(11);
  for (int iter = 0; iter < 500; ++iter) {
    std::vector<uint32_t> words(1 + g() % 12);
    for (auto& w : words) w = static_cast<uint32_t>(g() & g());  // sparse bits: zero runs
    if (iter % 3 == 0) words.back() |= 0xFFFFFFFFu;
    words.back() |= 0x80000000u;
    const Num e = NumOfWords(words);
    const int32_t bits = static_cast<int32_t>(DSTU4145BigBitLength(e.data()));
    auto bit = [&](int32_t i) { return (e[1 + i / 32] >> (i % 32)) & 1; };
    DSTU4145ExponentWindow w{bits - 1, 0, 0};
    int32_t next_top = bits - 1;
    while (next_top >= 0) {
      DSTU4145NextWindow(&w, e.data());
      ASSERT_EQ(next_top, w.position);
      ASSERT_GE(w.width, 1);
      const int32_t low = w.position - w.width + 1;
      ASSERT_GE(low, 0);
      uint32_t value = 0;
      for (int32_t i = w.position; i >= low; --i) value = (value << 1) | bit(i);
      ASSERT_EQ(static_cast<uint32_t>(w.value), value);
      if (w.value != 0) {
        ASSERT_LE(w.width, 5);
        ASSERT_EQ(1u, value & 1);
        ASSERT_EQ(1u, bit(w.position));
      }
      next_top = low - 1;
    }
  }
}

}  // namespace
