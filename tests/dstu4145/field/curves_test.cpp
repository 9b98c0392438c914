// End-to-end facts of the standard curves in both bases: the field polynomial, the base point on
// y^2 + xy = x^3 + A x^2 + B, its recovery from x by the quadratic solver (and the half-trace in
// polynomial basis), the compression bit Tr(y/x), and Tr(A) matching the cofactor.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "common/kat.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"
#include "model.h"

namespace {

using namespace kelm::dstu4145;
using Words = std::vector<uint32_t>;

// Addition in GF(2^m) is XOR in either basis, so both suites use this. It reads 20 words of each
// operand, and a shorter vector would be read past its end.
Words Xor(const Words& a, const Words& b) {
  Words r(20);
  for (int i = 0; i < 20; ++i) r[i] = a[i] ^ b[i];
  return r;
}

class PbCurve : public testing::TestWithParam<test::KatBlock> {};

TEST_P(PbCurve, BasePointAndTraces) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  std::vector<uint32_t> k;
  std::stringstream ss(v.text("poly_exponents"));
  for (std::string item; std::getline(ss, item, ',');) k.push_back(std::stoul(item));
  // The set-up takes three exponents, so a shorter list is padded with zeros: "12" alone becomes
  // 12, 0, 0.
  k.resize(3, 0);
  const uint32_t m = v.u32("m");
  DSTU4145PBField f{};
  ASSERT_EQ(1u, DSTU4145PBFieldInit(&f, m, k[0], k[1], k[2]));
  EXPECT_EQ(model::WordsFromHex(v.text("poly")), Words(f.f, f.f + 20));

  const Words A = model::WordsFromHex(v.text("A")), B = model::WordsFromHex(v.text("B"));
  const Words x = model::WordsFromHex(v.text("Px")), y = model::WordsFromHex(v.text("Py"));
  const PbMul mul = pb_mul_for_this_cpu();
  auto Mul = [&](const Words& a, const Words& b) {
    Words r(20);
    mul(r.data(), a.data(), b.data(), f);
    return r;
  };
  // The order of a curve of this form is divisible by 4 exactly when Tr(A) = 0, so cofactor 2 goes
  // with trace 1 and cofactor 4 with trace 0.
  EXPECT_EQ(v.u32("cofactor") == 2 ? 1u : 0u, DSTU4145PBTrace(A.data(), f));

  const Words x2 = Mul(x, x);
  const Words rhs = Xor(Xor(Mul(x2, x), Mul(A, x2)), B);
  EXPECT_EQ(rhs, Xor(Mul(y, y), Mul(x, y)));  // the base point is on the curve

  Words z(20);
  // The equation is z^2 + x z = rhs. Its two roots sum to x, so they are y and y + x, and the
  // solver may return either.
  ASSERT_EQ(2u, DSTU4145PBSolveQuad(rhs.data(), x.data(), f, z.data()));
  EXPECT_TRUE(z == y || z == Xor(y, x));

  // With y = x t: t^2 + t = x + A + B / x^2, of trace 0, solved by the half-trace.
  Words inv(20), w(20), t(20);
  DSTU4145PBInvert(x2.data(), f, inv.data());
  w = Xor(Xor(x, A), Mul(B, inv));
  EXPECT_EQ(0u, DSTU4145PBTrace(w.data(), f));
  // The half-trace gives a root only for an argument of trace 0, which the check above
  // establishes. Both t and t + 1 are roots, hence x t is y or y + x.
  DSTU4145PBHalfTrace(w.data(), f, t.data());
  const Words xt = Mul(x, t);
  EXPECT_TRUE(xt == y || xt == Xor(y, x));

