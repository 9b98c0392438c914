// Secrets on the stack: a signature must leave no word of d, of the one-time key e or of d r mod n
// below the caller's frame, in either basis.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/stack_probe.h"
#include "dstu4145/curve/state_record.h"
#include "dstu4145/sign/scalar.h"
#include "sign_fixture.h"

namespace {

using test::Element;

#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void ClearStackBelow() {
  volatile uint8_t area[2 * test::kStackProbeBytes];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

class SignStack : public ::testing::TestWithParam<test::StandardCurve> {};

TEST_P(SignStack, SigningLeavesNoKeyWords) {
  const test::StandardCurve& c = GetParam();
  test::Generator gen = test::MakeGenerator(21);
  test::State s = test::StateOn(c, gen.get(), 1);
  ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), 3));
  std::mt19937_64 rng(22);
  test::SetHash(s.get(), test::RandomElement(rng, 256));
  ASSERT_EQ(1, DSTU4145SignHash(s.get()));  // binds every routine once
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  for (int source = 0; source < 3; ++source) {
    SCOPED_TRACE(source == 0 ? "preset e" : source == 1 ? "slot" : "fresh e");
    Element e = test::RandomElement(rng, c.n_bits - 1);
    if (source < 2) {
      const uint32_t type = source == 0 ? DSTU4145_PARAM_ONE_TIME_KEY : DSTU4145_PARAM_PRESIGNATURE_KEY;
      ASSERT_EQ(1, test::SetElement(s.get(), type, e));
    }
    ClearStackBelow();
    const int32_t signed_ok = DSTU4145SignHash(s.get());
    test::CopyStackBelow(stack.data());
    ASSERT_EQ(1, signed_ok);
    // d r mod n = s - e mod n, with the e actually used.
    const test::Signature sig = test::GetSignature(s.get());
    if (source == 2) continue;  // e of a fresh draw is gone; d still counts
    kelm::dstu4145::DSTU4145ModN mod;
    kelm::dstu4145::DSTU4145ModNInit(&mod, c.n.data(), c.n_bits);
    uint32_t minus_e[20] = {}, t[20] = {}, sw[20] = {};
    std::memcpy(sw, sig.s.data(), sizeof sig.s);
    uint64_t borrow = 0;
    for (int i = 0; i < 20; ++i) {  // n - e
      const uint64_t v = static_cast<uint64_t>(c.n[i]) - (i < 19 ? e[i] : 0) - borrow;
      minus_e[i] = static_cast<uint32_t>(v);
      borrow = (v >> 32) & 1;
    }
    kelm::dstu4145::DSTU4145ModNAdd(mod, sw, minus_e, t);
    const Element d = test::GetElement(s.get(), DSTU4145_PARAM_PRIVATE_KEY);
    EXPECT_EQ(0u, test::CountOnStack(stack, std::vector<uint32_t>(e.begin(), e.end()))) << "e";
    EXPECT_EQ(0u, test::CountOnStack(stack, std::vector<uint32_t>(d.begin(), d.end()))) << "d";
    EXPECT_EQ(0u, test::CountOnStack(stack, std::vector<uint32_t>(t, t + 19))) << "d r";
  }
}

std::vector<test::StandardCurve> TwoCurves() {
  std::vector<test::StandardCurve> r;
  for (const auto& c : test::StandardCurves())
    if (c.name == "PB_m257" || c.name == "NB_m233") r.push_back(c);
  return r;
}

INSTANTIATE_TEST_SUITE_P(Bases, SignStack, ::testing::ValuesIn(TwoCurves()), test::CurveName());

}  // namespace
