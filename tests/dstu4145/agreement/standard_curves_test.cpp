// Both parties on every standard curve, both bases: key pairs made here (Q = dP by the state's
// comb multiplication), ECDH (polynomial basis) and ECDHUA with and without the cofactor.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "agreement_fixture.h"
#include "common/gost_sbox.h"
#include "dstu4145/curve/tables.h"
#include "state_helpers.h"

namespace test {
namespace {

struct KeyPair {
  Element d{}, Q{};
};

// A private key below 2^(bitlen(n) - 1) from the seed, and its compressed public key.
KeyPair MakeKeyPair(const StandardCurve& c, uint64_t seed) {
  KeyPair k;
  std::mt19937_64 rng(seed);
  const uint32_t bits = c.n_bits - 1;
  for (uint32_t i = 0; i < (bits + 31) / 32; ++i) k.d[i] = static_cast<uint32_t>(rng());
  if (bits % 32 != 0) k.d[bits / 32] &= (1u << (bits % 32)) - 1;
  k.d[0] |= 1;
  State s = StateOn(c);
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), k.d.data(), DSTU4145_PARAM_PRIVATE_KEY));
  uint32_t xy[40] = {};
  if (c.normal) {
    kelm::dstu4145::DSTU4145NBCombMul(s.get(), xy, 1, 0);
  } else {
    kelm::dstu4145::DSTU4145PBCombMul(s.get(), xy, 1, 0);
  }
  DSTU4145AffinePoint a{};
  std::memcpy(a.x, xy, sizeof a.x);
  std::memcpy(a.y, xy + 20, sizeof a.y);
  CopyElement(a.n, c.n);
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &a, DSTU4145_PARAM_AFFINE_PUBLIC_KEY));
  EXPECT_EQ(1, DSTU4145GetStateParameters(s.get(), k.Q.data(), DSTU4145_PARAM_PUBLIC_KEY));
  return k;
}

class StandardCurveAgreement : public ::testing::TestWithParam<StandardCurve> {};

TEST_P(StandardCurveAgreement, BothPartiesAgree) {
  const StandardCurve& sc = GetParam();
  AgreementCase c;
  c.curve = CurveOf(sc);
  c.base = BasePointOf(sc);
  c.sbox = PackedSBox("cryptoproA");
  c.ukm = RandomBytes(13, sc.m);
  const KeyPair a = MakeKeyPair(sc, 2 * sc.m), b = MakeKeyPair(sc, 2 * sc.m + 1);
  Key ua[2];
  for (int32_t flag : {0, 1}) {
    const Outcome x = AgreeEcdhua(c, a.d, b.Q, flag), y = AgreeEcdhua(c, b.d, a.Q, flag);
    ASSERT_EQ(1, x.rc) << flag;
    ASSERT_EQ(1, y.rc) << flag;
    EXPECT_EQ(x.key, y.key) << flag;
    ua[flag] = x.key;
  }
  EXPECT_NE(ua[0], ua[1]);  // the cofactor moves the point
  const Outcome x = AgreeEcdh(c, a.d, b.Q), y = AgreeEcdh(c, b.d, a.Q);
  if (sc.normal) {
    EXPECT_EQ(0, x.rc);
    return;
  }
  ASSERT_EQ(1, x.rc);
  ASSERT_EQ(1, y.rc);
  EXPECT_EQ(x.key, y.key);
  EXPECT_NE(x.key, ua[1]);
}

INSTANTIATE_TEST_SUITE_P(Standard, StandardCurveAgreement, ::testing::ValuesIn(StandardCurves()),
                         CurveName());

}  // namespace
}  // namespace test
