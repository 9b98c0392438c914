// DSTU4145GenerateParameters: the flags each type needs, the bookkeeping types, drawn keys below
// 2^(bitlen(n) - 1), base points generated three ways in both bases, and failures that leave the
// key or base point they would have replaced as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/record.h"
#include "dstu4145/curve/state_record.h"
#include "dstu4145/field/field_element.h"
#include "dstu4145/generator/prng.h"
#include "sign_fixture.h"

namespace {

using test::Element;

// One polynomial-basis and one normal-basis curve, so each test below runs once per field
// representation. The names must match exactly: a curve that isn't found is simply left out, and
// the tests then lose that basis without failing here.
std::vector<test::StandardCurve> TwoCurves() {
  std::vector<test::StandardCurve> r;
  for (const auto& c : test::StandardCurves())
    if (c.name == "PB_m163" || c.name == "NB_m173") r.push_back(c);
  return r;
}

// Raw bytes of the record followed by those of its slot array, which lives outside the record. The
// slots pointer is part of the record bytes, so moving the array counts as a change too; for that
// reason snapshots are only compared when taken from the same state.
std::vector<uint8_t> Snapshot(const DSTU4145State* s) {
  std::vector<uint8_t> b(reinterpret_cast<const uint8_t*>(s),
                         reinterpret_cast<const uint8_t*>(s) + sizeof *s);
  if (s->slots != nullptr) {
    const auto* p = reinterpret_cast<const uint8_t*>(s->slots);
    b.insert(b.end(), p, p + s->slot_capacity * sizeof(DSTU4145PresignSlot));
  }
  return b;
}

class Generation : public ::testing::TestWithParam<test::StandardCurve> {
 protected:
  // A state with everything set: key pair, x-seed, two slots of which one is filled.
  test::State Full() {
    test::State s = test::StateOn(GetParam(), gen_.get(), 2);
    // Type 3 makes the key pair before anything else is added, so refusals seen later in the tests
    // can't come from a missing key.
    EXPECT_EQ(1, DSTU4145GenerateParameters(s.get(), 3));
    Element x = test::ElementFromHex("3");
    EXPECT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_X_SEED, x));
    // One key goes into a state with two slots, which leaves one slot filled and the other empty.
    Element e = test::ElementFromHex("123456789");
    EXPECT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_PRESIGNATURE_KEY, e));
    return s;
  }

  test::Generator gen_ = test::MakeGenerator(5);
};

// Each case starts from a fresh Full() state, so a flag cleared for one type can't cause the
// refusal of the next.
TEST_P(Generation, MissingFlagRefusesAndChangesNothing) {
  struct Case {
    uint32_t type;
    // Zero stands for no flag withheld: the mask is then 0xFFFFFFFF, and the refusal must come
    // from the type number itself, as for 13, 100 and 0xFFFFFFFF.
    uint32_t missing;
  };
  const Case cases[] = {
      {0, DSTU4145_FLAG_CURVE},      {0, DSTU4145_FLAG_GENERATOR}, {0, DSTU4145_FLAG_ORDER},
      {1, DSTU4145_FLAG_CURVE},      {1, DSTU4145_FLAG_GENERATOR}, {1, DSTU4145_FLAG_ORDER},
      {2, DSTU4145_FLAG_CURVE},      {2, DSTU4145_FLAG_BASE_POINT}, {2, DSTU4145_FLAG_PRIVATE_KEY},
      {3, DSTU4145_FLAG_BASE_POINT}, {3, DSTU4145_FLAG_GENERATOR}, {3, DSTU4145_FLAG_ORDER},
      {4, DSTU4145_FLAG_CURVE},      {4, DSTU4145_FLAG_GENERATOR}, {4, DSTU4145_FLAG_ORDER},
      {5, DSTU4145_FLAG_CURVE},      {5, DSTU4145_FLAG_X_SEED},    {5, DSTU4145_FLAG_ORDER},
      {6, DSTU4145_FLAG_BASE_POINT}, {7, DSTU4145_FLAG_GENERATOR}, {11, DSTU4145_FLAG_BASE_POINT},
      {11, DSTU4145_FLAG_GENERATOR}, {12, DSTU4145_FLAG_GENERATOR}, {12, DSTU4145_FLAG_ORDER},
      {13, 0},                       {100, 0},                     {0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " without " << c.missing);
    test::State s = Full();
    const uint32_t mask = ~c.missing;
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &mask, DSTU4145_PARAM_FLAGS));
    // Taken after the flags were masked, so the comparison covers only what the refused call does.
    const std::vector<uint8_t> before = Snapshot(s.get());
    EXPECT_EQ(0, DSTU4145GenerateParameters(s.get(), c.type));
    EXPECT_EQ(before, Snapshot(s.get()));
  }
  // Type 8 succeeds even on an empty state (see BookkeepingTypes), so only the null pointer can
  // explain this refusal.
  EXPECT_EQ(0, DSTU4145GenerateParameters(nullptr, 8));
}

