// GF(2) polynomials: each operation against a small independent model (64-bit words, schoolbook
// carry-less products, left-to-right powers), primitivity against brute force for small degrees,
// the admissibility rules case by case, and the factor table against
// tests/data/dstu4145_mersenne_factors.txt.
#include <gtest/gtest.h>

#include <random>

#include "common/kat.h"
#include "dstu4145/integer/bigint.h"
#include "dstu4145/integer/gf2_poly.h"
#include "kelmbase/dstu4145_checks.h"
#include "numbers.h"

namespace {

using namespace kelm::dstu4145;
using test::HexOf;
using test::Num;

// The model: bit i of the vector is the coefficient of x^i; no zero top words.
using Poly = std::vector<uint64_t>;

// Keeps the model's rule that the last word is non-zero, with the zero polynomial as an empty
// vector. Degree relies on it, as its search for the top bit ends only at a set bit in the last
// word.
void Trim(Poly& p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
}
int Degree(const Poly& p) {  // -1 for zero
  if (p.empty()) return -1;
  // Scans down from bit 63 of the last word. For {0, 5} it stops at bit 2, which gives 64 * 1 + 2
  // = 66.
  int d = 63;
  while (((p.back() >> d) & 1) == 0) --d;
  return 64 * static_cast<int>(p.size() - 1) + d;
}
// Bits beyond the stored words read as 0, so callers need not compare sizes first.
bool Bit(const Poly& p, int i) { return i / 64 < static_cast<int>(p.size()) && ((p[i / 64] >> (i % 64)) & 1); }
// Grows the vector when needed but does not trim it, so a caller that may clear the top bit has to
// call Trim itself.
void FlipBit(Poly& p, int i) {
  if (i / 64 >= static_cast<int>(p.size())) p.resize(i / 64 + 1, 0);
  p[i / 64] ^= uint64_t{1} << (i % 64);
}
// r ^= b * x^s, whole 64-bit words at a time.
void XorShifted(Poly& r, const Poly& b, int s) {
  const size_t ws = static_cast<size_t>(s / 64);
  const int bs = s % 64;
  // One word more than the shifted operand needs at most, to take the bits that spill over from
  // its last word.
  if (r.size() < b.size() + ws + 1) r.resize(b.size() + ws + 1, 0);
  for (size_t i = 0; i < b.size(); ++i) {
    r[i + ws] ^= b[i] << bs;
    // A shift of a 64-bit value by 64 is undefined in C++, so the spill is skipped when s is a
    // multiple of 64; nothing crosses a word boundary then.
    if (bs != 0) r[i + ws + 1] ^= b[i] >> (64 - bs);
  }
  Trim(r);
}
// XORs a shifted copy of b for each set bit of a. For (x + 1)^2, 3 * 3 gives 3 ^ 6 = 5, which is
// x^2 + 1. A zero a has degree -1, so the loop does not run and the result is empty.
Poly Mul(const Poly& a, const Poly& b) {
  Poly r;
  for (int i = 0; i <= Degree(a); ++i)
    if (Bit(a, i)) XorShifted(r, b, i);
  return r;
}
// Each round cancels the top term of r, so its degree falls until it is below that of b. For 9 /
// 3, r goes 9, 5, 3, 0 and q collects 4, 2, 1, giving 7. b must not be zero: its degree of -1
// would equal that of a zero r and the loop would not end. r is written first, so it must not be
// the same object as b.
void DivMod(const Poly& a, const Poly& b, Poly& q, Poly& r) {
  r = a;
  q.clear();
  const int db = Degree(b);
  for (int d = Degree(r); d >= db; d = Degree(r)) {
    FlipBit(q, d - db);
    XorShifted(r, b, d - db);
  }
  Trim(q);
}
Poly Mod(const Poly& a, const Poly& f) {
  Poly q, r;
  DivMod(a, f, q, r);
  return r;
}
// Squares for each exponent bit and multiplies by b when the bit is set, without windows, so it
// does not repeat the method of the library's exponent windows. e is in the library's number form,
// with its bits starting at e[1]. An exponent of 0 skips the loop and leaves 1.
Poly PowMod(const Poly& b, const Num& e, const Poly& f) {  // left to right
  Poly r{1};
  for (int i = static_cast<int>(DSTU4145BigBitLength(e.data())) - 1; i >= 0; --i) {
    r = Mod(Mul(r, r), f);
    if ((e[1 + i / 32] >> (i % 32)) & 1) r = Mod(Mul(r, b), f);
  }
  return r;
}

// Packs pairs of 32-bit words into 64-bit ones, rounding an odd count up: three words fill two,
// the second only in its lower half. Trimming makes results with leading zero words comparable
// with the model.
Poly ModelOf(const uint32_t* n) {
  Poly p((n[0] + 1) / 2, 0);
  for (uint32_t i = 0; i < n[0]; ++i) p[i / 2] |= static_cast<uint64_t>(n[1 + i]) << (32 * (i % 2));
  Trim(p);
  return p;
}
Num NumOf(const Poly& p) {
  std::vector<uint32_t> words;
  for (uint64_t w : p) {
    words.push_back(static_cast<uint32_t>(w));
    words.push_back(static_cast<uint32_t>(w >> 32));
  }
  Num n = test::NumOfWords(words);
  // Each 64-bit word is split in two, so the upper half of the last one may be a zero top word.
  // The count is normalised because library operands are expected in that form.
  test::Normalise(n);
  return n;
}
std::string Show(const Poly& p) { return HexOf(NumOf(p)); }

Poly RandomPoly(std::mt19937_64& g, int bits) {
  Poly p((bits + 63) / 64, 0);
  for (auto& w : p) w = g();
  // Clears the coefficients from x^bits up, so the degree is below bits. A multiple of 64 needs no
  // mask. The result can be zero, and callers that cannot use zero replace it.
  if (bits % 64 != 0) p.back() &= (uint64_t{1} << (bits % 64)) - 1;
  Trim(p);
  return p;
}
Poly FieldPoly(uint32_t m, uint32_t k1, uint32_t k2, uint32_t k3) {
  Num n(test::kNumRoom, 0);
  // The modulus comes from the library's own builder, so the model depends on it here; the
  // MakeFieldPolynomial test checks that builder against fixed values.
  DSTU4145MakeFieldPolynomial(n.data(), m, k1, k2, k3);
  return ModelOf(n.data());
}

// Moduli for the operation tests: standard polynomials of several sizes and random odd ones.
std::vector<Poly> Moduli() {
  std::vector<Poly> out;
  for (const auto& s : DSTU4145StandardPolynomials)
    if (s.m == 163 || s.m == 191 || s.m == 257 || s.m == 431 || s.m == 509)
      out.push_back(FieldPoly(s.m, s.k1, s.k2, s.k3));
  out.push_back(FieldPoly(571, 10, 5, 2));
  std::mt19937_64 g(21);
  for (int bits : {2, 33, 64, 65, 200, 600}) {
    Poly f = RandomPoly(g, bits);
    // The random part has degree below bits, so this flip sets the top coefficient and makes the
    // degree exactly bits. Degrees 33, 64 and 65 put that coefficient just beside or across word
    // boundaries.
    FlipBit(f, bits);
    if (!Bit(f, 0)) FlipBit(f, 0);
    out.push_back(f);
  }
  return out;
}

TEST(Gf2Poly, OperationsAgreeWithModel) {
  std::mt19937_64 g(22);
  for (const Poly& f : Moduli()) {
    const int m = Degree(f);
    SCOPED_TRACE(m);
    const Num fn = NumOf(f);
    for (int iter = 0; iter < 12; ++iter) {
      const Poly a = RandomPoly(g, m);
      // b has between 1 and m random bits, so short multipliers and divisors are covered as well
      // as full-length ones. It can be zero, which the division below has to allow for.
      const Poly b = RandomPoly(g, 1 + static_cast<int>(g() % m));
      const Num an = NumOf(a), bn = NumOf(b);
      Num out(test::kNumRoom, 0xEE);

      DSTU4145PolyMul(an.data(), bn.data(), out.data());
      ASSERT_EQ(Show(Mul(a, b)), Show(ModelOf(out.data())));
      DSTU4145PolyMulMod(an.data(), bn.data(), fn.data(), out.data());
      ASSERT_EQ(Show(Mod(Mul(a, b), f)), HexOf(out));
      DSTU4145PolySquareMod(an.data(), fn.data(), out.data());
      ASSERT_EQ(Show(Mod(Mul(a, a), f)), HexOf(out));

      // Division of an unreduced product, with r in the dividend's buffer.
      const Poly wide = Mul(a, RandomPoly(g, m));
      Poly q_want, r_want;
      // A zero b is replaced by 1, since neither a quotient nor the model's loop has an end for a
      // zero divisor. The expected quotient is then the whole dividend and the remainder 0.
      DivMod(wide, b.empty() ? Poly{1} : b, q_want, r_want);
      Num dividend = NumOf(wide), divisor = NumOf(b.empty() ? Poly{1} : b);
      Num q(test::kNumRoom, 0xEE);
      DSTU4145PolyDivMod(dividend.data(), divisor.data(), q.data(), dividend.data());
      ASSERT_EQ(Show(q_want), HexOf(q));
      ASSERT_EQ(Show(r_want), HexOf(dividend));
      Num reduced = NumOf(wide);
      // Takes the unreduced product, whose degree can reach 2m - 2, and reduces it in its own
      // buffer.
      DSTU4145PolyMod(reduced.data(), fn.data());
      ASSERT_EQ(Show(Mod(wide, f)), HexOf(reduced));

      Num e(test::kNumRoom, 0);
      e[0] = 1 + static_cast<uint32_t>(g() % 3);
      for (uint32_t i = 1; i <= e[0]; ++i) e[i] = static_cast<uint32_t>(g());
      // The random top word may be 0, so the count is brought down to the significant words.
      test::Normalise(e);
      DSTU4145PolyPowMod(an.data(), e.data(), fn.data(), out.data());
      ASSERT_EQ(Show(PowMod(a, e, f)), Show(ModelOf(out.data())));
    }
  }
}

TEST(Gf2Poly, InverseOverStandardFields) {
  std::mt19937_64 g(23);
  for (const auto& s : DSTU4145StandardPolynomials) {
    if (s.m % 7 != 2 && s.m != 163) continue;  // a spread of degrees
    const Poly f = FieldPoly(s.m, s.k1, s.k2, s.k3);
    const Num fn = NumOf(f);
    for (int iter = 0; iter < 3; ++iter) {
      Poly a = RandomPoly(g, static_cast<int>(s.m));
      // Zero has no inverse, so it is replaced by 1. Any other residue has one, since the standard
      // polynomials are irreducible.
      if (a.empty()) a = {1};
      Num inv(test::kNumRoom, 0);
      ASSERT_EQ(0, DSTU4145PolyInvertMod(NumOf(a).data(), fn.data(), inv.data()));
      // Multiplies back with the model instead of comparing with a second inversion routine; a
      // product of 1 proves the inverse.
      ASSERT_EQ(Show(Poly{1}), Show(Mod(Mul(a, ModelOf(inv.data())), f))) << s.m;
    }
  }
}

// The return codes: 0 for an inverse found, 1 for operands with a common factor, 2 for a zero
// operand or modulus. With a zero operand the output becomes zero, whereas with a common factor it
// keeps its old contents.
TEST(Gf2Poly, InverseEdges) {
  const Num f = NumOf(FieldPoly(163, 7, 6, 3));
  Num out(test::kNumRoom, 0xEE);
  EXPECT_EQ(0, DSTU4145PolyInvertMod(test::NumOfWord(1).data(), f.data(), out.data()));
  EXPECT_EQ(Show(Poly{1}), Show(ModelOf(out.data())));
  EXPECT_EQ(2, DSTU4145PolyInvertMod(test::NumOfWord(0).data(), f.data(), out.data()));
  EXPECT_EQ(Show(Poly{}), Show(ModelOf(out.data())));
  Num empty(test::kNumRoom, 0);  // k = 0 counts as zero
  EXPECT_EQ(2, DSTU4145PolyInvertMod(test::NumOfWord(3).data(), empty.data(), out.data()));
  // x^2 + 1 = (x + 1)^2 shares the factor x + 1 with x^3 + 1: no inverse, out not written.
  Num untouched(test::kNumRoom, 0xAB);
  EXPECT_EQ(1, DSTU4145PolyInvertMod(test::NumOfWord(5).data(), test::NumOfWord(9).data(),
                                     untouched.data()));
  EXPECT_EQ(Num(test::kNumRoom, 0xAB), untouched);
}

TEST(Gf2Poly, PowerShortCutsAndFactorExponents) {
  const Poly f = FieldPoly(233, 9, 4, 1);
  const Num fn = NumOf(f);
  std::mt19937_64 g(24);
  const Poly b = RandomPoly(g, 233);
  Num out(test::kNumRoom, 0);
  DSTU4145PolyPowMod(NumOf(b).data(), test::NumOfWord(0).data(), fn.data(), out.data());
  EXPECT_EQ(Show(Poly{1}), HexOf(out));
  DSTU4145PolyPowMod(NumOf(b).data(), test::NumOfWord(1).data(), fn.data(), out.data());
  EXPECT_EQ(Show(b), HexOf(out));
  // x^((2^233 - 1) / p) for each prime factor p of 2^233 - 1.
  const DSTU4145MersenneRecord* rec = nullptr;
  for (const auto& r : DSTU4145MersenneFactors)
    if (r.m == 233) rec = &r;
  ASSERT_NE(nullptr, rec);
  Num order = test::PowerOfTwo(233);
  // Gives 2^233 - 1, the number of non-zero field elements, by subtracting in the buffer of the
  // power of two.
  DSTU4145BigSub(order.data(), test::NumOfWord(1).data(), order.data());
  for (uint32_t j = 0; j < rec->count; ++j) {
    Num e(test::kNumRoom, 0), rem(test::kNumRoom, 0);
    DSTU4145BigDivMod(order.data(), rec->factors[j], e.data(), rem.data());
    // The word 2 is the polynomial x. These are the powers that decide whether x generates the
    // whole group: it does exactly when none of them is 1.
    DSTU4145PolyPowMod(test::NumOfWord(2).data(), e.data(), fn.data(), out.data());
    EXPECT_EQ(Show(PowMod(Poly{2}, e, f)), Show(ModelOf(out.data())));
  }
}

// For small degrees the library's test must agree with the order of x found by brute force.
TEST(Gf2Poly, PrimitivityMatchesBruteForceForSmallDegrees) {
  for (uint32_t m = 2; m <= 12; ++m) {
    int primitive = 0;
    for (uint32_t low = 1; low < (1u << m); low += 2) {  // constant term set
      const uint32_t f = (1u << m) | low;
      // Steps through the powers of x, shifting left and XORing f in when bit m appears. For m = 2
      // and f = 7 the values go 2, 3, 1, so the order is 3 = 2^2 - 1 and f is primitive. For f = 5
      // they go 2, 1, so the order is 2 and it is not.
      uint32_t x = 2, order = 1;
      while (x != 1 && order <= (1u << m)) {
        x <<= 1;
        if (x & (1u << m)) x ^= f;
        ++order;
      }
      const int want = (x == 1 && order == (1u << m) - 1) ? 1 : 0;
      primitive += want;
      ASSERT_EQ(want, DSTU4145IsPrimitivePolynomial(m, test::NumOfWord(f).data())) << m << " " << f;
    }
    // Guards against agreement on nothing: if both sides rejected every polynomial of a degree,
    // the comparisons above would still pass.
    EXPECT_GT(primitive, 0);
  }
  EXPECT_EQ(0, DSTU4145IsPrimitivePolynomial(4, test::NumOfWord(0x1E).data()));  // no constant term
  // A degree without a factor record.
  EXPECT_EQ(0, DSTU4145IsPrimitivePolynomial(17, test::NumOfWord((1u << 17) | 9).data()));
}

class StandardRows : public ::testing::TestWithParam<DSTU4145StandardPolynomial> {};

TEST_P(StandardRows, AcceptedAndPrimitive) {
  const DSTU4145StandardPolynomial s = GetParam();
  EXPECT_EQ(1, DSTU4145CheckFieldPolynomial(s.m, s.k1, s.k2, s.k3));
  EXPECT_EQ(1, DSTU4145IsPolynomPermissible(s.m, s.k1, s.k2, s.k3));
  Num f(test::kNumRoom, 0);
  DSTU4145MakeFieldPolynomial(f.data(), s.m, s.k1, s.k2, s.k3);
  // Calls the primitivity test directly, so a row is shown to be primitive whether or not the
  // admissibility check ran that test for it.
  EXPECT_EQ(1, DSTU4145IsPrimitivePolynomial(s.m, f.data()));
}
// Each instance is named by its degree. Test names within a suite must be unique, so two rows with
// the same degree would clash.
INSTANTIATE_TEST_SUITE_P(Table, StandardRows, ::testing::ValuesIn(DSTU4145StandardPolynomials),
                         [](const auto& info) { return std::to_string(info.param.m); });

// One set of parameters with the expected answer; the reason is printed in the failure trace, as
// the bare exponents say little.
struct Case {
  uint32_t m, k1, k2, k3;
  int32_t want;
  const char* why;
};

// One case per rule that refuses or accepts without a primitivity test.
const Case kCases[] = {
    {571, 10, 5, 2, 1, "the degree 571 pentanomial"},
    {571, 10, 5, 1, 0, "571 with other exponents"},
    {571, 2, 5, 10, 0, "571 exponents in another order"},
    {162, 7, 6, 3, 0, "degree below 163"},
    {572, 10, 5, 2, 0, "degree above 571"},
    {0xFFFFFFFFu, 7, 6, 3, 0, "huge degree"},
    {164, 7, 6, 3, 0, "degree not listed"},
    {163, 0, 6, 3, 0, "k1 zero"},
    {163, 7, 6, 0, 0, "k3 zero, k2 not"},
    {163, 7, 0, 3, 0, "k2 zero, k3 not"},
    {163, 7, 7, 3, 0, "k1 = k2"},
    {163, 7, 3, 7, 0, "k1 = k3"},
    {163, 7, 3, 3, 0, "k2 = k3"},
    {163, 163, 6, 3, 0, "k1 = m"},
    {163, 7, 200, 3, 0, "k2 above m"},
    {163, 7, 6, 0xFFFFFFFFu, 0, "k3 huge"},
    {167, 0, 0, 0, 0, "trinomial with k1 zero"},
};

TEST(Gf2Poly, AdmissibilityRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.why) + ": " + std::to_string(c.m) + "," + std::to_string(c.k1) +
                 "," + std::to_string(c.k2) + "," + std::to_string(c.k3));
    EXPECT_EQ(c.want, DSTU4145IsPolynomPermissible(c.m, c.k1, c.k2, c.k3));
  }
}

