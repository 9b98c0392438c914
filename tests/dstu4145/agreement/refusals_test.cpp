// Refusals: null arguments, peer keys at infinity, off the curve or outside the subgroup, private
// keys out of range, cofactors ECDHUA does not apply, and curves or base points that check mode
// refuses. Each refusal returns 0 and leaves the key buffer as it was.
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "agreement_fixture.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/state_record.h"
#include "platform/platform.h"
#include "state_helpers.h"

namespace test {
namespace {

Key Untouched() {
  Key k;
  k.fill(0xA5);
  return k;
}

void ExpectRefused(const Outcome& o, const std::string& what) {
  EXPECT_EQ(0, o.rc) << what;
  EXPECT_EQ(Untouched(), o.key) << what;
}

// A state on the case's curve and base point with check mode off.
State StateOnCase(const AgreementCase& c) {
  State s = Acquire(0);
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &c.curve, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &c.base, DSTU4145_PARAM_BASE_POINT));
  return s;
}

// The first compressed value from 2 upward whose decompressed point is on the curve with n times
// it finite (on_curve) or is off the curve; none when there is no such value below 1000. The
// decompression picks the x with Tr(x) = Tr(A), which on a curve of cofactor 2 (A = 1) always
// gives a point of the subgroup: points outside it have compressed forms only when A = 0.
std::optional<Element> FindCompressed(const AgreementCase& c, bool on_curve) {
  State st = StateOnCase(c);
  DSTU4145State* s = st.get();
  for (uint32_t v = 2; v < 1000; ++v) {
    uint32_t x[20] = {v};
    DSTU4145Point p{};
    uint32_t code;
    if (c.normal) {
      kelm::dstu4145::DSTU4145NBDecompressPoint(*s->nb_field, s->nb_work, &p, x, s->n, s->curve);
      code = kelm::dstu4145::DSTU4145NBCheckPoint(*s->nb_field, s->nb_work, p, s->curve);
    } else {
      kelm::dstu4145::DSTU4145PBDecompressPoint(&p, x, s->n, s->curve);
      code = kelm::dstu4145::DSTU4145PBCheckPoint(&p, s->curve);
    }
    if (on_curve ? code == 1 : code >= 2) {
      Element e{};
      std::memcpy(e.data(), x, sizeof e);
      return e;
    }
  }
  return std::nullopt;
}

TEST(AgreementRefusals, NullArguments) {
  const AgreementCase c = CaseNamed("ecdh_selftest_3");
  const Bytes ukm = c.ukm;
  const uint8_t* sv = c.start_vector.data();
  for (int which = 0; which < 7; ++which) {
    Key key = Untouched();
    const int32_t rc = ECDHCalculateSharedKey(
        which == 0 ? nullptr : &c.curve, which == 1 ? nullptr : &c.base,
        which == 2 ? nullptr : c.dA.data(), which == 3 ? nullptr : c.QB.data(),
        which == 4 ? nullptr : ukm.data(), which == 5 ? nullptr : c.sbox.data(), sv,
        which == 6 ? nullptr : key.data());
    EXPECT_EQ(0, rc) << which;
    EXPECT_EQ(Untouched(), key) << which;
  }
  const AgreementCase u = CaseNamed("ecdhua_selftest_1");
  for (int which = 0; which < 8; ++which) {
    Key key = Untouched();
    const int32_t rc = ECDHUACalculateSharedKey(
        which == 0 ? nullptr : &u.curve, which == 1 ? nullptr : &u.base,
        which == 2 ? nullptr : u.dA.data(), which == 3 ? nullptr : u.QB.data(), 1,
        which == 4 || which == 7 ? nullptr : u.ukm.data(),
        which == 7 ? 0 : static_cast<uint32_t>(u.ukm.size()), which == 5 ? nullptr : u.sbox.data(),
        nullptr, which == 6 ? nullptr : key.data());
    EXPECT_EQ(0, rc) << which;
    EXPECT_EQ(Untouched(), key) << which;
  }
}

