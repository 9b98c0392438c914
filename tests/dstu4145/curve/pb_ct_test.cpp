// The value-independent-time field operations give the bits of the ordinary field routines, in
// both their carry-less and portable forms, on every standard polynomial-basis field and on
// fields with large exponents.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dstu4145/field/pb_ct.h"
#include "standard_curves.h"

namespace {

using namespace kelm::dstu4145;
using test::Words;

struct FieldCase {
  std::string name;
  uint32_t m, k1, k2, k3;
  bool irreducible = true;  // a field: the inversion is compared only there
};

// The standard fields, and fields with exponents above 31, which the reduction folds by the
// general routine (for products and squares any polynomial will do: both sides reduce modulo the
// same one; x^257 + x^41 + 1 is irreducible).
std::vector<FieldCase> Fields() {
  std::vector<FieldCase> v;
  for (const auto& c : test::PolynomialCurves()) v.push_back({c.name, c.m, c.k1, c.k2, c.k3});
  v.push_back({"m257_k41", 257, 41, 0, 0});
  v.push_back({"m233_k74_50_20", 233, 74, 50, 20, false});
  v.push_back({"m571_k300_2_1", 571, 300, 2, 1, false});
  return v;
}

class PbConstantTime : public testing::TestWithParam<FieldCase> {
 protected:
  void SetUp() override {
    const auto& c = GetParam();
    ASSERT_EQ(1u, DSTU4145PBFieldInit(&f_, c.m, c.k1, c.k2, c.k3));
  }
  Words Random() {
    Words a(20, 0);
    for (uint32_t i = 0; i < f_.w; ++i) a[i] = static_cast<uint32_t>(rng_());
    a[f_.w - 1] &= f_.low_mask;
    return a;
  }
  // Operands: 0, 1, all ones, x^(m-1), sparse and random elements.
  std::vector<Words> Operands() {
    std::vector<Words> v(4, Words(20, 0));
    v[1][0] = 1;
    for (uint32_t i = 0; i < f_.w; ++i) v[2][i] = ~0u;
    v[2][f_.w - 1] &= f_.low_mask;
    v[3][(f_.m - 1) / 32] = 1u << ((f_.m - 1) % 32);
    Words sparse(20, 0);
    sparse[f_.w - 1] = 1;
    v.push_back(sparse);
    for (int i = 0; i < 12; ++i) v.push_back(Random());
    return v;
  }
  DSTU4145PBField f_{};
  std::mt19937_64 rng_{4145};
};

TEST_P(PbConstantTime, ProductsAndSquaresEqualTheFieldRoutines) {
  const auto ops = Operands();
  for (const Words& a : ops) {
    Words want(20), got(20), got_p(20);
    pb_sqr_portable(want.data(), a.data(), f_);
    pb_ct_sqr(got.data(), a.data(), f_);
    EXPECT_EQ(want, got);
    for (const Words& b : ops) {
      pb_mul_portable(want.data(), a.data(), b.data(), f_);
      pb_ct_mul(got.data(), a.data(), b.data(), f_);
      pb_ct_mul_portable(got_p.data(), a.data(), b.data(), f_);
      EXPECT_EQ(want, got);
      EXPECT_EQ(want, got_p);
    }
  }
  Words a = Random(), b = Random(), want(20);
  pb_mul_portable(want.data(), a.data(), b.data(), f_);
  pb_ct_mul(a.data(), a.data(), b.data(), f_);  // in place
  EXPECT_EQ(want, a);
}

TEST_P(PbConstantTime, InversionEqualsTheEuclideanOne) {
  if (!GetParam().irreducible) GTEST_SKIP() << "not a field";
  for (const Words& a : Operands()) {
    Words want(20), got(20), got_p(20);
    DSTU4145PBInvert(a.data(), f_, want.data());
    if (a == Words(20, 0)) want = Words(20, 0);  // a^(2^m - 2) of 0 is 0
    pb_ct_invert(got.data(), a.data(), f_);
    pb_ct_invert_with(got_p.data(), a.data(), f_, &pb_ct_mul_portable, &pb_ct_sqr);
    EXPECT_EQ(want, got);
    EXPECT_EQ(want, got_p);
  }
  Words a = Random(), want(20);
  DSTU4145PBInvert(a.data(), f_, want.data());
  pb_ct_invert(a.data(), a.data(), f_);  // in place
  EXPECT_EQ(want, a);
}

INSTANTIATE_TEST_SUITE_P(Fields, PbConstantTime, testing::ValuesIn(Fields()),
                         [](const testing::TestParamInfo<FieldCase>& i) { return i.param.name; });

}  // namespace