// Non-standard polynomials of listed degrees: primitive ones (reordered exponents, reciprocals)
// pass, reducible ones and irreducible ones where x has a smaller order do not.
class NonStandardPolynomials : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(NonStandardPolynomials, PrimitivityDecides) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const uint32_t m = v.u32("m"), k1 = v.u32("k1"), k2 = v.u32("k2"), k3 = v.u32("k3");
  const int32_t want = static_cast<int32_t>(v.u32("permissible"));
  // These polynomials are not in the standard table, so the admissibility answer has to equal the
  // primitivity answer, and one value from the data file serves for both checks.
  EXPECT_EQ(want, DSTU4145IsPolynomPermissible(m, k1, k2, k3));
  Num f(test::kNumRoom, 0);
  DSTU4145MakeFieldPolynomial(f.data(), m, k1, k2, k3);
  EXPECT_EQ(want, DSTU4145IsPrimitivePolynomial(m, f.data()));
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, NonStandardPolynomials,
                         ::testing::ValuesIn(test::LoadKat("dstu4145_polynomials.txt", "name", "poly_")),
                         test::KatName());

TEST(Gf2Poly, MakeFieldPolynomial) {
  Num f(test::kNumRoom, 0xEE);
  DSTU4145MakeFieldPolynomial(f.data(), 163, 7, 6, 3);
  // C9 is x^7 + x^6 + x^3 + 1, and the leading 8 with 40 digits after it is x^163, as 163 = 4 * 40
  // + 3.
  EXPECT_EQ(HexOf(test::NumOfHex("800000000000000000000000000000000000000C9")), HexOf(f));
  DSTU4145MakeFieldPolynomial(f.data(), 167, 6, 0, 0);
  // With k2 = k3 = 0 the result is a trinomial: 41 is x^6 + 1 and the top digit stands for x^167.
  // The buffer still holds the first polynomial, so its old terms have to be cleared.
  EXPECT_EQ(HexOf(test::NumOfHex("800000000000000000000000000000000000000041")), HexOf(f));
}