// Type 8 needs nothing set. Type 9 succeeds only while a signature is present: it is refused on an
// empty state and with just keys and a hash, accepted after SignHash, and refused again once the s
// flag is gone.
TEST_P(Generation, BookkeepingTypes) {
  test::State empty(DSTU4145AcquireState(0, 0));
  EXPECT_EQ(1, DSTU4145GenerateParameters(empty.get(), 8));
  EXPECT_EQ(0, DSTU4145GenerateParameters(empty.get(), 9));
  test::State s = Full();
  std::mt19937_64 rng(1);
  test::SetHash(s.get(), test::RandomElement(rng, 256));
  EXPECT_EQ(0, DSTU4145GenerateParameters(s.get(), 9));
  ASSERT_EQ(1, DSTU4145SignHash(s.get()));
  EXPECT_EQ(1, DSTU4145GenerateParameters(s.get(), 9));
  const uint32_t no_s = ~DSTU4145_FLAG_S;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &no_s, DSTU4145_PARAM_FLAGS));
  EXPECT_EQ(0, DSTU4145GenerateParameters(s.get(), 9));
}

TEST_P(Generation, DrawnKeysAreNonZeroAndBelowHalfTheOrder) {
  test::State s = Full();
  const uint32_t bits = GetParam().n_bits;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), i % 2));  // e, then d
    const Element k =
        test::GetElement(s.get(), i % 2 ? DSTU4145_PARAM_PRIVATE_KEY : DSTU4145_PARAM_ONE_TIME_KEY);
    const uint32_t len = kelm::dstu4145::DSTU4145BitLength(k.data(), 19);
    EXPECT_GT(len, 0u);
    // A key has at least one bit fewer than n and is therefore below n. With n_bits = 163, for
    // example, it has at most 162 bits and stays below 2^162.
    EXPECT_LT(len, bits);
  }
  // After type 1 the old Q no longer belongs to d; type 2 makes it again and signatures verify.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), 2));
  std::mt19937_64 rng(2);
  test::SetHash(s.get(), test::RandomElement(rng, 256));
  ASSERT_EQ(1, DSTU4145SignHash(s.get()));
  EXPECT_EQ(1, DSTU4145VerifySignature(s.get()));
}

