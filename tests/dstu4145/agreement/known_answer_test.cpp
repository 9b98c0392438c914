// Known answers: both parties of every block derive the block's key; the paths the blocks pick
// (cofactor words, flag, byte order, short x, start vector) against each other.
#include <utility>

#include <gtest/gtest.h>

#include "agreement_fixture.h"
#include "common/hex.h"
#include "dstu4145/state/state.h"

namespace test {
namespace {

class AgreementKat : public ::testing::TestWithParam<KatBlock> {};

TEST_P(AgreementKat, BothPartiesDeriveTheKey) {
  SCOPED_TRACE(GetParam().where());
  const AgreementCase c = CaseOf(GetParam());
  const Outcome a = Agree(c, c.dA, c.QB);
  const Outcome b = Agree(c, c.dB, c.QA);
  ASSERT_EQ(1, a.rc);
  ASSERT_EQ(1, b.rc);
  EXPECT_EQ(Hex(c.key.data(), 32), Hex(a.key.data(), 32));
  EXPECT_EQ(Hex(c.key.data(), 32), Hex(b.key.data(), 32));
}

INSTANTIATE_TEST_SUITE_P(Vectors, AgreementKat, ::testing::ValuesIn(AgreementBlocks()), KatName());

// The ECDHUA blocks on a cofactor of 2 or 4: the flag changes the key, a flag of 0 is the key of
// the undoubled point, and any non-zero flag is the same as 1.
TEST(AgreementKat, EcdhuaCofactorFlagChoosesThePoint) {
  const AgreementCase flag0 = CaseNamed("ecdhua_m163_flag0");
  EXPECT_NE(Hex(flag0.key.data(), 32), Hex(AgreeEcdhua(flag0, flag0.dA, flag0.QB, 1).key.data(), 32));
  const AgreementCase c = CaseNamed("ecdhua_selftest_1");
  const Outcome minus = AgreeEcdhua(c, c.dA, c.QB, -5);
  ASSERT_EQ(1, minus.rc);
  EXPECT_EQ(Hex(c.key.data(), 32), Hex(minus.key.data(), 32));
  // Cofactor word 0 with the flag set: no doubling, the flag-0 key.
  AgreementCase zero = flag0;
  zero.curve.cofactor = 0;
  const Outcome z = AgreeEcdhua(zero, zero.dA, zero.QB, 1);
  ASSERT_EQ(1, z.rc);
  EXPECT_EQ(Hex(flag0.key.data(), 32), Hex(z.key.data(), 32));
}

// Normal basis m = 173, cofactor 4: two doublings; a curve word of 2 (one doubling) gives
// another key.
TEST(AgreementKat, NormalBasisCofactorFourDoublesTwice) {
  AgreementCase c = CaseNamed("ecdhua_selftest_3");
  ASSERT_EQ(4u, c.curve.cofactor);
  c.curve.cofactor = 2;
  const Outcome once = AgreeEcdhua(c, c.dA, c.QB, 1);
  ASSERT_EQ(1, once.rc);
  EXPECT_NE(Hex(c.key.data(), 32), Hex(once.key.data(), 32));
}

// ECDH doubles once for any non-zero cofactor word: words 2, 4 and 7 give the same key.
TEST(AgreementKat, EcdhDoublesOnceForAnyCofactorWord) {
  AgreementCase c = CaseNamed("ecdh_m257_cofactor4");
  for (uint32_t word : {2u, 4u, 7u, 0xFFFFFFFFu}) {
    c.curve.cofactor = word;
    const Outcome o = AgreeEcdh(c, c.dA, c.QB);
    ASSERT_EQ(1, o.rc) << word;
    EXPECT_EQ(Hex(c.key.data(), 32), Hex(o.key.data(), 32)) << word;
  }
  c.curve.cofactor = 0;
  const Outcome undoubled = AgreeEcdh(c, c.dA, c.QB);
  ASSERT_EQ(1, undoubled.rc);
  EXPECT_NE(Hex(c.key.data(), 32), Hex(undoubled.key.data(), 32));
}

// The ECDH and ECDHUA blocks of the same keys on the 163 curve with cofactor 2 share the point
// yet not the key.
TEST(AgreementKat, EcdhAndEcdhuaShareThePointNotTheKey) {
  const AgreementCase e = CaseNamed("ecdh_m163_cofactor2");
  const AgreementCase u = CaseNamed("ecdhua_m163_cofactor2");
  EXPECT_EQ(e.dA, u.dA);
  EXPECT_EQ(e.shared_x, u.shared_x);
  EXPECT_NE(Hex(e.key.data(), 32), Hex(u.key.data(), 32));
  EXPECT_EQ(1, AgreeEcdh(e, e.dA, e.QB).rc);
  EXPECT_EQ(1, AgreeEcdhua(u, u.dA, u.QB, 1).rc);
}

// The short-x blocks really have a top byte of zero (one byte less hashed).
TEST(AgreementKat, ShortXBlocksHaveAZeroTopByte) {
  for (const char* name : {"ecdh_m163_short_x", "ecdhua_m163_short_x"}) {
    const AgreementCase c = CaseNamed(name);
    EXPECT_EQ(0u, c.shared_x[5] & 0xFF) << name;  // bits 160..167: the top byte of 163 bits
  }
}

// An absent start vector is the zero start vector.
TEST(AgreementKat, AbsentStartVectorIsZeros) {
  AgreementCase c = CaseNamed("ecdh_m431_zero_sv");
  ASSERT_TRUE(c.start_vector.empty());
  c.start_vector = Bytes(32, 0);
  const Outcome o = AgreeEcdh(c, c.dB, c.QA);
  ASSERT_EQ(1, o.rc);
  EXPECT_EQ(Hex(c.key.data(), 32), Hex(o.key.data(), 32));
}

// ECDH refuses a normal-basis curve.
TEST(AgreementKat, EcdhRefusesNormalBasis) {
  const AgreementCase c = CaseNamed("ecdhua_selftest_3");
  const Outcome o = AgreeEcdh(c, c.dA, c.QB);
  EXPECT_EQ(0, o.rc);
  Key untouched;
  untouched.fill(0xA5);
  EXPECT_EQ(untouched, o.key);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// A standard curve given with its exponents in another order is the same curve: the same key,
// and (on a state in check mode, as the agreement sets it) the precomputed standard records.
TEST(AgreementKat, ExponentsInAnyOrder) {
  for (const char* name : {"ecdhua_selftest_1", "ecdh_selftest_3"}) {
    AgreementCase c = CaseNamed(name);
    std::swap(c.curve.k1, c.curve.k3);
    std::swap(c.curve.k2, c.curve.k3);
    const Outcome o = Agree(c, c.dB, c.QA);
    ASSERT_EQ(1, o.rc) << name;
    EXPECT_EQ(Hex(c.key.data(), 32), Hex(o.key.data(), 32)) << name;
    DSTU4145State* s = DSTU4145AcquireState(1, 0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1, DSTU4145SetStateParameters(s, &c.curve, DSTU4145_PARAM_CURVE));
    EXPECT_EQ(1, DSTU4145SetStateParameters(s, &c.base, DSTU4145_PARAM_BASE_POINT));
    EXPECT_GE(kelm::dstu4145::DSTU4145StandardBasePointIndex(*s), 0) << name;
    DSTU4145ReleaseState(s);
  }
}

}  // namespace
}  // namespace test