  // Compression: x with bit 0 replaced by Tr(y / x).
  DSTU4145PBInvert(x.data(), f, inv.data());
  // The other point with this x has y + x, whose quotient is y / x + 1. As Tr(1) = 1 for odd m,
  // the bit differs between the two points and tells them apart.
  const uint32_t bit = DSTU4145PBTrace(Mul(y, inv).data(), f);
  Words compressed = x;
  compressed[0] = (compressed[0] & ~1u) | bit;
  EXPECT_EQ(model::WordsFromHex(v.text("P_compressed")), compressed);
  EXPECT_EQ(0u, DSTU4145IsZero(B.data(), 20));
  EXPECT_EQ(v.u32("n_bits"), DSTU4145BitLength(model::WordsFromHex(v.text("n")).data(), 20));
  EXPECT_EQ("polynomial", v.text("basis"));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, PbCurve,
                         testing::ValuesIn(test::LoadKat("dstu4145_curves.txt", "name", "PB_")),
                         test::KatName());

class NbCurve : public testing::TestWithParam<test::KatBlock> {};

TEST_P(NbCurve, BasePointAndTraces) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const uint32_t m = v.u32("m");
  auto field = std::make_unique<DSTU4145NBField>();
  auto work = std::make_unique<DSTU4145NBWork>();
  ASSERT_EQ(1u, DSTU4145NBFieldInit(m, field.get()));
  auto Mul = [&](const Words& a, const Words& b) {
    Words r(20);
    DSTU4145NBMul(*field, work.get(), a.data(), b.data(), r.data());
    return r;
  };
  Words A(20, 0);
  // One has all m coordinates set in a normal basis. Parsing "1" as hex would set coordinate 0
  // alone, which is a different element. Any other text leaves A zero.
  if (v.text("A") == "1") DSTU4145NBSetOne(A.data(), m);  // 1 names the element one
  const Words B = model::WordsFromHex(v.text("B"));
  const Words x = model::WordsFromHex(v.text("Px")), y = model::WordsFromHex(v.text("Py"));
  EXPECT_EQ(v.u32("cofactor") == 2 ? 1u : 0u, DSTU4145NBTrace(A.data(), m));

  const Words x2 = Mul(x, x);
  Words sq(20);
  // Squaring takes no field record or working memory, so it is compared with the general product
  // before x2 is relied on.
  DSTU4145NBSquare(x.data(), sq.data(), m);
  EXPECT_EQ(x2, sq);
  const Words rhs = Xor(Xor(Mul(x2, x), Mul(A, x2)), B);
  EXPECT_EQ(rhs, Xor(Mul(y, y), Mul(x, y)));

  Words z(20);
  ASSERT_EQ(2, DSTU4145NBSolveQuad(*field, work.get(), rhs.data(), x.data(), z.data(), m));
  EXPECT_TRUE(z == y || z == Xor(y, x));

  Words inv(20);
  DSTU4145NBInvert(*field, work.get(), x.data(), inv.data());
  const uint32_t bit = DSTU4145NBTrace(Mul(y, inv).data(), m);
  Words compressed = x;
  // The trace bit replaces coordinate m - 1, the coefficient of beta itself, not bit 0 as in
  // polynomial basis. For m = 173 that is word 172 / 32 = 5, bit 172 % 32 = 12.
  compressed[(m - 1) / 32] = (compressed[(m - 1) / 32] & ~(1u << ((m - 1) % 32))) |
                             (bit << ((m - 1) % 32));
  EXPECT_EQ(model::WordsFromHex(v.text("P_compressed")), compressed);
  EXPECT_EQ(v.u32("n_bits"), DSTU4145BitLength(model::WordsFromHex(v.text("n")).data(), 20));
  // Searching backwards from position 0 can match only at the start, so 0 means that the text has
  // this prefix.
  EXPECT_EQ(0u, v.text("basis").rfind("normal (type II optimal normal basis", 0));
  EXPECT_EQ("bit i is the coefficient of beta^(2^(m-1-i))", v.text("coordinate_order"));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, NbCurve,
                         testing::ValuesIn(test::LoadKat("dstu4145_curves.txt", "name", "NB_")),
                         test::KatName());

}  // namespace