// A base point made by type 4, 5 or 12 passes a check-mode Set, and keys made on it sign.
void ExpectUsableBasePoint(DSTU4145State* s, const test::StandardCurve& c) {
  DSTU4145BasePoint base{};
  ASSERT_EQ(1, DSTU4145GetStateParameters(s, &base, DSTU4145_PARAM_BASE_POINT));
  // A separate state is used so that the point is judged by Set alone, whatever the generating
  // state accepted. The curve has to go in before the point that is checked against it.
  test::State checked(DSTU4145AcquireState(1, 0));
  const DSTU4145CurveParameters curve = test::CurveBlock(c);
  ASSERT_EQ(1, DSTU4145SetStateParameters(checked.get(), &curve, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(1, DSTU4145SetStateParameters(checked.get(), &base, DSTU4145_PARAM_BASE_POINT));
  // Keys are made afresh because a pair belongs to the base point it was computed on.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s, 3));
  std::mt19937_64 rng(4);
  test::SetHash(s, test::RandomElement(rng, 256));
  ASSERT_EQ(1, DSTU4145SignHash(s));
  EXPECT_EQ(1, DSTU4145VerifySignature(s));
}

TEST_P(Generation, BasePointsOfOrderN) {
  const test::StandardCurve& c = GetParam();
  for (uint32_t type : {4u, 12u, 5u}) {
    SCOPED_TRACE(type);
    // Starts with no base point at all, so the one read back can only come from the call under
    // test.
    test::State s(DSTU4145AcquireState(0, 0));
    const DSTU4145CurveParameters curve = test::CurveBlock(c);
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &curve, DSTU4145_PARAM_CURVE));
    Element n{};
    std::memcpy(n.data(), c.n.data(), sizeof n);
    ASSERT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_ORDER, n));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), gen_.get(), DSTU4145_PARAM_GENERATOR));
    Element px{};
    std::memcpy(px.data(), c.Px.data(), sizeof px);
    // Type 5 draws nothing and takes x from the seed. The standard base point's x is known to give
    // a point of order n, which an arbitrary x may not.
    if (type == 5) {
      ASSERT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_X_SEED, px));
    }
    ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), type));
    DSTU4145AffineBasePoint affine{};
    ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &affine, DSTU4145_PARAM_AFFINE_BASE_POINT));
    Element x{};
    std::memcpy(x.data(), affine.point.x, sizeof x);
    if (type == 5) {
      EXPECT_EQ(px, x);
    }
    if (type == 12) {
      EXPECT_EQ(0, std::memcmp(s->x_seed, x.data(), sizeof x)) << "the x-seed keeps the last x";
    }
    ExpectUsableBasePoint(s.get(), c);
  }
}

// The record fields and tables of the base point.
struct BasePointImage {
  std::vector<uint8_t> bytes;
  explicit BasePointImage(const DSTU4145State* s) {
    auto add = [&](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(s->P, sizeof s->P);
    add(&s->base, sizeof s->base);
    add(&s->comb, sizeof s->comb);
    add(&s->joint, sizeof s->joint);
    add(&s->comb_width, sizeof s->comb_width);
  }
  bool operator==(const BasePointImage& o) const { return bytes == o.bytes; }
};

TEST_P(Generation, FailedBasePointSearchKeepsTheBasePoint) {
  const test::StandardCurve& c = GetParam();
  test::State s = test::StateOn(c, gen_.get(), 2, 0);
  // An n that no point has: every candidate fails its order test.
  Element n{};
  std::memcpy(n.data(), c.n.data(), sizeof n);
  // Only the low word changes, so the false order keeps the bit length of the real one.
  n[0] += 2;
  ASSERT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_ORDER, n));
  for (uint32_t type : {4u, 12u}) {
    SCOPED_TRACE(type);
    // Written straight into the record on every pass, since the previous type has already emptied
    // the slot; filled_slots has to be set by hand to match.
    s->slots[1].e[0] = 5;  // a filled slot, which the search empties whatever its outcome
    s->slots[1].x[0] = 9;
    s->filled_slots = 1;
    const BasePointImage before(s.get());
    std::vector<uint32_t> seed(s->x_seed, s->x_seed + 20);
    EXPECT_EQ(0, DSTU4145GenerateParameters(s.get(), type));
    EXPECT_TRUE(before == BasePointImage(s.get()));
    EXPECT_EQ(0u, s->filled_slots);
    EXPECT_EQ(0u, s->slots[1].e[0]);
    EXPECT_EQ(0u, s->slots[1].x[0]);
    if (type == 12) {
      EXPECT_NE(seed, std::vector<uint32_t>(s->x_seed, s->x_seed + 20)) << "the last draw stays";
    }
  }
}

