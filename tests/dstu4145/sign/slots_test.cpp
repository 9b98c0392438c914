// Where signing takes its one-time key from: the stored pair, then the presignature slots in
// index order, then a preset e, then a fresh draw; each key used once and wiped; no heap
// allocation while signing or verifying.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dstu4145/curve/state_record.h"
#include "platform/platform.h"
#include "sign_fixture.h"

namespace {

using test::Element;

// Reads 20 words, so it fits the state's key arrays but not an Element, which has 19.
bool IsZero(const uint32_t* e) {
  for (int i = 0; i < 20; ++i)
    if (e[i] != 0) return false;
  return true;
}

// One polynomial-basis and one normal-basis curve.
std::vector<test::StandardCurve> TwoCurves() {
  std::vector<test::StandardCurve> r;
  for (const auto& c : test::StandardCurves())
    if (c.name == "PB_m257" || c.name == "NB_m173") r.push_back(c);
  return r;
}

// Gives each test a state with three empty slots, a key pair and a fixed 256-bit hash. The
// expected signatures come from SignatureWith, which repeats the signing on a separate state with
// the one-time key dictated.
class SigningSources : public ::testing::TestWithParam<test::StandardCurve> {
 protected:
  void SetUp() override {
    gen_ = test::MakeGenerator(7);
    s_ = test::StateOn(GetParam(), gen_.get(), 3);
    ASSERT_EQ(1, DSTU4145GenerateParameters(s_.get(), 3));
    std::mt19937_64 rng(3);
    test::SetHash(s_.get(), test::RandomElement(rng, 256));
  }

  // The signature that e gives, computed on a second state with e preset.
  test::Signature SignatureWith(const Element& e) {
    // Made without slots and with no stored pair, so the preset e is the only prepared key. The
    // generator is attached because signing refuses without one, even when e is given.
    test::State other = test::StateOn(GetParam(), gen_.get());
    Element d = test::GetElement(s_.get(), DSTU4145_PARAM_PRIVATE_KEY);
    EXPECT_EQ(1, test::SetElement(other.get(), DSTU4145_PARAM_PRIVATE_KEY, d));
    Element h = test::GetElement(s_.get(), DSTU4145_PARAM_HASH);
    test::SetHash(other.get(), h);
    EXPECT_EQ(1, test::SetElement(other.get(), DSTU4145_PARAM_ONE_TIME_KEY, e));
    EXPECT_EQ(1, DSTU4145SignHash(other.get()));
    return test::GetSignature(other.get());
  }

  Element KeyOf(const uint32_t* e) {
    Element k{};
    // Copies the low 19 words of a 20-word key array, which makes it comparable with an Element.
    std::memcpy(k.data(), e, sizeof k);
    return k;
  }

  // The state is declared after the generator and so is destroyed first; the generator outlives
  // the state it is attached to.
  test::Generator gen_;
  test::State s_;
};

// Prepares all kinds of stored keys, copies them out, then signs four times and matches each
// signature to the key that should have been used.
TEST_P(SigningSources, StoredPairThenSlotsInOrderThenFreshKeys) {
  DSTU4145State* s = s_.get();
  std::mt19937_64 rng(11);
  // One bit shorter than n keeps e below n: if n had 4 bits it would be at least 8, and e at most
  // 7.
  const Element e1 = test::RandomElement(rng, GetParam().n_bits - 1);
  ASSERT_EQ(1, test::SetElement(s, DSTU4145_PARAM_PRESIGNATURE_KEY, e1));  // slot 0
  ASSERT_EQ(1u, s->filled_slots);
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 7));  // slots 1 and 2
  EXPECT_EQ(3u, s->filled_slots);
  EXPECT_EQ(0u, s->flags & DSTU4145_FLAG_ONE_TIME_KEY);
  // The slots are already full here, so this fills the stored pair beside them.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 11));
  ASSERT_NE(0u, s->flags & DSTU4145_FLAG_STORED_PAIR);

  // Copied before signing, since signing wipes each e it uses. The vector's order is the expected
  // order of use.
  std::vector<Element> keys = {KeyOf(s->pair_e), KeyOf(s->slots[0].e), KeyOf(s->slots[1].e),
                               KeyOf(s->slots[2].e)};
  EXPECT_EQ(e1, keys[1]);
  std::vector<Element> xs = {KeyOf(s->pair_x), KeyOf(s->slots[0].x), KeyOf(s->slots[1].x),
                             KeyOf(s->slots[2].x)};
  // Pass 0 uses the stored pair and leaves 3 slots filled; passes 1 to 3 use slots 0 to 2 and
  // leave 2, 1 and 0.
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(1, DSTU4145SignHash(s));
    const test::Signature got = test::GetSignature(s);
    const test::Signature want = SignatureWith(keys[i]);
    EXPECT_EQ(want.r, got.r);
    EXPECT_EQ(want.s, got.s);
    EXPECT_EQ(1, DSTU4145VerifySignature(s));
    if (i == 0) {
      EXPECT_EQ(0u, s->flags & DSTU4145_FLAG_STORED_PAIR);
      EXPECT_TRUE(IsZero(s->pair_e));
      EXPECT_EQ(xs[0], KeyOf(s->pair_x));
      EXPECT_EQ(3u, s->filled_slots);
    } else {
      EXPECT_TRUE(IsZero(s->slots[i - 1].e)) << "used key wiped";
      EXPECT_EQ(xs[i], KeyOf(s->slots[i - 1].x)) << "x(eP) stays";
      EXPECT_EQ(3u - i, s->filled_slots);
    }
  }
  // Nothing prepared is left: a fresh key, different each time.
  ASSERT_EQ(1, DSTU4145SignHash(s));
  const test::Signature fresh1 = test::GetSignature(s);
  ASSERT_EQ(1, DSTU4145SignHash(s));
  const test::Signature fresh2 = test::GetSignature(s);
  // Hash and private key are the same for both, so equal r values would point to a repeated
  // one-time key.
  EXPECT_NE(fresh1.r, fresh2.r);
  EXPECT_TRUE(IsZero(s->e));
  EXPECT_TRUE(IsZero(s->comb_e));
  EXPECT_EQ(0u, s->filled_slots);
}

