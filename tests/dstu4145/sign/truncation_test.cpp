// The functions without a state (DSTU4145SRToD and the two truncations) and the arithmetic
// modulo n behind s, against the plain multi-precision integers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "dstu4145/field/field_element.h"
#include "dstu4145/integer/bigint.h"
#include "dstu4145/sign/scalar.h"
#include "kelmbase/dstu4145.h"
#include "sign_fixture.h"

namespace {

using test::Element;

// r runs from 0x10 to 0x5B and s from 0x80 to 0xCB. The ranges do not overlap, so swapped or
// shifted halves show up at once.
TEST(SRToD, LaysOutRThenS) {
  uint8_t r[76], s[76], D[160];
  for (int i = 0; i < 76; ++i) {
    r[i] = static_cast<uint8_t>(0x10 + i);
    s[i] = static_cast<uint8_t>(0x80 + i);
  }
  std::memset(D, 0xEE, sizeof D);
  // 336 bits are 42 bytes, so each half takes the low 21 bytes of its number.
  ASSERT_EQ(1, DSTU4145SRToD(s, r, D, 336));
  for (int i = 0; i < 21; ++i) EXPECT_EQ(r[i], D[i]) << i;
  for (int i = 0; i < 21; ++i) EXPECT_EQ(s[i], D[21 + i]) << i;
  // For this short length the zero fill ends at byte 76; what lies beyond keeps the 0xEE pattern.
  for (int i = 42; i < 76; ++i) EXPECT_EQ(0, D[i]) << i;
  for (int i = 76; i < 160; ++i) EXPECT_EQ(0xEE, D[i]) << i;

  std::memset(D, 0xEE, sizeof D);
  // 1216 bits are two halves of 76 bytes, the full 19 words each and the longest length accepted.
  ASSERT_EQ(1, DSTU4145SRToD(s, r, D, 1216));
  EXPECT_EQ(0, std::memcmp(D, r, 76));
  EXPECT_EQ(0, std::memcmp(D + 76, s, 76));
  for (int i = 152; i < 160; ++i) EXPECT_EQ(0xEE, D[i]);
}

TEST(SRToD, RefusesBadLengthsWritingNothing) {
  uint8_t r[76] = {1}, s[76] = {2}, D[152];
  // 8, 24 and 330 are not multiples of 16, so they do not split into two halves of whole bytes. 0
  // is empty, 1232 is one step above 1216, and the last is a multiple of 16 so large that rounding
  // it up could wrap.
  for (uint32_t L : {0u, 8u, 24u, 330u, 1232u, 0xFFFFFFF0u}) {
    std::memset(D, 0xEE, sizeof D);
    EXPECT_EQ(0, DSTU4145SRToD(s, r, D, L)) << L;
    for (uint8_t b : D) ASSERT_EQ(0xEE, b) << L;
  }
  EXPECT_EQ(0, DSTU4145SRToD(nullptr, r, D, 336));
  EXPECT_EQ(0, DSTU4145SRToD(s, nullptr, D, 336));
  EXPECT_EQ(0, DSTU4145SRToD(s, r, nullptr, 336));
}

// 20 words: 19 of output and a guard word.
struct Out {
  uint32_t w[20];
  // A non-zero fill, so that high words the function forgets to clear are noticed as well as
  // writes into the guard word.
  Out() { std::memset(w, 0xA5, sizeof w); }
};

// out holds `bits` one bits from bit 0 up, zeros above, and its guard word untouched.
void ExpectLowBits(uint32_t bits, const Out& out) {
  for (uint32_t i = 0; i < 19; ++i) {
    // With bits = 163, words 0 to 4 are all ones, word 5 is (1 << 3) - 1 = 7 and the rest are 0.
    // The middle case shifts by 1 to 31 only, which keeps it defined.
    const uint32_t want = bits >= 32 * (i + 1) ? ~0u
                          : bits > 32 * i      ? (1u << (bits - 32 * i)) - 1
                                               : 0u;
    EXPECT_EQ(want, out.w[i]) << i;
  }
  EXPECT_EQ(0xA5A5A5A5u, out.w[19]) << "nothing past 19 words";
}

Element AllOnes() {
  Element x;
  x.fill(~0u);
  return x;
}

// The cut is at the top set bit of f: that bit's position is the number of bits kept, and the
// lower terms have no influence. The constants 1 and 0 both keep nothing.
TEST(PPolinomToNumber, KeepsTheBitsBelowTheDegree) {
  struct Case {
    const char* f;
    uint32_t bits;  // bits of x kept
  } cases[] = {
      {"800000000000000000000000000000000000000C9", 163},  // x^163 + x^7 + x^6 + x^3 + 1
      {"1000000000000000000000000000000000000000000000001", 192},  // degree 192: six whole words
      {"8000000000000000000000000000000000000000000000000000000000000000000000000001", 303},
      {"0", 0},
      {"1", 0},
      {"3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    const Element f = test::ElementFromHex(c.f);
    Out out;
    const Element x = AllOnes();
    // With x all ones, the highest kept bit is set, so the returned length equals the number of
    // bits kept.
    EXPECT_EQ(c.bits, DSTU4145PPolinomToNumber(x.data(), f.data(), out.w));
    ExpectLowBits(c.bits, out);
  }
  // In place, and the bit length of a sparse result.
  Element x{};
  // This is bit 2 * 32 + 7 = 71, so the result is 72 bits long. The bit in word 6 lies above the
  // degree of f and must go, which shows that the return value measures the result and not f.
  x[2] = 0x80;
  x[6] = 1;
  const Element f = test::ElementFromHex("800000000000000000000000000000000000000C9");
  EXPECT_EQ(72u, DSTU4145PPolinomToNumber(x.data(), f.data(), x.data()));
  EXPECT_EQ(0u, x[6]);
  EXPECT_EQ(0u, DSTU4145PPolinomToNumber(nullptr, f.data(), x.data()));
}

// Keeping bitlen(n) - 1 bits always gives a number below a non-zero n, without a division.
TEST(NPolinomToNumber, KeepsOneBitFewerThanTheOrder) {
  struct Case {
    const char* n;
    uint32_t bits;
  } cases[] = {
      {"40000000000000000000000069A779CAC1DABC6788F7474F", 190},  // bitlen 191
      {"800000000000000000000000000000000000000000000001", 191},  // bitlen 192
      {"100000000", 32},                                          // bitlen 33
      {"80000000", 31},                                           // bitlen 32: 31 bits
      {"1", 0},
      {"0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Element n = test::ElementFromHex(c.n);
    const Element x = AllOnes();  // longer than n
    Out out;
    EXPECT_EQ(c.bits, DSTU4145NPolinomToNumber(x.data(), n.data(), out.w));
    ExpectLowBits(c.bits, out);
  }
  Element x{};
  x[0] = 6;
  const Element n = test::ElementFromHex("4");
  // n = 4 has 3 bits, so two are kept: 6 = 110 becomes 10 = 2. The returned 2 is the length of
  // that result, which here happens to equal its value.
  EXPECT_EQ(2u, DSTU4145NPolinomToNumber(x.data(), n.data(), x.data()));
  EXPECT_EQ(2u, x[0]);
}

// Count-word form of a 20-word number for the reference arithmetic.
std::vector<uint32_t> Big(const uint32_t* v) {
  std::vector<uint32_t> b(kelm::dstu4145::kBigWorkWords, 0);
  // Word 0 holds the word count and the number follows, lowest word first. Normalising then brings
  // the count down past zero words at the top.
  b[0] = 20;
  std::memcpy(b.data() + 1, v, 20 * sizeof(uint32_t));
  kelm::dstu4145::big_normalise(b.data());
  return b;
}

// Computes a + b or a * b in full and takes the remainder of one division by n, a separate route
// from the ModN code under test.
std::vector<uint32_t> Reference(const uint32_t* a, const uint32_t* b, const uint32_t* n,
                                bool add) {
  using namespace kelm::dstu4145;
  std::vector<uint32_t> x = Big(a), y = Big(b), m = Big(n), t(kBigWorkWords, 0),
                        q(kBigWorkWords, 0), r(kBigWorkWords, 0);
  if (add) {
    DSTU4145BigAdd(x.data(), y.data(), t.data());
  } else {
    DSTU4145BigMul(x.data(), y.data(), t.data());
  }
  DSTU4145BigDivMod(t.data(), m.data(), q.data(), r.data());
  std::vector<uint32_t> out(20, 0);
  // The remainder is below n, so its count is at most 20. Copying into zeroed words restores the
  // fixed width that the comparison needs.
  std::memcpy(out.data(), r.data() + 1, r[0] * sizeof(uint32_t));
  return out;
}

TEST(ModN, MatchesThePlainArithmetic) {
  std::mt19937_64 rng(4145);
  std::vector<test::Words> moduli;
  for (const auto& c : test::StandardCurves()) moduli.push_back(c.n);
  test::Words even = moduli[0];
  // The orders are odd, so flipping the lowest bit clears it.
  even[0] ^= 1;  // an even modulus takes the division path
  moduli.push_back(even);
  for (const test::Words& n : moduli) {
    const uint32_t bits = kelm::dstu4145::DSTU4145BitLength(n.data(), 20);
    kelm::dstu4145::DSTU4145ModN mod;
    kelm::dstu4145::DSTU4145ModNInit(&mod, n.data(), bits);
    std::vector<std::vector<uint32_t>> values;
    std::vector<uint32_t> v(20, 0);
    values.push_back(v);  // 0
    v[0] = 1;
    values.push_back(v);  // 1
    v = n;
    // For an odd n the low word is not zero, so no borrow is needed.
    v[0] -= 1;
    values.push_back(v);  // n - 1
    for (int i = 0; i < 30; ++i) {
      // One bit fewer than n keeps each operand already reduced.
      const Element e = test::RandomElement(rng, bits - 1);
      values.emplace_back(e.begin(), e.end());
      values.back().push_back(0);
    }
    for (const auto& a : values) {
      // Each of the 33 values serves as a, but b takes only every third: 0 and ten random ones,
      // 363 pairs for each modulus. 1 and n - 1 appear as a only.
      for (size_t j = 0; j < values.size(); j += 3) {
        const auto& b = values[j];
        uint32_t out[20];
        kelm::dstu4145::DSTU4145ModNMul(mod, a.data(), b.data(), out);
        // All 20 words are compared and out starts uninitialised, so the routine has to write the
        // high zero words too.
        ASSERT_EQ(Reference(a.data(), b.data(), n.data(), false), std::vector<uint32_t>(out, out + 20));
        kelm::dstu4145::DSTU4145ModNAdd(mod, a.data(), b.data(), out);
        ASSERT_EQ(Reference(a.data(), b.data(), n.data(), true), std::vector<uint32_t>(out, out + 20));
      }
    }
  }
}

}  // namespace
