// Signing and verification on the 16 standard curves with generated keys: signatures verify, two
// of one hash differ, and a verifier refuses every flipped bit of r and s, of the hash below bit
// m and of the compressed public key.
#include <gtest/gtest.h>

#include <random>

#include "sign_fixture.h"

namespace {

using test::Element;
using test::GetElement;

class SignRoundTrip : public ::testing::TestWithParam<test::StandardCurve> {
 protected:
  void SetUp() override {
    const test::StandardCurve& c = GetParam();
    gen_ = test::MakeGenerator(c.m);
    signer_ = test::StateOn(c, gen_.get());
    verifier_ = test::StateOn(c, nullptr, 0, 0);
    ASSERT_EQ(1, DSTU4145GenerateParameters(signer_.get(), 3));
    // A hash as long as the field, so that every bit below m counts.
    const uint32_t words = (c.m + 31) / 32;
    ASSERT_EQ(1, DSTU4145SetStateParameters(signer_.get(), &words, DSTU4145_PARAM_HASH_WORDS));
    ASSERT_EQ(1, DSTU4145SetStateParameters(verifier_.get(), &words, DSTU4145_PARAM_HASH_WORDS));
    std::mt19937_64 rng(c.m);
    hash_ = test::RandomElement(rng, c.m);
    test::SetHash(signer_.get(), hash_);
    q_ = GetElement(signer_.get(), DSTU4145_PARAM_PUBLIC_KEY);
    ASSERT_EQ(1, test::SetElement(verifier_.get(), DSTU4145_PARAM_PUBLIC_KEY, q_));
    test::SetHash(verifier_.get(), hash_);
  }

  test::Generator gen_;
  test::State signer_, verifier_;
  Element hash_{}, q_{};
};

TEST_P(SignRoundTrip, SignaturesVerifyAndDiffer) {
  ASSERT_EQ(1, DSTU4145SignHash(signer_.get()));
  const test::Signature a = test::GetSignature(signer_.get());
  EXPECT_EQ(1, DSTU4145VerifySignature(signer_.get()));
  ASSERT_EQ(1, DSTU4145SignHash(signer_.get()));
  const test::Signature b = test::GetSignature(signer_.get());
  EXPECT_NE(a.r, b.r);
  EXPECT_NE(a.s, b.s);
  for (const test::Signature& sig : {a, b}) {
    test::SetSignature(verifier_.get(), sig);
    EXPECT_EQ(1, DSTU4145VerifySignature(verifier_.get()));
  }
}

TEST_P(SignRoundTrip, EveryFlippedBitIsRefused) {
  const test::StandardCurve& c = GetParam();
  ASSERT_EQ(1, DSTU4145SignHash(signer_.get()));
  const test::Signature sig = test::GetSignature(signer_.get());
  uint32_t L = 0;
  ASSERT_EQ(1, DSTU4145GetStateParameters(verifier_.get(), &L, DSTU4145_PARAM_SIGNATURE_BITS));
  test::SetSignature(verifier_.get(), sig);
  ASSERT_EQ(1, DSTU4145VerifySignature(verifier_.get()));

  for (uint32_t bit = 0; bit < L / 2; ++bit) {
    for (int half = 0; half < 2; ++half) {
      test::Signature bad = sig;
      Element& v = half == 0 ? bad.r : bad.s;
      v[bit / 32] ^= 1u << (bit % 32);
      test::SetSignature(verifier_.get(), bad);
      EXPECT_EQ(0, DSTU4145VerifySignature(verifier_.get())) << (half ? "s" : "r") << " bit " << bit;
    }
  }
  test::SetSignature(verifier_.get(), sig);

  for (uint32_t bit = 0; bit < c.m; ++bit) {
    Element h = hash_;
    h[bit / 32] ^= 1u << (bit % 32);
    test::SetHash(verifier_.get(), h);
    EXPECT_EQ(0, DSTU4145VerifySignature(verifier_.get())) << "hash bit " << bit;
  }
  test::SetHash(verifier_.get(), hash_);
  ASSERT_EQ(1, DSTU4145VerifySignature(verifier_.get()));

  // Without check mode every key is taken as given, so verification alone must refuse it.
  for (uint32_t bit = 0; bit < c.m; ++bit) {
    Element q = q_;
    q[bit / 32] ^= 1u << (bit % 32);
    ASSERT_EQ(1, test::SetElement(verifier_.get(), DSTU4145_PARAM_PUBLIC_KEY, q));
    EXPECT_EQ(0, DSTU4145VerifySignature(verifier_.get())) << "public key bit " << bit;
  }
}

INSTANTIATE_TEST_SUITE_P(StandardCurves, SignRoundTrip,
                         ::testing::ValuesIn(test::StandardCurves()), test::CurveName());

}  // namespace