TEST_P(SigningSources, PresetKeySignsOnceAndIsWiped) {
  DSTU4145State* s = s_.get();
  std::mt19937_64 rng(12);
  const Element e = test::RandomElement(rng, GetParam().n_bits - 1);
  ASSERT_EQ(1, test::SetElement(s, DSTU4145_PARAM_ONE_TIME_KEY, e));
  ASSERT_EQ(1, DSTU4145SignHash(s));
  const test::Signature first = test::GetSignature(s);
  // The second state signs with the same e, so an equal r shows that the preset key was the one
  // used.
  const test::Signature want = SignatureWith(e);
  EXPECT_EQ(want.r, first.r);
  EXPECT_EQ(0u, s->flags & DSTU4145_FLAG_ONE_TIME_KEY);
  EXPECT_TRUE(IsZero(s->e));
  EXPECT_TRUE(IsZero(s->comb_e));
  ASSERT_EQ(1, DSTU4145SignHash(s));
  // The hash has not changed, so a second use of e would give the same r again.
  EXPECT_NE(first.r, test::GetSignature(s).r);
}

TEST_P(SigningSources, NoGeneratorNoSignatureEvenWithPreparedKeys) {
  DSTU4145State* s = s_.get();
  // Slots and stored pair are both filled, which leaves the generator as the one thing lacking.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 6));
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 11));
  // Every bit but the generator's is set, so the word itself drops no other flag.
  const uint32_t no_generator = ~DSTU4145_FLAG_GENERATOR;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s, &no_generator, DSTU4145_PARAM_FLAGS));
  // Snapshot of the whole record, taken after the flag change: the refused call may not alter a
  // single byte, prepared keys and old signature included.
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(s),
                              reinterpret_cast<uint8_t*>(s) + sizeof *s);
  EXPECT_EQ(0, DSTU4145SignHash(s));
  EXPECT_EQ(0, std::memcmp(before.data(), s, sizeof *s));
  EXPECT_EQ(3u, s->filled_slots);
}

TEST_P(SigningSources, ClearingSlotsKeepsTheirX) {
  DSTU4145State* s = s_.get();
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 6));
  ASSERT_EQ(3u, s->filled_slots);
  const Element x0 = KeyOf(s->slots[0].x);
  // Type 10 wipes each slot's e and sets the count to 0, but leaves x in place. A slot therefore
  // counts as filled by the count, not by a non-zero x.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 10));
  EXPECT_EQ(0u, s->filled_slots);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(IsZero(s->slots[i].e));
  EXPECT_EQ(x0, KeyOf(s->slots[0].x));
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 6));  // refilled
  EXPECT_EQ(3u, s->filled_slots);
}

TEST_P(SigningSources, SigningAndVerifyingAllocateNothing) {
  DSTU4145State* s = s_.get();
  // The slots are filled before the failure is armed, so only signing and verifying run under it.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 6));
  // The next allocation is armed to fail: if signing or verifying allocated, that would be it,
  // and the acquire below would succeed.
  kelm::platform::fail_allocation_after(0);
  const int32_t from_slot = DSTU4145SignHash(s);
  // The comma operator runs the clearing first: the slots left over are emptied, and the signature
  // has to draw a fresh key.
  const int32_t fresh = (DSTU4145GenerateParameters(s, 10), DSTU4145SignHash(s));
  const int32_t verified = DSTU4145VerifySignature(s);
  // This acquire should be the first allocation since arming, so it must be the one that fails.
  // Results are held in locals and checked after disarming, which keeps the assertions out of the
  // armed stretch.
  DSTU4145State* probe = DSTU4145AcquireState(0, 0);
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(1, from_slot);
  EXPECT_EQ(1, fresh);
  EXPECT_EQ(1, verified);
  EXPECT_EQ(nullptr, probe);
  // Matters when the expectation above fails: a state that was acquired after all is not leaked.
  DSTU4145ReleaseState(probe);
}

INSTANTIATE_TEST_SUITE_P(Bases, SigningSources, ::testing::ValuesIn(TwoCurves()),
                         test::CurveName());

}  // namespace