TEST(AgreementRefusals, PeerKeyAtInfinityOffTheCurveOrOutsideTheSubgroup) {
  for (const char* name : {"ecdh_selftest_1", "ecdh_selftest_2", "ecdh_m257_cofactor4",
                           "ecdhua_selftest_1", "ecdhua_selftest_3", "ecdhua_nb233"}) {
    SCOPED_TRACE(name);
    const AgreementCase c = CaseNamed(name);
    ExpectRefused(Agree(c, c.dA, Element{}), "infinity");
    Element high{};  // only bits from m upward: the point at infinity once they are dropped
    high[c.m / 32] = 1u << (c.m % 32);
    ExpectRefused(Agree(c, c.dA, high), "infinity with high bits");
    const std::optional<Element> off = FindCompressed(c, false);
    ASSERT_TRUE(off.has_value());
    ExpectRefused(Agree(c, c.dA, *off), "off the curve");
    const std::optional<Element> outside = FindCompressed(c, true);
    ASSERT_EQ(c.curve.A == 0, outside.has_value());
    if (outside) ExpectRefused(Agree(c, c.dA, *outside), "order not n");
    // The peer's own base point is a valid key: the control.
    Element P{};
    std::memcpy(P.data(), c.base.P, sizeof P);
    EXPECT_EQ(1, Agree(c, c.dA, P).rc);
  }
}

TEST(AgreementRefusals, PrivateKeyOutOfRange) {
  const AgreementCase c = CaseNamed("ecdh_selftest_3");
  ExpectRefused(Agree(c, Element{}, c.QB), "zero");
  Element n{};
  std::memcpy(n.data(), c.base.n, sizeof n);
  ExpectRefused(Agree(c, n, c.QB), "n");
  Element top{};  // 2^(bitlen(n) - 1): one bit too long
  top[(430) / 32] = 1u << (430 % 32);
  ExpectRefused(Agree(c, top, c.QB), "2^(bitlen(n)-1)");
}

TEST(AgreementRefusals, EcdhuaCofactorOtherThanTwoOrFour) {
  AgreementCase c = CaseNamed("ecdhua_selftest_1");
  for (uint32_t h : {1u, 3u, 6u, 8u, 0x80000000u, 0xFFFFFFFFu}) {
    c.curve.cofactor = h;
    ExpectRefused(AgreeEcdhua(c, c.dA, c.QB, 1), std::to_string(h));
    // With the flag clear the cofactor is not used.
    EXPECT_EQ(1, AgreeEcdhua(c, c.dA, c.QB, 0).rc) << h;
  }
}

// A standard curve with a base point outside the subgroup, and a curve of its own whose B or n
// was changed: check mode refuses them before d is used, though the state takes them with check
// mode off.
TEST(AgreementRefusals, CurveOrBasePointThatCheckModeRefuses) {
  AgreementCase on_standard = CaseNamed("ecdh_m257_cofactor4");
  const std::optional<Element> bad = FindCompressed(on_standard, true);
  ASSERT_TRUE(bad.has_value());
  std::memcpy(on_standard.base.P, bad->data(), sizeof on_standard.base.P);
  AgreementCase other_b = CaseNamed("ecdh_selftest_2");
  other_b.curve.B[0] ^= 2;
  AgreementCase other_n = CaseNamed("ecdh_selftest_2");
  other_n.base.n[0] += 2;
  for (const AgreementCase* c : {&on_standard, &other_b, &other_n}) {
    SCOPED_TRACE(c->name);
    State s = StateOnCase(*c);
    EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), c->dA.data(), DSTU4145_PARAM_PRIVATE_KEY));
    ExpectRefused(Agree(*c, c->dA, c->QB), "refused");
  }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Each allocation of a call failing in turn: 0 with the key untouched, until the count passes
// every allocation the call makes and it gives the key.
TEST(AgreementRefusals, FailedAllocations) {
  for (const char* name : {"ecdh_selftest_2", "ecdhua_selftest_3"}) {
    SCOPED_TRACE(name);
    const AgreementCase c = CaseNamed(name);
    ASSERT_EQ(1, Agree(c, c.dA, c.QB).rc);  // the standard tables are loaded
    bool succeeded = false;
    for (int n = 0; n < 16 && !succeeded; ++n) {
      kelm::platform::fail_allocation_after(n);
      const Outcome o = Agree(c, c.dA, c.QB);
      kelm::platform::fail_allocation_after(-1);
      if (o.rc == 1) {
        EXPECT_EQ(Hex(c.key.data(), 32), Hex(o.key.data(), 32));
        succeeded = true;
      } else {
        ExpectRefused(o, "allocation " + std::to_string(n));
      }
    }
    EXPECT_TRUE(succeeded);
  }
}

}  // namespace
}  // namespace test
