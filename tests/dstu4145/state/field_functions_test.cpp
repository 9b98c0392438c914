// DSTU4145Trace, DSTU4145HalfTrace and DSTU4145SolveQuadEqual on states of both bases: the
// refusals of a state without a curve, the known facts of trace, half-trace and the quadratic
// solver, agreement with the field routines, and inputs reduced into the field first.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "common/hex.h"
#include "dstu4145/curve/state_record.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"
#include "state_helpers.h"

namespace {

using test::Words;
using Element = std::array<uint32_t, 19>;

TEST(FieldFunctions, NoCurveRefusesAndWritesNothing) {
  test::State s = test::Acquire();
  Element x{1}, out;
  out.fill(0x55555555u);
  EXPECT_EQ(-1, DSTU4145Trace(s.get(), x.data()));
  EXPECT_EQ(0, DSTU4145HalfTrace(s.get(), x.data(), out.data()));
  EXPECT_EQ(255, DSTU4145SolveQuadEqual(s.get(), x.data(), x.data(), out.data()));
  for (uint32_t w : out) EXPECT_EQ(0x55555555u, w);
}

class FieldOf : public testing::TestWithParam<test::StandardCurve> {
 protected:
  // a b in the curve's field, through the library's field routines.
  Element Mul(DSTU4145State* s, const Element& a, const Element& b) {
    uint32_t x[20] = {}, y[20] = {}, r[20] = {};
    std::memcpy(x, a.data(), 76);
    std::memcpy(y, b.data(), 76);
    if (GetParam().normal) {
      kelm::dstu4145::DSTU4145NBMul(*s->nb_field, s->nb_work, x, y, r);
    } else {
      kelm::dstu4145::pb_mul_portable(r, x, y, s->curve.field);
    }
    Element e;
    std::memcpy(e.data(), r, 76);
    return e;
  }
  Element Random(uint64_t seed) {
    const test::Bytes b = test::RandomBytes(76, seed);
    Element e;
    std::memcpy(e.data(), b.data(), 76);
    const uint32_t m = GetParam().m;
    for (uint32_t i = (m + 31) / 32; i < 19; ++i) e[i] = 0;
    e[(m - 1) / 32] &= m % 32 ? (1u << (m % 32)) - 1 : ~0u;
    return e;
  }
  static Element Xor(const Element& a, const Element& b) {
    Element r;
    for (int i = 0; i < 19; ++i) r[i] = a[i] ^ b[i];
    return r;
  }
};

TEST_P(FieldOf, TraceHalfTraceAndSolver) {
  const test::StandardCurve& c = GetParam();
  test::State s = test::StateOn(c);
  const uint32_t m = c.m;
  Element one{};
  if (c.normal) {
    for (uint32_t i = 0; i < m; ++i) one[i / 32] |= 1u << (i % 32);
  } else {
    one[0] = 1;
  }
  EXPECT_EQ(static_cast<int32_t>(m % 2), DSTU4145Trace(s.get(), one.data()));

  for (uint64_t seed = 1; seed <= 8; ++seed) {
    const Element u = Random(seed), t = Random(seed + 100);
    // v = u^2 t^2 + u^2 t has the solutions u t and u t + u.
    const Element ut = Mul(s.get(), u, t);
    const Element v = Xor(Mul(s.get(), ut, ut), Mul(s.get(), ut, u));
    Element z;
    ASSERT_EQ(2, DSTU4145SolveQuadEqual(s.get(), u.data(), v.data(), z.data()));
    EXPECT_TRUE(z == ut || z == Xor(ut, u));
    // u = 0: one solution, the square root of v; v = 0: two, z = 0.
    const Element zero{};
    ASSERT_EQ(1, DSTU4145SolveQuadEqual(s.get(), zero.data(), v.data(), z.data()));
    EXPECT_EQ(v, Mul(s.get(), z, z));
    ASSERT_EQ(2, DSTU4145SolveQuadEqual(s.get(), u.data(), zero.data(), z.data()));
    EXPECT_EQ(zero, z);
    // The half-trace h of an x of trace 0 solves h^2 + h = x.
    Element x = Random(seed + 200);
    if (DSTU4145Trace(s.get(), x.data()) == 1) x = Xor(x, one);  // m odd: Tr(1) = 1
    ASSERT_EQ(0, DSTU4145Trace(s.get(), x.data()));
    Element h;
    ASSERT_EQ(1, DSTU4145HalfTrace(s.get(), x.data(), h.data()));
    EXPECT_EQ(x, Xor(Mul(s.get(), h, h), h));
  }
}

// Inputs outside the field are reduced first: x + f (polynomial basis) or x with bits at and
// above m set (normal basis) gives the results of x, and the trace is 0 or 1 even for all-ones.
TEST_P(FieldOf, InputsReducedIntoTheField) {
  const test::StandardCurve& c = GetParam();
  test::State s = test::StateOn(c);
  Element spill{};
  if (c.normal) {
    for (uint32_t i = c.m; i < 19 * 32; ++i) spill[i / 32] |= 1u << (i % 32);
  } else {
    std::memcpy(spill.data(), s->curve.field.f, 76);  // f itself, and f x^32
    for (int i = 18; i > 0; --i) spill[i] ^= s->curve.field.f[i - 1];
  }
  Element all;
  all.fill(0xFFFFFFFFu);
  const int32_t t = DSTU4145Trace(s.get(), all.data());
  EXPECT_TRUE(t == 0 || t == 1);
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    const Element x = Random(seed), u = Random(seed + 50);
    const Element xs = Xor(x, spill), us = Xor(u, spill);
    EXPECT_EQ(DSTU4145Trace(s.get(), x.data()), DSTU4145Trace(s.get(), xs.data()));
    Element h1, h2, z1, z2;
    ASSERT_EQ(1, DSTU4145HalfTrace(s.get(), x.data(), h1.data()));
    ASSERT_EQ(1, DSTU4145HalfTrace(s.get(), xs.data(), h2.data()));
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(DSTU4145SolveQuadEqual(s.get(), u.data(), x.data(), z1.data()),
              DSTU4145SolveQuadEqual(s.get(), us.data(), xs.data(), z2.data()));
    EXPECT_EQ(z1, z2);
  }
}

INSTANTIATE_TEST_SUITE_P(Standard, FieldOf, testing::ValuesIn(test::StandardCurves()),
                         test::CurveName());

}  // namespace