// The factor table equals the data file record by record, and every product is 2^m - 1.
TEST(Gf2Poly, MersenneFactorTable) {
  const auto blocks = test::LoadKat("dstu4145_mersenne_factors.txt", "m");
  // Records and file blocks are paired by index below, so the counts must agree before any block
  // is read.
  ASSERT_EQ(static_cast<size_t>(kNumMersenneRecords), blocks.size());
  for (int i = 0; i < kNumMersenneRecords; ++i) {
    const DSTU4145MersenneRecord& rec = DSTU4145MersenneFactors[i];
    const test::KatBlock& v = blocks[i];
    SCOPED_TRACE(v.where());
    // The table starts with degrees 1 to 16 and goes on with the standard polynomials' degrees in
    // that table's order. Adding or moving a row there means doing the same here.
    const uint32_t want_m = i < 16 ? static_cast<uint32_t>(i + 1) : DSTU4145StandardPolynomials[i - 16].m;
    ASSERT_EQ(want_m, rec.m);
    ASSERT_EQ(v.u32("m"), rec.m);
    ASSERT_EQ(v.u32("count"), rec.count);
    ASSERT_LE(rec.count, 10u);
    std::vector<std::string> decimal;
    const std::string list = v.text("factors");
    for (size_t start = 0;;) {
      const size_t comma = list.find(',', start);
      // For the last factor comma is npos, and the huge length that results is cut by substr to
      // the end of the string.
      decimal.push_back(list.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    ASSERT_EQ(rec.count, decimal.size());
    Num product = test::NumOfWord(1);
    for (uint32_t j = 0; j < 10; ++j) {
      if (j >= rec.count) {
        // Slots beyond count must be all zero, the count word included.
        for (uint32_t w : rec.factors[j]) ASSERT_EQ(0u, w);
        continue;
      }
      const uint32_t* factor = rec.factors[j];
      // Checks the stored form: 1 to 19 words with a non-zero top word, which makes each factor
      // usable directly as a library number.
      ASSERT_TRUE(factor[0] >= 1 && factor[0] <= 19 && factor[factor[0]] != 0);
      ASSERT_EQ(HexOf(test::NumOfDecimal(decimal[j])), HexOf(factor));
      if (j > 0) {
        // Factors stand in ascending order. Equal neighbours are allowed because a prime can
        // divide 2^m - 1 more than once, as in 2^6 - 1 = 63 = 3 * 3 * 7.
        ASSERT_LE(kelm::dstu4145::big_compare(rec.factors[j - 1], factor), 0);
      }
      Num next(test::kNumRoom, 0);
      // The product goes into a fresh number and is then copied back, so the multiplication does
      // not write over its own operand.
      DSTU4145BigMul(product.data(), factor, next.data());
      product = next;
    }
    Num want = test::PowerOfTwo(rec.m);
    DSTU4145BigSub(want.data(), test::NumOfWord(1).data(), want.data());
    EXPECT_EQ(HexOf(want), HexOf(product));
    v.expect_all_used();
  }
}

}  // namespace
