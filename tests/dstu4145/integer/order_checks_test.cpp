// The exported order checks: primality on primes, composites, Carmichael numbers and strong
// pseudoprimes; the MOV condition and the size bound at their edges; the orders of the standard
// curves (tests/data/dstu4145_orders.txt); refusals of hostile counts without reading past them.
#include <gtest/gtest.h>

#include <memory>

#include "common/kat.h"
#include "dstu4145/integer/bigint.h"
#include "dstu4145/integer/order_checks.h"
#include "platform/platform.h"
#include "kelmbase/dstu4145_checks.h"
#include "numbers.h"

namespace {

using test::Num;
using test::NumOfDecimal;
using test::NumOfHex;
using test::NumOfWord;
using test::NumOfWords;

int32_t IsPrime(Num n) { return DSTU4145IsPrime(n.data()); }

Num Product(const Num& a, const Num& b) {
  Num out(test::kNumRoom, 0);
  kelm::dstu4145::DSTU4145BigMul(a.data(), b.data(), out.data());
  return out;
}

Num Mersenne(uint32_t p) {  // 2^p - 1
  std::vector<uint32_t> words(p / 32, 0xFFFFFFFFu);
  if (p % 32 != 0) words.push_back((1u << (p % 32)) - 1);
  return NumOfWords(words);
}

TEST(OrderChecks, SmallValues) {
  EXPECT_EQ(0, IsPrime(NumOfWord(0)));
  EXPECT_EQ(0, IsPrime(NumOfWord(1)));
  EXPECT_EQ(1, IsPrime(NumOfWord(2)));
  EXPECT_EQ(1, IsPrime(NumOfWord(3)));
  EXPECT_EQ(0, IsPrime(NumOfWord(4)));
  EXPECT_EQ(1, IsPrime(NumOfWord(5)));
  EXPECT_EQ(1, IsPrime(NumOfWord(7)));
  EXPECT_EQ(0, IsPrime(NumOfWord(9)));
  EXPECT_EQ(0, IsPrime(NumOfWord(15)));
  EXPECT_EQ(1, IsPrime(NumOfWord(65537)));
  EXPECT_EQ(0, IsPrime(NumOfWords({0, 0, 0, 0x100})));  // even
}

TEST(OrderChecks, Primes) {
  for (uint32_t p : {31u, 61u, 89u, 107u, 127u, 521u, 607u}) {  // Mersenne primes up to 19 words
    SCOPED_TRACE(p);
    EXPECT_EQ(1, IsPrime(Mersenne(p)));
  }
  // 97 * 2^400 + 1: n - 1 has a 7-bit odd part and 400 factors of 2.
  EXPECT_EQ(1, IsPrime(NumOfHex("61" + std::string(99, '0') + "1")));
}

TEST(OrderChecks, Composites) {
  for (uint32_t p : {11u, 23u, 29u, 67u, 257u, 509u}) {  // composite Mersenne numbers
    SCOPED_TRACE(p);
    EXPECT_EQ(0, IsPrime(Mersenne(p)));
  }
  EXPECT_EQ(0, IsPrime(Product(Mersenne(127), Mersenne(89))));
  EXPECT_EQ(0, IsPrime(Product(Mersenne(521), NumOfWord(3))));
}

TEST(OrderChecks, CarmichaelNumbersAndStrongPseudoprimes) {
  // Carmichael numbers pass the Fermat test to every coprime base.
  for (const char* c : {"561", "1105", "1729", "2465", "2821", "6601", "8911", "41041", "825265",
                        "321197185", "5394826801", "232250619601", "9746347772161"}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(0, IsPrime(NumOfDecimal(c)));
  }
  // The least strong pseudoprimes to the bases 2; 2, 3; 2, 3, 5; 2..7; 2..11; 2..13; 2..17;
  // 2..23; 2..37 (the last passes Miller-Rabin to every prime base up to 37).
  for (const char* c : {"2047", "1373653", "25326001", "3215031751", "2152302898747",
                        "3474749660383", "341550071728321", "3825123056546413051",
                        "318665857834031151167461"}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(0, IsPrime(NumOfDecimal(c)));
  }
}

// A random source that serves `good_calls` requests from the operating system, then fails.
int g_good_calls = 0;
bool FailingSource(void* out, size_t n) {
  if (g_good_calls <= 0) return false;
  --g_good_calls;
  return kelm::platform::random_bytes(out, n);
}

TEST(OrderChecks, RandomSourceFailureIsNeverPrime) {
  const Num p = Mersenne(127);
  for (int good : {0, 1, 10, 49}) {
    SCOPED_TRACE(good);
    g_good_calls = good;
    EXPECT_FALSE(kelm::dstu4145::miller_rabin(p.data(), &FailingSource));
  }
  g_good_calls = 1000;  // enough for every trial (and redraws)
  EXPECT_TRUE(kelm::dstu4145::miller_rabin(p.data(), &FailingSource));
  // The small cases need no random bytes.
  g_good_calls = 0;
  EXPECT_TRUE(kelm::dstu4145::miller_rabin(NumOfWord(2).data(), &FailingSource));
  EXPECT_TRUE(kelm::dstu4145::miller_rabin(NumOfWord(3).data(), &FailingSource));
}

TEST(OrderChecks, ZeroTopWordsAreIgnored) {
  Num p = Mersenne(127);
  p[0] = 7;  // three zero words above the value
  EXPECT_EQ(1, IsPrime(p));
  Num c = NumOfDecimal("3215031751");
  c[0] = 19;
  EXPECT_EQ(0, IsPrime(c));
  Num zero = NumOfWord(0);
  zero[0] = 5;
  EXPECT_EQ(0, IsPrime(zero));
}

TEST(OrderChecks, MovCondition) {
  EXPECT_EQ(0, DSTU4145IsMOV(NumOfWord(7).data(), 3));  // 2^6 mod 7 = 1
  // 65537 has 2 of order 32: the last tested embedding degree with m = 1.
  EXPECT_EQ(0, DSTU4145IsMOV(NumOfWord(65537).data(), 1));
  // 599479 has 2 of order 33: beyond the tested degrees for m = 1, within them for m = 3.
  EXPECT_EQ(1, DSTU4145IsMOV(NumOfWord(599479).data(), 1));
  EXPECT_EQ(0, DSTU4145IsMOV(NumOfWord(599479).data(), 3));
  EXPECT_EQ(0, DSTU4145IsMOV(NumOfWord(3).data(), 163));  // 3 divides 2^326 - 1
  EXPECT_EQ(0, DSTU4145IsMOV(NumOfWord(0).data(), 163));
  EXPECT_EQ(0, DSTU4145IsMOV(Mersenne(127).data(), 572));
}

TEST(OrderChecks, RangeBound) {
  Num n = test::PowerOfTwo(160);
  EXPECT_EQ(1, DSTU4145IsInRange(n.data(), 163));
  EXPECT_EQ(0, DSTU4145IsInRange(Mersenne(160).data(), 163));
  Num at = test::PowerOfTwo(217);
  at[1] = 4;
  EXPECT_EQ(1, DSTU4145IsInRange(at.data(), 431));
  at[1] = 3;
  EXPECT_EQ(0, DSTU4145IsInRange(at.data(), 431));
  Num top = test::PowerOfTwo(287);  // m = 571: 2^287 + 4
  top[1] = 4;
  EXPECT_EQ(1, DSTU4145IsInRange(top.data(), 571));
  EXPECT_EQ(1, DSTU4145IsInRange(top.data(), 570));
  top[1] = 3;
  EXPECT_EQ(0, DSTU4145IsInRange(top.data(), 571));
  EXPECT_EQ(0, DSTU4145IsInRange(test::PowerOfTwo(600).data(), 572));
  EXPECT_EQ(0, DSTU4145IsInRange(NumOfWord(0).data(), 163));
}

TEST(OrderChecks, RangeNormalisesTheCount) {
  Num n = test::PowerOfTwo(200);
  n[0] = 15;  // eight zero words on top
  EXPECT_EQ(1, DSTU4145IsInRange(n.data(), 163));
  EXPECT_EQ(7u, n[0]);
  Num refused = test::PowerOfTwo(200);
  refused[0] = 15;
  EXPECT_EQ(0, DSTU4145IsInRange(refused.data(), 572));  // refused first: count unchanged
  EXPECT_EQ(15u, refused[0]);
  Num zero = test::NumOfWord(0);
  zero[0] = 4;
  EXPECT_EQ(0, DSTU4145IsInRange(zero.data(), 163));
  EXPECT_EQ(4u, zero[0]);
}

class StandardOrders : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(StandardOrders, PassEveryCheck) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const uint32_t m = v.u32("m");
  Num n = NumOfHex(v.text("n"));
  EXPECT_EQ(1, DSTU4145IsPrime(n.data()));
  EXPECT_EQ(1, DSTU4145IsMOV(n.data(), m));
  EXPECT_EQ(1, DSTU4145IsInRange(n.data(), m));
  EXPECT_EQ(1, DSTU4145CheckN(n.data() + 1, n[0], m));
  // The same words with zero words on top, up to the 19-word limit.
  std::vector<uint32_t> padded(n.begin() + 1, n.begin() + 1 + n[0]);
  padded.resize(19, 0);
  EXPECT_EQ(1, DSTU4145CheckN(padded.data(), 19, m));
  // Neighbours are refused: n + 1 is even, 3n composite.
  Num plus_one(test::kNumRoom, 0);
  kelm::dstu4145::DSTU4145BigAdd(n.data(), NumOfWord(1).data(), plus_one.data());
  EXPECT_EQ(0, DSTU4145CheckN(plus_one.data() + 1, plus_one[0], m));
  const Num triple = Product(n, NumOfWord(3));
  if (triple[0] <= 19) {
    EXPECT_EQ(0, DSTU4145CheckN(triple.data() + 1, triple[0], m));
  }
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, StandardOrders,
                         ::testing::ValuesIn(test::LoadKat("dstu4145_orders.txt", "name", "PB_")),
                         test::KatName());

