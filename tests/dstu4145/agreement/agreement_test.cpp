// ECDH and ECDHUA: known answers from an affine curve model and a GOST 34.311-95 model
// (tests/data/ecdh.txt), both parties agreeing in both bases, the cofactor rules, the start
// vector, refusals of hostile keys, curves and arguments, and the self-tests.
#include <gtest/gtest.h>

#include <cstring>

#include "common/kat.h"
#include "kelmbase/ecdh.h"
#include "../sign/sign_fixture.h"

namespace {

using test::Bytes;
using test::Element;
using test::ElementFromHex;

// One case of tests/data/ecdh.txt with its blocks built.
struct Case {
  DSTU4145CurveParameters curve{};
  DSTU4145BasePoint base{};
  Element dA{}, dB{}, QA{}, QB{};
  Bytes ukm, sv, ecdh_key, ua1, ua0;
  bool pb = true;
  std::string name;
};

Case Load(const test::KatBlock& b) {
  Case c;
  c.name = b.text("name");
  c.curve.A = b.u32("A");
  const Element B = ElementFromHex(b.text("B"));
  std::memcpy(c.curve.B, B.data(), sizeof c.curve.B);
  c.curve.m = b.u32("m");
  const std::string ex = b.text("exponents");
  c.pb = ex != "normal";
  if (c.pb) {
    uint32_t k[3] = {0, 0, 0};
    size_t i = 0, pos = 0;
    while (pos <= ex.size() && i < 3) {
      const size_t comma = ex.find(',', pos);
      k[i++] = static_cast<uint32_t>(std::stoul(ex.substr(pos, comma - pos)));
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
    c.curve.k1 = k[0], c.curve.k2 = k[1], c.curve.k3 = k[2];
  }
  c.curve.cofactor = b.u32("cofactor");
  const Element P = ElementFromHex(b.text("P")), n = ElementFromHex(b.text("n"));
  std::memcpy(c.base.P, P.data(), sizeof c.base.P);
  std::memcpy(c.base.n, n.data(), sizeof c.base.n);
  c.dA = ElementFromHex(b.text("dA"));
  c.dB = ElementFromHex(b.text("dB"));
  c.QA = ElementFromHex(b.text("QA"));
  c.QB = ElementFromHex(b.text("QB"));
  c.ukm = b.bytes("ukm");
  c.sv = b.bytes("sv");
  if (b.has("ecdh_key")) c.ecdh_key = b.bytes("ecdh_key");
  c.ua1 = b.bytes("ecdhua_key_flag1");
  c.ua0 = b.bytes("ecdhua_key_flag0");
  for (const char* k : {"QA_x", "QA_y", "QB_x", "QB_y", "bad_no_point", "bad_outside_subgroup"})
    if (b.has(k)) b.text(k);
  return c;
}

const test::KatBlock& Common() {
  static const test::KatBlock b = test::FindKat("ecdh.txt", "name", "common");
  return b;
}

Bytes Ecdh(const Case& c, const Element& d, const Element& Q, const uint8_t* sv, int32_t want = 1) {
  const Bytes sbox = Common().bytes("sbox"), ukm8 = Common().bytes("ukm8");
  Bytes out(32, 0xEE);
  EXPECT_EQ(want, ECDHCalculateSharedKey(&c.curve, &c.base, d.data(), Q.data(), ukm8.data(),
                                         sbox.data(), sv, out.data()));
  return out;
}

Bytes Ua(const Case& c, const Element& d, const Element& Q, int32_t flag, const uint8_t* sv,
         int32_t want = 1) {
  const Bytes sbox = Common().bytes("sbox");
  Bytes out(32, 0xEE);
  const uint8_t none = 0;
  EXPECT_EQ(want, ECDHUACalculateSharedKey(&c.curve, &c.base, d.data(), Q.data(), flag,
                                           c.ukm.empty() ? &none : c.ukm.data(),
                                           static_cast<uint32_t>(c.ukm.size()), sbox.data(), sv,
                                           out.data()));
  return out;
}

class Agreement : public testing::TestWithParam<test::KatBlock> {};

// Both parties reach the model's key, for ECDH (polynomial basis) and ECDHUA with and without
// the cofactor.
TEST_P(Agreement, BothPartiesReachTheModelKey) {
  const Case c = Load(GetParam());
  const uint8_t* sv = c.sv.data();
  if (c.pb) {
    EXPECT_EQ(test::Hex(c.ecdh_key), test::Hex(Ecdh(c, c.dA, c.QB, sv)));
    EXPECT_EQ(test::Hex(c.ecdh_key), test::Hex(Ecdh(c, c.dB, c.QA, sv)));
  } else {
    EXPECT_EQ(Bytes(32, 0xEE), Ecdh(c, c.dA, c.QB, sv, 0));  // ECDH is polynomial basis only
  }
  EXPECT_EQ(test::Hex(c.ua1), test::Hex(Ua(c, c.dA, c.QB, 1, sv)));
  EXPECT_EQ(test::Hex(c.ua1), test::Hex(Ua(c, c.dB, c.QA, 1, sv)));
  EXPECT_EQ(test::Hex(c.ua0), test::Hex(Ua(c, c.dA, c.QB, 0, sv)));
  EXPECT_EQ(test::Hex(c.ua0), test::Hex(Ua(c, c.dB, c.QA, 0, sv)));
  GetParam().expect_all_used();
}

std::vector<test::KatBlock> AllCases() {
  std::vector<test::KatBlock> v = test::LoadKat("ecdh.txt", "name", "ecdh_");
  for (const auto& b : test::LoadKat("ecdh.txt", "name", "ua_")) v.push_back(b);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Model, Agreement, testing::ValuesIn(AllCases()), test::KatName());

Case First(const std::string& name) { return Load(test::FindKat("ecdh.txt", "name", name)); }

TEST(AgreementRules, AbsentStartVectorIsZeros) {
  const Case c = First("ua_m163_a");
  const uint8_t zeros[32] = {};
  EXPECT_EQ(test::Hex(Ua(c, c.dA, c.QB, 1, zeros)), test::Hex(Ua(c, c.dA, c.QB, 1, nullptr)));
  const Case e = First("ecdh_m173");
  EXPECT_EQ(test::Hex(Ecdh(e, e.dA, e.QB, zeros)), test::Hex(Ecdh(e, e.dA, e.QB, nullptr)));
}

// ECDHUA's cofactor must be 2 or 4 when applied; ignored when the flag is 0.
TEST(AgreementRules, OtherCofactorsAreRefusedWhenApplied) {
  Case c = First("ua_m163_a");
  for (uint32_t h : {1u, 3u, 5u, 8u, 0xFFFFFFFFu}) {
    c.curve.cofactor = h;
    EXPECT_EQ(Bytes(32, 0xEE), Ua(c, c.dA, c.QB, 1, nullptr, 0)) << h;
    EXPECT_EQ(test::Hex(Ua(c, c.dA, c.QB, 0, nullptr)), test::Hex(Ua(c, c.dB, c.QA, 0, nullptr))) << h;
  }
}

// A peer key at infinity, off the curve or outside the base point's subgroup gives no key.
TEST(AgreementRules, HostilePeerKeysAreRefused) {
  const test::KatBlock b = test::FindKat("ecdh.txt", "name", "ecdh_m283");
  const Case c = Load(b);
  const Element zero{}, no_point = ElementFromHex(b.text("bad_no_point")),
                outside = ElementFromHex(b.text("bad_outside_subgroup"));
  for (const Element* q : {&zero, &no_point, &outside}) {
    EXPECT_EQ(Bytes(32, 0xEE), Ecdh(c, c.dA, *q, nullptr, 0));
    EXPECT_EQ(Bytes(32, 0xEE), Ua(c, c.dA, *q, 1, nullptr, 0));
  }
  Element big{};
  std::memcpy(big.data(), c.base.n, sizeof c.base.n);  // d = n is refused
  EXPECT_EQ(Bytes(32, 0xEE), Ecdh(c, big, c.QB, nullptr, 0));
  EXPECT_EQ(Bytes(32, 0xEE), Ecdh(c, Element{}, c.QB, nullptr, 0));
}

// A non-standard curve is checked before the private key is used: a B whose curve has no point
// of order n, or a composite n, is refused.
TEST(AgreementRules, NonStandardCurvesAreChecked) {
  Case c = First("ecdh_m283");
  Case bad_b = c;
  bad_b.curve.B[0] ^= 1;
  EXPECT_EQ(Bytes(32, 0xEE), Ecdh(bad_b, c.dA, c.QB, nullptr, 0));
  Case bad_n = c;
  bad_n.base.n[0] ^= 2;
  EXPECT_EQ(Bytes(32, 0xEE), Ecdh(bad_n, c.dA, c.QB, nullptr, 0));
}

TEST(AgreementRules, NullArgumentsAreRefused) {
  const Case c = First("ecdh_m173");
  const Bytes sbox = Common().bytes("sbox"), ukm8 = Common().bytes("ukm8");
  Bytes out(32, 0xEE);
  const auto ecdh = [&](const DSTU4145CurveParameters* cu, const DSTU4145BasePoint* b, const uint32_t* d,
                        const uint32_t* q, const uint8_t* u, const uint8_t* s, uint8_t* o) {
    return ECDHCalculateSharedKey(cu, b, d, q, u, s, nullptr, o) +
           ECDHUACalculateSharedKey(cu, b, d, q, 1, u, 8, s, nullptr, o);
  };
  EXPECT_EQ(0, ecdh(nullptr, &c.base, c.dA.data(), c.QB.data(), ukm8.data(), sbox.data(), out.data()));
  EXPECT_EQ(0, ecdh(&c.curve, nullptr, c.dA.data(), c.QB.data(), ukm8.data(), sbox.data(), out.data()));
  EXPECT_EQ(0, ecdh(&c.curve, &c.base, nullptr, c.QB.data(), ukm8.data(), sbox.data(), out.data()));
  EXPECT_EQ(0, ecdh(&c.curve, &c.base, c.dA.data(), nullptr, ukm8.data(), sbox.data(), out.data()));
  EXPECT_EQ(0, ecdh(&c.curve, &c.base, c.dA.data(), c.QB.data(), nullptr, sbox.data(), out.data()));
  EXPECT_EQ(0, ecdh(&c.curve, &c.base, c.dA.data(), c.QB.data(), ukm8.data(), nullptr, out.data()));
  EXPECT_EQ(0, ecdh(&c.curve, &c.base, c.dA.data(), c.QB.data(), ukm8.data(), sbox.data(), nullptr));
  EXPECT_EQ(Bytes(32, 0xEE), out);
}

TEST(AgreementSelfTest, SelectorsPass) {
  EXPECT_EQ(1, ECDHSelfTest(0));
  EXPECT_EQ(1, ECDHSelfTest(1));
  EXPECT_EQ(1, ECDHSelfTest(-7));
  EXPECT_EQ(1, ECDHUASelfTest(0));
  EXPECT_EQ(1, ECDHUASelfTest(1));
}

}  // namespace
