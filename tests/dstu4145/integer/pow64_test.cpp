// The 64-bit-limb exponentiation of the Miller-Rabin trials against the 32-bit reference.
#include <gtest/gtest.h>

#include <random>

#include "dstu4145/integer/bigint.h"
#include "dstu4145/integer/bigint_pow64.h"
#include "numbers.h"

namespace {

using namespace kelm::dstu4145;
using test::HexOf;
using test::Num;
using test::NumOfWord;
using test::NumOfWords;

// The top word is forced nonzero, so the count is exact and the value really fills the asked
// number of words. `words` must be at least 1, since back() on an empty vector is undefined.
Num RandomNumber(std::mt19937& rng, uint32_t words) {
  std::vector<uint32_t> w(words);
  for (auto& v : w) v = static_cast<uint32_t>(rng());
  if (w.back() == 0) w.back() = 1;
  return NumOfWords(w);
}

TEST(Mont64, MatchesTheReferenceExponentiation) {
  if (!mont64_available()) GTEST_SKIP() << "no 128-bit product type in this build";
  std::mt19937 rng(20261226);
  for (uint32_t words = 1; words <= kBigMaxExportWords; ++words) {
    for (int round = 0; round < 12; ++round) {
      Num n = RandomNumber(rng, words);
      // Only odd moduli are accepted by mont64_prepare; the next test checks that 100 is refused.
      n[1] |= 1;
      if (round == 0) n = NumOfWords(std::vector<uint32_t>(words, 0xFFFFFFFFu));  // all ones
      // The value 1 is refused as a modulus too, so a one-word draw of 1 becomes 3.
      if (words == 1 && n[1] == 1) n[1] = 3;
      Mont64Modulus m;
      ASSERT_TRUE(mont64_prepare(&m, n.data()));
      // x below n: fewer words, or n - 1, or 0 and 1.
      Num x = round == 1 ? NumOfWord(0) : round == 2 ? NumOfWord(1) : RandomNumber(rng, words);
      // A top word below that of n makes x smaller than n whatever the lower words hold. If the
      // top word of n is 1, that of x becomes 0 and Normalise drops it.
      if (round > 2 && x[0] == n[0]) x[x[0]] = n[n[0]] - 1 == 0 ? 0 : n[n[0]] - 1;
      if (round == 3) {
        x = n;
        x[1] -= 1;  // n - 1 (n is odd)
      }
      test::Normalise(x);
      const Num e = round == 4 ? NumOfWord(2) : RandomNumber(rng, 1 + rng() % kBigMaxExportWords);
      Num want(test::kNumRoom, 0), got(test::kNumRoom, 0);
      DSTU4145BigPowMod(x.data(), e.data(), n.data(), want.data());
      mont64_pow(m, x.data(), e.data(), got.data());
      // The result keeps the word count of the modulus, leading zero words included. HexOf prints
      // the count, so both sides are normalised before they are compared.
      EXPECT_EQ(n[0], got[0]);
      test::Normalise(want);
      test::Normalise(got);
      ASSERT_EQ(HexOf(want), HexOf(got)) << "words " << words << " round " << round;
    }
  }
}

TEST(Mont64, SmallPowersAndRefusedModuli) {
  if (!mont64_available()) GTEST_SKIP() << "no 128-bit product type in this build";
  Mont64Modulus m;
  ASSERT_TRUE(mont64_prepare(&m, NumOfWord(101).data()));
  Num out(test::kNumRoom, 0);
  mont64_pow(m, NumOfWord(3).data(), NumOfWord(0).data(), out.data());
  EXPECT_EQ(HexOf(NumOfWord(1)), HexOf(out));
  mont64_pow(m, NumOfWord(3).data(), NumOfWord(100).data(), out.data());  // Fermat
  EXPECT_EQ(HexOf(NumOfWord(1)), HexOf(out));
  mont64_pow(m, NumOfWord(3).data(), NumOfWord(5).data(), out.data());
  EXPECT_EQ(HexOf(NumOfWord(243 % 101)), HexOf(out));
  EXPECT_FALSE(mont64_prepare(&m, NumOfWord(1).data()));
  EXPECT_FALSE(mont64_prepare(&m, NumOfWord(100).data()));
  // Twenty words of 1 make an odd value above 1, so here it is the length that is refused.
  EXPECT_FALSE(mont64_prepare(&m, NumOfWords(std::vector<uint32_t>(20, 1)).data()));
}

}  // namespace
