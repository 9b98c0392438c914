// DSTU 4145 signatures with fixed one-time keys against tests/data/dstu4145_signatures.txt: the
// standard's worked example and the vector set's signatures (polynomial basis), and signatures
// of the independent affine model on the normal-basis standard curves. Each block is signed with
// its e preset (Set type 16) and from a slot (Set type 13), its Q is generated from d, and the
// signature verifies.
#include <gtest/gtest.h>

#include <cstring>

#include "sign_fixture.h"

namespace {

using test::Element;
using test::ElementFromHex;
using test::GetElement;

// The block's number in the form HexOf gives (leading zeros dropped).
std::string Number(const test::KatBlock& v, const std::string& key) {
  return test::HexOf(ElementFromHex(v.text(key)));
}

// A state on the block's curve and base point with d, its hash, a generator and one slot.
test::State StateFor(const test::KatBlock& v, DSTU4145PseudoRNGState* gen) {
  const test::StandardCurve c = test::CurveOfBlock(v);
  test::State s;
  if (v.has("curve")) {
    s = test::StateOn(c, gen, 1);
  } else {
    s.reset(DSTU4145AcquireState(1, 1));
    const DSTU4145CurveParameters curve = test::CurveBlock(c);
    EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &curve, DSTU4145_PARAM_CURVE));
    DSTU4145AffinePoint P{};
    std::memcpy(P.x, c.Px.data(), sizeof P.x);
    std::memcpy(P.y, c.Py.data(), sizeof P.y);
    std::memcpy(P.n, c.n.data(), sizeof P.n);
    EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &P, DSTU4145_PARAM_AFFINE_BASE_POINT));
    EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), gen, DSTU4145_PARAM_GENERATOR));
  }
  EXPECT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_PRIVATE_KEY, ElementFromHex(v.text("d"))));
  test::SetHash(s.get(), ElementFromHex(v.text("hash")));
  return s;
}

class SignatureKat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(SignatureKat, SignsAndVerifies) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  test::Generator gen = test::MakeGenerator(1);
  test::State s = StateFor(v, gen.get());
  ASSERT_NE(s, nullptr);

  // Q = -dP from d.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), 2));
  EXPECT_EQ(Number(v, "Q_compressed"), test::HexOf(GetElement(s.get(), DSTU4145_PARAM_PUBLIC_KEY)));
  if (v.has("Qx")) {
    EXPECT_EQ(Number(v, "Qx"), test::HexOf(GetElement(s.get(), DSTU4145_PARAM_PUBLIC_X)));
    EXPECT_EQ(Number(v, "Qy"), test::HexOf(GetElement(s.get(), DSTU4145_PARAM_PUBLIC_Y)));
  }
  if (v.has("h")) {
    EXPECT_EQ(Number(v, "h"), test::HexOf(GetElement(s.get(), DSTU4145_PARAM_HASH)));
  }

  // e preset: the signature of the block; e is used once.
  const Element e = ElementFromHex(v.text("e"));
  ASSERT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_ONE_TIME_KEY, e));
  ASSERT_EQ(1, DSTU4145SignHash(s.get()));
  const test::Signature sig = test::GetSignature(s.get());
  EXPECT_EQ(Number(v, "r"), test::HexOf(sig.r));
  EXPECT_EQ(Number(v, "s"), test::HexOf(sig.s));
  Element unused{};
  EXPECT_EQ(0, DSTU4145GetStateParameters(s.get(), unused.data(), DSTU4145_PARAM_ONE_TIME_KEY));
  EXPECT_EQ(1, DSTU4145VerifySignature(s.get()));

  // The same e from a slot: x(eP) stored, the same signature.
  ASSERT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_PRESIGNATURE_KEY, e));
  DSTU4145Presignature slot{};
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &slot, DSTU4145_PARAM_SLOT0));
  Element x{};
  std::memcpy(x.data(), slot.x, sizeof slot.x);
  EXPECT_EQ(Number(v, "eP_x"), test::HexOf(x));
  ASSERT_EQ(1, DSTU4145SignHash(s.get()));
  const test::Signature again = test::GetSignature(s.get());
  EXPECT_EQ(sig.r, again.r);
  EXPECT_EQ(sig.s, again.s);
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &slot, DSTU4145_PARAM_SLOT0));
  for (uint32_t w : slot.e) EXPECT_EQ(0u, w) << "slot key wiped";
  std::memcpy(x.data(), slot.x, sizeof slot.x);
  EXPECT_EQ(Number(v, "eP_x"), test::HexOf(x)) << "x(eP) stays";

  // A verifier that only has Q, the hash and the signature.
  test::State verifier;
  {
    const test::StandardCurve c = test::CurveOfBlock(v);
    verifier.reset(DSTU4145AcquireState(1, 0));
    const DSTU4145CurveParameters curve = test::CurveBlock(c);
    ASSERT_EQ(1, DSTU4145SetStateParameters(verifier.get(), &curve, DSTU4145_PARAM_CURVE));
    DSTU4145BasePoint base{};
    ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &base, DSTU4145_PARAM_BASE_POINT));
    ASSERT_EQ(1, DSTU4145SetStateParameters(verifier.get(), &base, DSTU4145_PARAM_BASE_POINT));
  }
  ASSERT_EQ(1, test::SetElement(verifier.get(), DSTU4145_PARAM_PUBLIC_KEY,
                                ElementFromHex(v.text("Q_compressed"))));
  test::SetHash(verifier.get(), ElementFromHex(v.text("hash")));
  test::SetSignature(verifier.get(), sig);
  EXPECT_EQ(1, DSTU4145VerifySignature(verifier.get()));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Vectors, SignatureKat,
                         ::testing::ValuesIn(test::LoadKat("dstu4145_signatures.txt", "name")),
                         test::KatName());

}  // namespace
