// Polynomial-basis field arithmetic against the bit-vector model, on every standard polynomial,
// on reciprocal polynomials whose exponents exceed 31 and on exponents given out of order; the
// carry-less paths against the portable ones; field set-up and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "core/cpu.h"
#include "dstu4145/field/pb_field.h"
#include "model.h"

namespace {

using namespace kelm::dstu4145;
using model::Bits;
using Words = std::vector<uint32_t>;

// The polynomial x^m + x^k1 + x^k2 + x^k3 + 1, or the trinomial x^m + x^k1 + 1 when k2 and k3 are
// both 0.
struct Poly {
  uint32_t m, k1, k2, k3;
};

// The 11 standard polynomials, then reciprocals (x^m f(1/x)) with exponents above 31, the
// m = 163 pentanomial with its exponents in another order, and irreducible polynomials with
// exponents from 32 to 63 (found by a Ben-Or irreducibility test over GF(2) in a few lines of
// Python), which the 64-bit folds of the fast paths take and the 32-bit folds do not.
const Poly kPolys[] = {
    {163, 7, 6, 3},       {167, 6, 0, 0},       {173, 10, 2, 1},     {179, 4, 2, 1},
    {191, 9, 0, 0},       {233, 9, 4, 1},       {257, 12, 0, 0},     {307, 8, 4, 2},
    {367, 21, 0, 0},      {431, 5, 3, 1},       {571, 10, 5, 2},     {167, 161, 0, 0},
    {191, 182, 0, 0},     {257, 245, 0, 0},     {367, 346, 0, 0},    {163, 160, 157, 156},
    {233, 232, 229, 224}, {431, 430, 428, 426}, {571, 569, 566, 561}, {163, 3, 6, 7},
    {167, 35, 0, 0},      {257, 41, 0, 0},      {163, 63, 62, 2},    {257, 63, 47, 5},
    {367, 63, 44, 2},     {431, 63, 39, 3},     {571, 63, 58, 2},
};

// Test names must be unique and may hold only letters, digits and underscores. All three exponents
// go in, so {163, 7, 6, 3} and {163, 3, 6, 7} become m163_7_6_3 and m163_3_6_7.
std::string PolyName(const testing::TestParamInfo<Poly>& info) {
  const Poly& p = info.param;
  std::ostringstream name;
  name << "m" << p.m << "_" << p.k1 << "_" << p.k2 << "_" << p.k3;
  return name.str();
}

class PbField : public testing::TestWithParam<Poly> {
 protected:
  void SetUp() override {
    const Poly& p = GetParam();
    ASSERT_EQ(1u, DSTU4145PBFieldInit(&f_, p.m, p.k1, p.k2, p.k3));
    md_.m = p.m;
    // The model takes the exponents below m as a list, with 0 for the constant term; a trinomial
    // adds only k1, since its zero k2 and k3 would repeat that term.
    md_.exps = {0, p.k1};
    if (p.k2 != 0) {
      md_.exps.push_back(p.k2);
      md_.exps.push_back(p.k3);
    }
    rng_.seed(p.m * 1000003u + p.k1 * 101u + p.k2);
  }
  // Reads just the low m bits, so the tests look at the words from f_.w up separately.
  Bits B(const uint32_t* w) const { return model::FromWords(w, f_.m); }
  Bits B(const Words& w) const { return B(w.data()); }
  Words W(const Bits& b) const { return model::ToWords(b); }
  Bits Rand() { return model::Random(rng_, f_.m); }
  Bits Mono(unsigned i) const {
    Bits b(f_.m, 0);
    b[i] = 1;
    return b;
  }
  // 0, 1, x, x + 1, x^(m-1), all ones.
  std::vector<Bits> Edges() const {
    Bits x1 = Mono(1);
    x1[0] = 1;
    // Zero has to stay at index 0: the inversion tests start at index 1 to leave it out.
    return {Bits(f_.m, 0), Mono(0), Mono(1), x1, Mono(f_.m - 1), Bits(f_.m, 1)};
  }
  std::vector<Bits> Operands(int random_count) {
    auto v = Edges();
    for (int i = 0; i < random_count; ++i) v.push_back(Rand());
    return v;
  }
  // The unreduced product as bits 0..64w-1.
  Bits Raw(const Bits& a, const Bits& b) const {
    // A product has degree at most 2m - 2, which fits because m <= 32w: for m = 163 and w = 6 the
    // top bit is 324 of 384.
    Bits t(64 * f_.w, 0);
    for (unsigned i = 0; i < f_.m; ++i)
      if (a[i])
        for (unsigned j = 0; j < f_.m; ++j) t[i + j] ^= b[j];
    return t;
  }