TEST(OrderChecks, CheckNRefusesSmallOrWrongSizedOrders) {
  const Num p = Mersenne(127);  // prime, passes MOV for 163, but below 2^160
  EXPECT_EQ(0, DSTU4145CheckN(p.data() + 1, p[0], 163));
  const Num big = Mersenne(521);  // prime above every bound
  EXPECT_EQ(1, DSTU4145CheckN(big.data() + 1, big[0], 431));
  EXPECT_EQ(0, DSTU4145CheckN(big.data() + 1, big[0], 572));
  EXPECT_EQ(0, DSTU4145CheckN(big.data() + 1, 0, 431));
  EXPECT_EQ(0, DSTU4145CheckN(nullptr, 5, 431));
}

// Hostile counts: each call gets a heap block of exactly the words it may read, so a read past
// the count word is caught by the sanitizer build.
TEST(OrderChecks, HostileCountsAreRefusedWithoutReadingPastThem) {
  for (uint32_t count : {0u, 20u, 21u, 60u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    std::unique_ptr<uint32_t[]> only_count(new uint32_t[1]{count});
    EXPECT_EQ(0, DSTU4145IsPrime(only_count.get()));
    EXPECT_EQ(0, DSTU4145IsMOV(only_count.get(), 163));
    EXPECT_EQ(0, DSTU4145IsInRange(only_count.get(), 163));
    EXPECT_EQ(count, only_count[0]);
    if (count != 0) {
      std::unique_ptr<uint32_t[]> none(new uint32_t[1]{0xFFFFFFFFu});
      EXPECT_EQ(0, DSTU4145CheckN(none.get(), count, 163));
    }
  }
  EXPECT_EQ(0, DSTU4145IsPrime(nullptr));
  EXPECT_EQ(0, DSTU4145IsMOV(nullptr, 163));
  EXPECT_EQ(0, DSTU4145IsInRange(nullptr, 163));
  // The largest count accepted reads exactly 19 value words.
  std::unique_ptr<uint32_t[]> full(new uint32_t[20]);
  full[0] = 19;
  for (int i = 1; i <= 19; ++i) full[i] = 0xFFFFFFFFu;
  EXPECT_EQ(0, DSTU4145IsPrime(full.get()));  // 2^608 - 1 is composite
  EXPECT_EQ(1, DSTU4145IsInRange(full.get(), 571));
  std::unique_ptr<uint32_t[]> words(new uint32_t[19]);
  for (int i = 0; i < 19; ++i) words[i] = 0xFFFFFFFFu;
  EXPECT_EQ(0, DSTU4145CheckN(words.get(), 19, 571));
}

}  // namespace
