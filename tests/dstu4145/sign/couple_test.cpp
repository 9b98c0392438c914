// Two-party signing on the polynomial-basis standard curves: the joint signature verifies under
// Q_A + Q_B and under neither key alone, the order of the R does not matter, a tampered share or
// a hostile point is refused, and normal-basis states take no part.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dstu4145/curve/state_record.h"
#include "kelmbase/dstu4145_couple.h"
#include "sign_fixture.h"

namespace {

using test::Element;
using test::GetElement;

struct Party {
  test::State state;
  Element q{}, R{}, s{};
};

class Couple : public ::testing::TestWithParam<test::StandardCurve> {
 protected:
  void SetUp() override {
    gen_ = test::MakeGenerator(GetParam().m + 100);
    std::mt19937_64 rng(GetParam().m);
    hash_ = test::RandomElement(rng, 256);
    for (Party* p : {&a_, &b_}) {
      p->state = test::StateOn(GetParam(), gen_.get());
      ASSERT_EQ(1, DSTU4145GenerateParameters(p->state.get(), 3));
      p->q = GetElement(p->state.get(), DSTU4145_PARAM_PUBLIC_KEY);
      test::SetHash(p->state.get(), hash_);
    }
  }

  // Both R, the common r, both shares: 1 when every step succeeded.
  bool Shares(Element* r) {
    for (Party* p : {&a_, &b_})
      if (DSTU4145CoupleMakeSignR(p->state.get(), p->R.data()) != 1) return false;
    if (DSTU4145CoupleMakeCommonSignR(b_.state.get(), b_.R.data(), a_.R.data(), r->data()) != 1)
      return false;
    for (Party* p : {&a_, &b_})
      if (DSTU4145CoupleMakeSignS(p->state.get(), r->data(), p->s.data()) != 1) return false;
    return true;
  }

  // A verifier state with public key q, the hash and the signature (r, s).
  int32_t VerifyUnder(const Element& q, const Element& r, const Element& s) {
    test::State v = test::StateOn(GetParam(), nullptr, 0, 1);
    EXPECT_EQ(1, test::SetElement(v.get(), DSTU4145_PARAM_PUBLIC_KEY, q));
    test::SetHash(v.get(), hash_);
    test::SetSignature(v.get(), {r, s});
    return DSTU4145VerifySignature(v.get());
  }