// Runs the same seeds through two states that differ only in check mode. Refused by both means
// that x has no point; accepted by the plain state alone means a point of the wrong order. The
// loop stops once both kinds were met, after at most 198 seeds.
TEST_P(Generation, BasePointFromSeedRefusals) {
  const test::StandardCurve& c = GetParam();
  test::State checked = test::StateOn(c, gen_.get(), 0, 1);
  test::State plain = test::StateOn(c, gen_.get(), 0, 0);
  bool no_point = false, wrong_order = false;
  for (uint32_t x = 2; x < 200 && !(no_point && wrong_order); ++x) {
    Element seed{};
    seed[0] = x;
    ASSERT_EQ(1, test::SetElement(plain.get(), DSTU4145_PARAM_X_SEED, seed));
    ASSERT_EQ(1, test::SetElement(checked.get(), DSTU4145_PARAM_X_SEED, seed));
    // Taken anew for each x, because an accepted seed replaces the base point. The flags are read
    // after the seed was set, so its flag is already among them.
    const BasePointImage before(checked.get());
    const uint32_t flags = checked->flags;
    const int32_t accepted = DSTU4145GenerateParameters(plain.get(), 5);
    const int32_t checked_ok = DSTU4145GenerateParameters(checked.get(), 5);
    if (accepted == 0) no_point = true;
    if (accepted == 1 && checked_ok == 0) wrong_order = true;
    if (checked_ok == 0) {
      EXPECT_TRUE(before == BasePointImage(checked.get())) << "x = " << x;
      EXPECT_EQ(flags, checked->flags);
    }
    // Check mode may only narrow what is accepted: a seed without a point fails in both states.
    if (accepted == 0) {
      EXPECT_EQ(0, checked_ok);
    }
  }
  EXPECT_TRUE(no_point);
  EXPECT_TRUE(wrong_order);
}

// A generator that has lost its cipher state (as after a failed reinitialisation) draws nothing:
// every draw is zero, so every search fails.
TEST_P(Generation, ExhaustedDrawsChangeNothing) {
  test::State s = Full();
  test::Generator dead = test::MakeGenerator(9);
  kelm::release_record(dead->cipher);
  // The record is already released, so the pointer must not be left dangling for later draws or
  // for the generator's own cleanup.
  dead->cipher = nullptr;
  // Has to run while the state still holds the live generator: it makes the one-time pair that the
  // first signature below uses up.
  ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), 11));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), dead.get(), DSTU4145_PARAM_GENERATOR));
  std::mt19937_64 rng(6);
  test::SetHash(s.get(), test::RandomElement(rng, 256));
  ASSERT_EQ(1, DSTU4145SignHash(s.get()));  // the stored pair serves
  ASSERT_EQ(1, DSTU4145SignHash(s.get()));  // the slot serves
  ASSERT_EQ(0u, s->filled_slots);
  for (uint32_t type : {0u, 1u, 3u, 6u, 11u}) {
    SCOPED_TRACE(type);
    const std::vector<uint8_t> before = Snapshot(s.get());
    EXPECT_EQ(0, DSTU4145GenerateParameters(s.get(), type));
    EXPECT_EQ(before, Snapshot(s.get()));
  }
  // With the pair and the slot both spent, signing needs a fresh draw. Its failure must also leave
  // the previous signature in place.
  const std::vector<uint8_t> before = Snapshot(s.get());
  EXPECT_EQ(0, DSTU4145SignHash(s.get()));
  EXPECT_EQ(before, Snapshot(s.get()));
  // These searches empty the slots, and type 12 leaves its last draw in the x-seed, so only the
  // base point and the flags are compared rather than the whole state.
  for (uint32_t type : {4u, 12u}) {
    SCOPED_TRACE(type);
    const BasePointImage base(s.get());
    const uint32_t flags = s->flags;
    EXPECT_EQ(0, DSTU4145GenerateParameters(s.get(), type));
    EXPECT_TRUE(base == BasePointImage(s.get()));
    EXPECT_EQ(flags, s->flags);
  }
}

TEST_P(Generation, PublicKeyOfARefusedPrivateKey) {
  test::State s = Full();
  // Full() has already set the private-key flag, so type 2 gets past the flag test and has to
  // refuse the value of d itself, keeping the old Q.
  std::memcpy(s->d, s->n, sizeof s->d);  // as many bits as n: Set type 5 refuses it
  const std::vector<uint8_t> with_bad_d = Snapshot(s.get());
  EXPECT_EQ(0, DSTU4145GenerateParameters(s.get(), 2));
  EXPECT_EQ(with_bad_d, Snapshot(s.get()));
}

INSTANTIATE_TEST_SUITE_P(Bases, Generation, ::testing::ValuesIn(TwoCurves()), test::CurveName());

}  // namespace