  DSTU4145PBField f_{};
  model::PB md_;
  std::mt19937_64 rng_;
};

TEST_P(PbField, UnreducedProductsAndSquaresMatchModel) {
  const auto ops = Operands(12);
  for (size_t i = 0; i < ops.size(); ++i) {
    const Bits& a = ops[i];
    // There are 18 operands and 7 has no common factor with 18, so each one serves exactly once as
    // b; i = 0 pairs zero with ops[3], which is x + 1.
    const Bits& b = ops[(i * 7 + 3) % ops.size()];
    const Words wa = W(a), wb = W(b);
    uint32_t out[40];
    DSTU4145PBMulUnreduced(wa.data(), wb.data(), out, f_.w);
    EXPECT_EQ(Raw(a, b), model::FromWords(out, 64 * f_.w)) << "product " << i;
    // out was not initialised, so the product routine itself has to clear the words past the 2w it
    // computes, up to the full 40.
    for (unsigned k = 2 * f_.w; k < 40; ++k) EXPECT_EQ(0u, out[k]);
    DSTU4145PBSquareUnreduced(wa.data(), out, f_.w);
    EXPECT_EQ(Raw(a, a), model::FromWords(out, 64 * f_.w)) << "square " << i;
    DSTU4145MulTable table;
    // The table is built from b and a is then read against it, so the arguments swap places
    // compared with the direct product.
    DSTU4145PBBuildMulTable(wb.data(), &table, f_.w);
    DSTU4145PBMulByTable(table, wa.data(), out, f_.w);
    EXPECT_EQ(Raw(a, b), model::FromWords(out, 64 * f_.w)) << "by table " << i;
  }
}

TEST_P(PbField, MulTableEntriesAreSmallMultiples) {
  const Bits b = Rand();
  DSTU4145MulTable table;
  // The filler makes an entry word that the builder leaves unwritten fail the bit comparison
  // below.
  std::memset(&table, 0xA5, sizeof table);
  DSTU4145PBBuildMulTable(W(b).data(), &table, f_.w);
  for (unsigned k = 0; k < 16; ++k) {
    Bits kb(f_.m, 0);
    // The bits of k are the coefficients of a polynomial of degree at most 3: k = 6 stands for x^2
    // + x, so entry 6 must be (x^2 + x) b, unreduced.
    for (unsigned j = 0; j < 4; ++j) kb[j] = (k >> j) & 1;
    const Bits expect = Raw(kb, b);
    const Bits got = model::FromWords(table.entry[k], 640);
    // An entry is 20 words, or 640 bits. For m = 163 the expected product has only 384 bits, and
    // the rest of the entry must be zero.
    for (unsigned i = 0; i < 640; ++i)
      ASSERT_EQ(i < expect.size() ? expect[i] : 0, got[i]) << "entry " << k << " bit " << i;
  }
}

TEST_P(PbField, FieldProductsMatchModel) {
  const auto ops = Operands(20);
  for (size_t i = 0; i < ops.size(); ++i) {
    // j = i sends the same value through the general product as both factors; the other j mixes
    // edge values with random ones.
    for (size_t j : {i, (i * 5 + 1) % ops.size()}) {
      const Bits& a = ops[i];
      const Bits& b = ops[j];
      Words r(20), wa = W(a), wb = W(b);
      pb_mul_portable(r.data(), wa.data(), wb.data(), f_);
      EXPECT_EQ(md_.Mul(a, b), B(r)) << i << "," << j;
      for (unsigned k = f_.w; k < 20; ++k) EXPECT_EQ(0u, r[k]);
      pb_mul_for_this_cpu()(r.data(), wa.data(), wb.data(), f_);
      EXPECT_EQ(md_.Mul(a, b), B(r)) << i << "," << j;
      pb_sqr_portable(r.data(), wa.data(), f_);
      EXPECT_EQ(md_.Sqr(a), B(r)) << i;
      // Comes last in the round because it overwrites wa, which the calls above still read; wa is
      // built afresh for the next j.
      pb_sqr_for_this_cpu()(wa.data(), wa.data(), f_);  // in place
      EXPECT_EQ(md_.Sqr(a), B(wa)) << i;
    }
  }
}

TEST_P(PbField, FastPathsMatchPortable) {
#if KELM_HAVE_CLMUL
  if (!pb_fast_available()) GTEST_SKIP() << "no PCLMULQDQ or SSSE3, or KELM_CPU=portable";
  const auto ops = Operands(200);
  for (size_t i = 0; i < ops.size(); ++i) {
    // With 206 operands and a step of 13, which shares no factor with 206, each operand is used
    // once as b.
    const Words a = W(ops[i]), b = W(ops[(i * 13 + 5) % ops.size()]);
    uint32_t p[40], c[40];
    // The comparison covers all 40 words, so the fast path must also write zeros past word 2w; a
    // word it skipped would still hold 0xEE.
    std::memset(c, 0xEE, sizeof c);
    DSTU4145PBMulUnreduced(a.data(), b.data(), p, f_.w);
    pb_mul_unreduced_clmul(a.data(), b.data(), c, f_.w);
    ASSERT_EQ(0, std::memcmp(p, c, sizeof p)) << "product " << i;
    std::memset(c, 0xEE, sizeof c);
    DSTU4145PBSquareUnreduced(a.data(), p, f_.w);
    pb_square_unreduced_spread(a.data(), c, f_.w);
    ASSERT_EQ(0, std::memcmp(p, c, sizeof p)) << "square " << i;
    uint32_t r1[20], r2[20];
    pb_mul_portable(r1, a.data(), b.data(), f_);
    pb_mul_clmul(r2, a.data(), b.data(), f_);
    ASSERT_EQ(0, std::memcmp(r1, r2, sizeof r1)) << "field product " << i;
    // The output is the first factor here, so the routine must not store result words before it
    // has finished reading that factor.
    Words in_place = a;
    pb_mul_clmul(in_place.data(), in_place.data(), b.data(), f_);
    ASSERT_EQ(0, std::memcmp(r1, in_place.data(), sizeof r1)) << "field product in place " << i;
    pb_sqr_portable(r1, a.data(), f_);
    pb_sqr_spread(r2, a.data(), f_);
    ASSERT_EQ(0, std::memcmp(r1, r2, sizeof r1)) << "field square " << i;
    in_place = a;
    pb_sqr_spread(in_place.data(), in_place.data(), f_);
    ASSERT_EQ(0, std::memcmp(r1, in_place.data(), sizeof r1)) << "field square in place " << i;
  }
#else
  GTEST_SKIP() << "fast paths not built";
#endif
}

// The fast unreduced product and square at every word count, against the comb and the table
// square; and words past the count (zero in an element) make no difference to the fast ones.
TEST(PbFieldFast, UnreducedAtEveryWordCountMatchesPortable) {
#if KELM_HAVE_CLMUL
  if (!pb_fast_available()) GTEST_SKIP() << "no PCLMULQDQ or SSSE3, or KELM_CPU=portable";
  std::mt19937 rng(20261231);
  // The routines take a word count rather than a field, so odd and even counts are tried up to 18,
  // the count for m = 571.
  for (uint32_t n = 1; n <= 18; ++n) {
    for (int trial = 0; trial < 40; ++trial) {
      uint32_t a[20] = {}, b[20] = {};
      for (uint32_t i = 0; i < n; ++i) a[i] = rng(), b[i] = rng();
      // Must come before the next line: with n = 1 it clears the only word, and setting bit 1
      // afterwards leaves a = 2 rather than zero.
      if (trial == 0) a[n - 1] = 0;  // a shorter operand
      a[0] |= 2;                     // never the copying short cut of the comb
      uint32_t p[40], c[40];
      std::memset(c, 0xEE, sizeof c);
      DSTU4145PBMulUnreduced(a, b, p, n);
      pb_mul_unreduced_clmul(a, b, c, n);
      ASSERT_EQ(0, std::memcmp(p, c, sizeof p)) << "product, n = " << n << ", trial " << trial;
      std::memset(c, 0xEE, sizeof c);
      DSTU4145PBSquareUnreduced(a, p, n);
      pb_square_unreduced_spread(a, c, n);
      ASSERT_EQ(0, std::memcmp(p, c, sizeof p)) << "square, n = " << n << ", trial " << trial;
      // p holds the square by now, so the product for the true operands is computed again into its
      // own buffer before the words past n are spoiled.
      uint32_t product[40];
      pb_mul_unreduced_clmul(a, b, product, n);
      for (uint32_t i = n; i < 20; ++i) a[i] = 0xA5A5A5A5u, b[i] = 0x5A5A5A5Au;
      pb_mul_unreduced_clmul(a, b, c, n);
      ASSERT_EQ(0, std::memcmp(product, c, sizeof c)) << "words past n, n = " << n;
      pb_square_unreduced_spread(a, c, n);
      // p still holds the portable square of the unspoiled a, so it serves as the reference here.
      ASSERT_EQ(0, std::memcmp(p, c, sizeof c)) << "words past n, n = " << n;
    }
  }
#else
  GTEST_SKIP() << "fast paths not built";
#endif
}

TEST_P(PbField, ReductionWorstCasesMatchModel) {
  const unsigned n = 2 * f_.w;
  std::vector<Words> cases;
  cases.push_back(Words(40, 0));
  Words ones(40, 0);
  for (unsigned i = 0; i < n; ++i) ones[i] = ~0u;  // every bit the reduction reads
  cases.push_back(ones);
  Words top(40, 0);
  top[n - 1] = 0x80000000u;  // the highest bit it reads
  cases.push_back(top);
  Words deg(40, 0);
  // For m = 163 this is x^324, bit 4 of word 10, well below the top of the 12 words that the
  // reduction reads.
  deg[(2 * f_.m - 2) / 32] = 1u << ((2 * f_.m - 2) % 32);  // the highest bit of a product
  cases.push_back(deg);
  cases.push_back(model::ToWords(Raw(Bits(f_.m, 1), Bits(f_.m, 1)), 40));
  // f has degree exactly m, so it is the smallest input whose reduction is zero: folding its top
  // bit must cancel all its lower terms.
  Words fw(f_.f, f_.f + 20);
  fw.resize(40, 0);
  cases.push_back(fw);  // f itself reduces to 0
  Words low(40, 0);
  for (unsigned i = 0; i + 1 < f_.w; ++i) low[i] = 0x9E3779B9u * (i + 1);  // below word w-1
  cases.push_back(low);
  Words partial = low;
  partial[f_.w - 1] = ~0u;  // only word w-1 holds bits at m and above
  // For m = 163, bits 0 to 2 of word 5 belong to the result and bits 3 to 31 have to be folded,
  // although the words above are all zero.
  cases.push_back(partial);
  for (int r = 0; r < 10; ++r) {
    Words t(40, 0);
    for (unsigned i = 0; i < n; ++i) t[i] = static_cast<uint32_t>(rng_());
    cases.push_back(t);
  }
  for (size_t c = 0; c < cases.size(); ++c) {
    Words t = cases[c];
    t.resize(40, 0);
    // The model sees only the first 32n bits, so a reduction that read further would disagree with
    // it.
    for (unsigned i = n; i < 40; ++i) t[i] = 0xDEADBEEFu;  // never read
    // Kept to show that none of the reductions writes to its input, which is passed on from one to
    // the next.
    const Words saved = t;
    const Bits expect = md_.Reduce(model::FromWords(t.data(), 32 * n));
    Words r(20, 0x55555555u);
    pb_reduce(t.data(), f_, r.data());
    EXPECT_EQ(expect, B(r)) << "case " << c;
    for (unsigned k = f_.w; k < 20; ++k) EXPECT_EQ(0u, r[k]);
    Words g(20, 0x55555555u);
    pb_reduce_general(t.data(), f_, g.data());
    EXPECT_EQ(r, g) << "general fold, case " << c;
    // The 32-bit folds (which hand exponents above 31 over to the general fold).
    Words p(20, 0x55555555u);
    // The 32-bit folds come in two forms, and k2 = 0 is what marks a trinomial.
    if (f_.k2 != 0)
      DSTU4145PBReducePentanomial(t.data(), f_, p.data());
    else
      DSTU4145PBReduceTrinomial(t.data(), f_, p.data());
    EXPECT_EQ(r, p) << "32-bit fold, case " << c;
    EXPECT_EQ(saved, t);
  }
  if (f_.k1 <= 31 && f_.k2 <= 31 && f_.k3 <= 31) {
    // Shortened in a copy for the comparison with the 20-word result: low itself must keep its 40
    // words, because the reduction reads 2w of them, 36 for m = 571.
    const Words lw = [&] {
      Words x = low;
      x.resize(20);
      return x;
    }();
    Words r(20);
    pb_reduce(low.data(), f_, r.data());
    EXPECT_EQ(lw, r);  // a value below word w-1 is only copied
  }
}

TEST_P(PbField, Inversion) {
  Words out(20, 7);
  const Words zero(20, 0);
  // Zero has no inverse; by convention the routine writes zero, and the 7s in out show that it
  // does write.
  DSTU4145PBInvert(zero.data(), f_, out.data());
  EXPECT_EQ(zero, out);
  auto ops = Operands(8);
  for (size_t i = 1; i < ops.size(); ++i) {  // all but 0
    const Words a = W(ops[i]);
    DSTU4145PBInvert(a.data(), f_, out.data());
    // Checked by multiplying back in the model, so the test does not depend on how the inverse is
    // found.
    EXPECT_EQ(md_.One(), md_.Mul(ops[i], B(out))) << i;
    for (unsigned k = f_.w; k < 20; ++k) EXPECT_EQ(0u, out[k]);
  }
  const Words one = W(md_.One());
  DSTU4145PBInvert(one.data(), f_, out.data());
  EXPECT_EQ(one, out);
}

TEST_P(PbField, InverseCube) {
  Words zero(20, 0), one = W(md_.One()), out(20);
  DSTU4145PBInverseCube(zero.data(), f_, out.data());
  EXPECT_EQ(zero, out);
  DSTU4145PBInverseCube(one.data(), f_, out.data());
  EXPECT_EQ(one, out);
  auto ops = Operands(4);
  for (size_t i = 1; i < ops.size(); ++i) {
    Words a = W(ops[i]);
    // Taken from the model before the in-place call replaces a; the product of a^3 and the result
    // must be 1.
    const Bits a3 = md_.Mul(md_.Sqr(ops[i]), ops[i]);
    DSTU4145PBInverseCube(a.data(), f_, a.data());  // in place
    EXPECT_EQ(md_.One(), md_.Mul(a3, B(a))) << i;
  }
}

TEST_P(PbField, TraceHalfTraceSqrt) {
  const Words zero(20, 0), one = W(md_.One());
  EXPECT_EQ(0u, DSTU4145PBTrace(zero.data(), f_));
  // The trace of 1 is m mod 2, and each m in kPolys is odd.
  EXPECT_EQ(1u, DSTU4145PBTrace(one.data(), f_));
  auto ops = Operands(6);
  for (size_t i = 0; i < ops.size(); ++i) {
    const Bits& a = ops[i];
    Words wa = W(a), h(20), s(20);
    EXPECT_EQ(md_.Trace(a), DSTU4145PBTrace(wa.data(), f_)) << i;
    DSTU4145PBHalfTrace(wa.data(), f_, h.data());
    EXPECT_EQ(md_.HalfTrace(a), B(h)) << i;
    // For odd m the half-trace h satisfies h^2 + h = a + Tr(a), so it solves the equation h^2 + h
    // = a only when the trace is 0.
    if (md_.Trace(a) == 0) {
      EXPECT_EQ(a, model::Xor(md_.Sqr(B(h)), B(h))) << i;
    }
    DSTU4145PBSqrt(wa.data(), f_, s.data());
    // Squaring is one-to-one in a binary field, so the square root is unique and squaring it back
    // is a full check.
    EXPECT_EQ(a, md_.Sqr(B(s))) << i;
    DSTU4145PBSqrt(wa.data(), f_, wa.data());  // in place
    EXPECT_EQ(s, wa);
  }
}

TEST_P(PbField, SolveQuad) {
  const Words zero(20, 0);
  Words z(20, 9);
  // u = 0: one solution, the square root of v.
  const Bits v0 = Rand();
  // The return value is the number of roots of z^2 + u z = v. With u = 0 the equation is z^2 = v,
  // which has exactly one.
  EXPECT_EQ(1u, DSTU4145PBSolveQuad(W(v0).data(), zero.data(), f_, z.data()));
  EXPECT_EQ(v0, md_.Sqr(B(z)));
  // v = 0, u non-zero: two solutions, z = 0.
  EXPECT_EQ(2u, DSTU4145PBSolveQuad(zero.data(), W(Rand()).data(), f_, z.data()));
  EXPECT_EQ(zero, z);
  // v = t^2 + u t: solvable, z^2 + u z = v.
  for (int i = 0; i < 4; ++i) {
    const Bits u = Rand(), t = Rand();
    // Building v from a chosen t guarantees a solution. The two roots add up to u, so the other
    // one is t + u, and the routine may return either.
    const Bits v = model::Xor(md_.Sqr(t), md_.Mul(u, t));
    ASSERT_EQ(2u, DSTU4145PBSolveQuad(W(v).data(), W(u).data(), f_, z.data()));
    EXPECT_EQ(v, model::Xor(md_.Sqr(B(z)), md_.Mul(u, B(z))));
    EXPECT_TRUE(B(z) == t || B(z) == model::Xor(t, u));
  }
  // Tr(v / u^2) = 1: no solution, z = 0.
  int unsolvable = 0;
  // About half of the random pairs have no solution, so 64 tries are ample to meet two of them.
  for (int i = 0; i < 64 && unsolvable < 2; ++i) {
    const Bits u = Rand(), v = Rand();
    Words inv(20), zz(20, 3);
    DSTU4145PBInvert(W(md_.Sqr(u)).data(), f_, inv.data());
    // Putting z = u y' turns the equation into y'^2 + y' = v / u^2, which has roots exactly when
    // the trace of the right side is 0.
    const Bits y = md_.Mul(v, B(inv));
    // Confirms the inverse first, so that a wrong y is not taken for an error in the solver.
    ASSERT_EQ(v, md_.Mul(y, md_.Sqr(u)));
    const uint32_t count = DSTU4145PBSolveQuad(W(v).data(), W(u).data(), f_, zz.data());
    EXPECT_EQ(md_.Trace(y) == 1 ? 0u : 2u, count);
    if (count == 0) {
      EXPECT_EQ(zero, zz);
      ++unsolvable;
    }
  }
  EXPECT_EQ(2, unsolvable);
}

INSTANTIATE_TEST_SUITE_P(Polys, PbField, testing::ValuesIn(kPolys), PolyName);

TEST(PbFieldInit, Layout) {
  DSTU4145PBField f;
  std::memset(&f, 0xCC, sizeof f);
  ASSERT_EQ(1u, DSTU4145PBFieldInit(&f, 163, 7, 6, 3));
  EXPECT_EQ(163u, f.m);
  // 163 bits need 6 words, the last of which holds 163 - 160 = 3 bits; hence s = 3 and the low
  // mask 2^3 - 1 = 7.
  EXPECT_EQ(6u, f.w);
  EXPECT_EQ(3u, f.s);
  EXPECT_EQ(7u, f.low_mask);
  EXPECT_EQ(~7u, f.high_mask);
  EXPECT_EQ(326u, f.two_m);
  EXPECT_EQ(0xCCCCCCCCu, f.reserved);  // not written
  // The low byte 0xC9 is x^7 + x^6 + x^3 + 1, and the leading 8 is bit 163.
  const Words poly = model::WordsFromHex("800000000000000000000000000000000000000C9");
  EXPECT_EQ(poly, Words(f.f, f.f + 20));
  // 2^163 - 2, since a^(2^m - 1) = 1 for non-zero a makes a^(2^m - 2) the inverse.
  EXPECT_EQ(model::WordsFromHex("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE"),
            Words(f.exp_inverse, f.exp_inverse + 20));
  // 2^163 - 4, three less than the group order 2^163 - 1, so this power is a^-3.
  EXPECT_EQ(model::WordsFromHex("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC"),
            Words(f.exp_inverse_cube, f.exp_inverse_cube + 20));
  // 2^162: squaring a^(2^(m-1)) gives a^(2^m) = a, so this power is the square root.
  EXPECT_EQ(model::WordsFromHex("40000000000000000000000000000000000000000"),
            Words(f.exp_sqrt, f.exp_sqrt + 20));
  // Set up over the structure that held the 163-bit field, so terms left from the earlier
  // polynomial would show.
  ASSERT_EQ(1u, DSTU4145PBFieldInit(&f, 571, 10, 5, 2));
  Words f571(20, 0);
  f571[0] = 0x425;  // x^10 + x^5 + x^2 + 1
  f571[17] = 1u << 27;  // x^571
  EXPECT_EQ(f571, Words(f.f, f.f + 20));
  EXPECT_EQ(18u, f.w);
  EXPECT_EQ(27u, f.s);
}

TEST(PbFieldInit, RefusesUnsupportedFieldsAndWritesNothing) {
  // The cases cover m outside 163 to 571 or even, an exponent that is 0 or not below m, only one
  // of k2 and k3 given, and repeated exponents.
  const Poly bad[] = {
      {0, 7, 6, 3},     {161, 7, 0, 0},   {162, 7, 6, 3},   {164, 7, 6, 3},  {573, 10, 5, 2},
      {600, 10, 0, 0},  {0xFFFFFFFFu, 1, 0, 0}, {163, 0, 0, 0},   {163, 163, 0, 0},
      {163, 200, 0, 0}, {163, 7, 6, 0},   {163, 7, 0, 3},   {163, 7, 7, 3},  {163, 7, 6, 6},
      {163, 7, 6, 7},   {163, 7, 163, 3}, {163, 7, 6, 400}, {571, 0xFFFFFFFFu, 0, 0},
  };
  for (const Poly& p : bad) {
    DSTU4145PBField f;
    std::memset(&f, 0x3C, sizeof f);
    // A copy of the filled bytes; comparing the whole structure catches a field that was stored
    // before the refusal.
    const DSTU4145PBField before = f;
    EXPECT_EQ(0u, DSTU4145PBFieldInit(&f, p.m, p.k1, p.k2, p.k3)) << p.m << " " << p.k1;
    EXPECT_EQ(0, std::memcmp(&before, &f, sizeof f)) << p.m << " " << p.k1;
  }
}

TEST(PbFieldHelpers, BitLengthAndIsZero) {
  const uint32_t zero[3] = {0, 0, 0}, one[1] = {1}, top[2] = {0, 0x80000000u};
  EXPECT_EQ(0u, DSTU4145BitLength(zero, 3));
  EXPECT_EQ(1u, DSTU4145BitLength(one, 1));
  // The length is the position of the highest set bit counted from 1: bit 31 of word 1 gives 32 +
  // 32 = 64.
  EXPECT_EQ(64u, DSTU4145BitLength(top, 2));
  EXPECT_EQ(1u, DSTU4145IsZero(zero, 3));
  // Only the given number of words is looked at: zero words count as zero, and with one word the
  // set bit in word 1 goes unseen.
  EXPECT_EQ(1u, DSTU4145IsZero(top, 0));
  EXPECT_EQ(1u, DSTU4145IsZero(top, 1));
  EXPECT_EQ(0u, DSTU4145IsZero(top, 2));
}

TEST(PbFieldHelpers, SquareTable) {
  EXPECT_EQ(0u, DSTU4145SquareTable[0]);
  EXPECT_EQ(1u, DSTU4145SquareTable[1]);
  // The table spreads 16 bits apart, bit i moving to bit 2i, which squares a binary polynomial: 2
  // is x and gives x^2 = 4, and bit 15 goes to bit 30.
  EXPECT_EQ(4u, DSTU4145SquareTable[2]);
  EXPECT_EQ(0x55555555u, DSTU4145SquareTable[0xFFFF]);
  EXPECT_EQ(0x40000000u, DSTU4145SquareTable[0x8000]);
}

}  // namespace