  test::Generator gen_;
  Element hash_{};
  Party a_, b_;
};

TEST_P(Couple, JointSignatureVerifiesUnderTheCommonKeyOnly) {
  Element r{}, s{}, r_swapped{};
  ASSERT_TRUE(Shares(&r));
  ASSERT_EQ(1, DSTU4145CoupleMakeCommonSignR(a_.state.get(), a_.R.data(), b_.R.data(),
                                             r_swapped.data()));
  EXPECT_EQ(r, r_swapped);
  ASSERT_EQ(1, DSTU4145CoupleMakeCommonSignS(b_.state.get(), b_.s.data(), a_.s.data(), s.data()));
  ASSERT_EQ(1, DSTU4145CoupleMakeCommonSign(b_.state.get(), r.data(), s.data()));
  EXPECT_EQ(1, DSTU4145GenerateParameters(b_.state.get(), 9));

  // The signing state verifies with the common key as soon as it is made.
  ASSERT_EQ(1, DSTU4145CoupleMakeCommonKeyQ(b_.state.get(), a_.q.data()));
  EXPECT_EQ(1, DSTU4145VerifySignature(b_.state.get()));
  const Element common = GetElement(b_.state.get(), DSTU4145_PARAM_PUBLIC_KEY);
  EXPECT_EQ(1, VerifyUnder(common, r, s));
  EXPECT_EQ(0, VerifyUnder(a_.q, r, s));
  EXPECT_EQ(0, VerifyUnder(b_.q, r, s));

  // The one-time keys went with their shares.
  for (Party* p : {&a_, &b_}) {
    Element e{};
    EXPECT_EQ(0, DSTU4145GetStateParameters(p->state.get(), e.data(), DSTU4145_PARAM_ONE_TIME_KEY));
    EXPECT_EQ(0, DSTU4145CoupleMakeSignS(p->state.get(), r.data(), p->s.data()));
  }
}

TEST_P(Couple, TamperedShareFails) {
  Element r{}, s{};
  ASSERT_TRUE(Shares(&r));
  ASSERT_EQ(1, DSTU4145CoupleMakeCommonKeyQ(b_.state.get(), a_.q.data()));
  const Element common = GetElement(b_.state.get(), DSTU4145_PARAM_PUBLIC_KEY);
  Element bad = a_.s;
  bad[0] ^= 1;
  if (DSTU4145CoupleMakeCommonSignS(b_.state.get(), b_.s.data(), bad.data(), s.data()) == 1) {
    EXPECT_EQ(0, VerifyUnder(common, r, s));
  }
  ASSERT_EQ(1, DSTU4145CoupleMakeCommonSignS(b_.state.get(), b_.s.data(), a_.s.data(), s.data()));
  EXPECT_EQ(1, VerifyUnder(common, r, s));
  Element bad_r = r;
  bad_r[1] ^= 4;
  EXPECT_EQ(0, VerifyUnder(common, bad_r, s));
}

TEST_P(Couple, HostileInputsAreRefused) {
  DSTU4145State* b = b_.state.get();
  const test::StandardCurve& c = GetParam();
  Element r{}, out{};
  r[0] = 5;
  EXPECT_EQ(0, DSTU4145CoupleMakeSignS(b, r.data(), out.data())) << "no one-time key yet";
  ASSERT_EQ(1, DSTU4145CoupleMakeSignR(a_.state.get(), a_.R.data()));
  // The other's key negated: the common key would be at infinity.
  Element minus_q = b_.q;
  minus_q[0] ^= 1;
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(b),
                                    reinterpret_cast<uint8_t*>(b) + sizeof *b);
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonKeyQ(b, minus_q.data()));
  Element beyond_m = a_.q;
  beyond_m[c.m / 32] |= 1u << (c.m % 32);
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonKeyQ(b, beyond_m.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonKeyQ(b, Element{}.data()));
  EXPECT_EQ(0, std::memcmp(before.data(), b, sizeof *b));
  // Points: zero, bits at m and above, the sum at infinity.
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignR(b, a_.R.data(), Element{}.data(), r.data()));
  Element high = a_.R;
  high[c.m / 32] |= 1u << (c.m % 32);
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignR(b, a_.R.data(), high.data(), r.data()));
  Element minus_r = a_.R;
  minus_r[0] ^= 1;
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignR(b, a_.R.data(), minus_r.data(), r.data()));
  // Small x: some have no point, some a point not of order n; both are refused.
  int refused = 0;
  for (uint32_t x = 2; x < 64; ++x) {
    Element p{};
    p[0] = x;
    refused += DSTU4145CoupleMakeCommonSignR(b, a_.R.data(), p.data(), r.data()) == 0;
  }
  EXPECT_GT(refused, 0);
  // r the common step cannot give: zero, or as long as n.
  ASSERT_EQ(1, DSTU4145CoupleMakeSignR(b, b_.R.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeSignS(b, Element{}.data(), out.data()));
  Element long_r{};
  std::memcpy(long_r.data(), c.n.data(), sizeof long_r);
  long_r[0] ^= 2;
  EXPECT_EQ(0, DSTU4145CoupleMakeSignS(b, long_r.data(), out.data()));
  // Shares must be non-zero and below n; shares adding up to n give s = 0.
  Element n{}, one{}, n_minus_1{};
  std::memcpy(n.data(), c.n.data(), sizeof n);
  one[0] = 1;
  n_minus_1 = n;
  n_minus_1[0] -= 1;
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignS(b, n.data(), one.data(), out.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignS(b, Element{}.data(), one.data(), out.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignS(b, n_minus_1.data(), one.data(), out.data()));
  EXPECT_EQ(1, DSTU4145CoupleMakeCommonSignS(b, n_minus_1.data(), n_minus_1.data(), out.data()));
  // Nulls.
  EXPECT_EQ(0, DSTU4145CoupleMakeSignR(nullptr, out.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeSignR(b, nullptr));
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSign(b, nullptr, out.data()));
}

INSTANTIATE_TEST_SUITE_P(PolynomialCurves, Couple, ::testing::ValuesIn(test::PolynomialCurves()),
                         test::CurveName());

TEST(CoupleNormalBasis, RefusesEveryStep) {
  const test::StandardCurve c = test::NormalCurves().front();
  test::Generator gen = test::MakeGenerator(3);
  test::State s = test::StateOn(c, gen.get());
  ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), 3));
  std::mt19937_64 rng(1);
  test::SetHash(s.get(), test::RandomElement(rng, 256));
  const Element q = GetElement(s.get(), DSTU4145_PARAM_PUBLIC_KEY);
  Element R{}, r{}, out{};
  r[0] = 5;
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonKeyQ(s.get(), q.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeSignR(s.get(), R.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignR(s.get(), q.data(), q.data(), out.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeSignS(s.get(), r.data(), out.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSignS(s.get(), r.data(), r.data(), out.data()));
  EXPECT_EQ(0, DSTU4145CoupleMakeCommonSign(s.get(), r.data(), r.data()));
}

TEST(CoupleSelfTest, Passes) { EXPECT_EQ(1, DSTU4145CoupleSelfTest()); }

}  // namespace
