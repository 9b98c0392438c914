// The state's sound behaviour where plain parameter setting would go wrong: structural limits in
// every mode, scalar and hash-length bounds, all-or-nothing settings, standard lookup by exponent
// set, data dropped when the curve or base point changes, public keys checked against the base
// point's order, flags that can only be cleared, and null pointers.
#include <gtest/gtest.h>

#include <cstring>

#include "core/lifecycle.h"
#include "dstu4145/state/standard_tables.h"
#include "kelmbase/core.h"
#include "dstu4145/state/state.h"
#include "platform/platform.h"
#include "state_helpers.h"

namespace {

using test::Words;

uint32_t Flags(const test::State& s) { return s->flags; }

TEST(StructuralLimits, RefusedWithoutCheckMode) {
  const DSTU4145CurveParameters good = test::CurveOf(test::Curve("PB_m163"));
  struct Case {
    const char* what;
    uint32_t m, k1, k2, k3;
  } cases[] = {
      {"m even", 164, 7, 6, 3},          {"m below 163", 161, 7, 6, 3},
      {"m above 571", 573, 10, 5, 2},    {"k1 zero", 163, 0, 6, 3},
      {"k1 = m", 163, 163, 0, 0},        {"k2 without k3", 163, 7, 6, 0},
      {"k3 without k2", 163, 7, 0, 3},   {"k1 = k2", 163, 6, 6, 3},
      {"k2 = k3", 163, 7, 3, 3},         {"k3 above m", 163, 7, 6, 200},
      {"normal basis m = 163", 163, 0, 0, 0}, {"normal basis m = 175", 175, 0, 0, 0},
      {"normal basis m = 0", 0, 0, 0, 0}, {"normal basis m = 4000000000", 4000000000u, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::State s = test::Acquire(0);
    DSTU4145CurveParameters c = good;
    c.m = k.m;
    c.k1 = k.k1;
    c.k2 = k.k2;
    c.k3 = k.k3;
    EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &c, DSTU4145_PARAM_CURVE));
    EXPECT_EQ(0u, Flags(s));
  }
  // The exponents in any order are accepted, as is every normal-basis degree of the list.
  test::State s = test::Acquire(0);
  DSTU4145CurveParameters c = good;
  c.k1 = 3;
  c.k3 = 7;
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &c, DSTU4145_PARAM_CURVE));
  for (uint32_t m : {239u, 251u, 281u, 293u, 359u, 419u, 443u, 491u, 509u}) {
    DSTU4145CurveParameters nb = good;
    nb.m = m;
    nb.k1 = nb.k2 = nb.k3 = 0;
    EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &nb, DSTU4145_PARAM_CURVE)) << m;
  }
}

TEST(StructuralLimits, OrderOfFewerThan24BitsRefused) {
  const test::StandardCurve& c = test::Curve("PB_m163");
  test::State s = test::Acquire(0);
  const DSTU4145CurveParameters curve = test::CurveOf(c);
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &curve, DSTU4145_PARAM_CURVE));
  uint32_t n[19] = {0x7FFFFF};  // 23 bits
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), n, DSTU4145_PARAM_ORDER));
  DSTU4145BasePoint bp = test::BasePointOf(c);
  std::memset(bp.n, 0, sizeof bp.n);
  bp.n[0] = 0x7FFFFF;
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &bp, DSTU4145_PARAM_BASE_POINT));
  bp.n[0] = 0xFFFFFF;  // 24 bits: accepted without check mode
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &bp, DSTU4145_PARAM_BASE_POINT));
  EXPECT_EQ(3u, s->comb_width);
  // An order with bits beyond the curve's word count.
  uint32_t wide[19] = {};
  wide[6] = 1;
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), wide, DSTU4145_PARAM_ORDER));
}

TEST(ScalarBounds, OneTimeKeysBelowNInEveryMode) {
  const test::StandardCurve& c = test::Curve("PB_m163");
  test::State s = test::StateOn(c, 0, 4);
  int generator_stand_in = 0;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &generator_stand_in, DSTU4145_PARAM_GENERATOR));
  uint32_t n[19], n_plus[19], n_minus[19], zero[19] = {};
  test::CopyElement(n, c.n);
  std::memcpy(n_plus, n, sizeof n);
  n_plus[0] += 1;
  std::memcpy(n_minus, n, sizeof n);
  n_minus[0] -= 1;
  for (uint32_t type : {DSTU4145_PARAM_ONE_TIME_KEY, DSTU4145_PARAM_PRESIGNATURE_KEY}) {
    EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), zero, type)) << type;
    EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), n, type)) << type;
    EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), n_plus, type)) << type;
    EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), n_minus, type)) << type;
  }
  // The slot holds n - 1 and x((n - 1) P) = x(-P) = x(P).
  DSTU4145Presignature slot;
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &slot, DSTU4145_PARAM_SLOT0));
  EXPECT_EQ(0, std::memcmp(slot.e, n_minus, sizeof n_minus));
  EXPECT_EQ(0, std::memcmp(slot.x, c.Px.data(), sizeof slot.x));
  // A word above the field counts: 2^(32*18) is far above n.
  uint32_t high[19] = {1};
  high[18] = 1;
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), high, DSTU4145_PARAM_ONE_TIME_KEY));
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), high, DSTU4145_PARAM_PRIVATE_KEY));
  // d = n - 1 has as many bits as n: refused.
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), n_minus, DSTU4145_PARAM_PRIVATE_KEY));
  uint32_t words = 20;
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &words, DSTU4145_PARAM_HASH_WORDS));
  words = 21;
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &words, DSTU4145_PARAM_HASH_WORDS));
}

// Type 1: a size field giving another w refuses after the curve and base point are set.
TEST(AllOrNothing, DomainSizeMismatchKeepsItsSteps) {
  const test::StandardCurve& c = test::Curve("PB_m163");
  test::State s = test::Acquire(1);
  DSTU4145DomainParameters d = test::DomainOf(c);
  d.bit_size = 200;
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &d, DSTU4145_PARAM_DOMAIN));
  EXPECT_EQ(DSTU4145_FLAG_CURVE | DSTU4145_FLAG_BASE_POINT | DSTU4145_FLAG_SIGNATURE_BITS |
                DSTU4145_FLAG_ORDER,
            Flags(s));
  d.bit_size = 0xFFFFFFFFu;  // no wrap-around
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &d, DSTU4145_PARAM_DOMAIN));
}

// A refused new curve leaves the old one with its normal-basis field in use.
TEST(AllOrNothing, RefusedCurveKeepsTheOldField) {
  test::State s = test::StateOn(test::Curve("NB_m173"), 1);
  const auto before = test::Snapshot(s.get());
  const DSTU4145NBField* field = s->nb_field;
  DSTU4145CurveParameters other = test::CurveOf(test::Curve("NB_m179"));
  other.B[0] ^= 1;
  other.A = 3;  // check mode refuses
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &other, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(field, s->nb_field);
  EXPECT_EQ("", test::Differences(before, test::Snapshot(s.get())));
  // The same, failing on allocation of the new field: a non-standard normal-basis curve.
  other.A = 1;
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &other, DSTU4145_PARAM_CURVE));
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(field, s->nb_field);
  EXPECT_EQ("", test::Differences(before, test::Snapshot(s.get())));
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &other, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(0u, s->from_standard);
}

TEST(StandardLookup, ExponentsAsASet) {
  const test::StandardCurve& c = test::Curve("PB_m431");
  test::State s = test::Acquire(1);
  DSTU4145DomainParameters d = test::DomainOf(c);
  d.curve.k1 = 1;
  d.curve.k2 = 3;
  d.curve.k3 = 5;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &d, DSTU4145_PARAM_DOMAIN));
  EXPECT_EQ(9, s->standard_index);
  EXPECT_EQ(9, kelm::dstu4145::DSTU4145StandardBasePointIndex(*s));
  DSTU4145CurveParameters got;
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &got, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(5u, got.k1);  // the record's field
  EXPECT_EQ(3u, got.k2);
  EXPECT_EQ(1u, got.k3);
}

TEST(StandardLookup, FindsByCurveNotCofactorAndPerBasis) {
  using namespace kelm::dstu4145;
  ASSERT_EQ(1u, DSTU4145LoadStandardCurves());
  int32_t index = 0;
  for (const auto& c : test::StandardCurves()) {
    DSTU4145CurveBlock b;
    DSTU4145ImportCurve(&b, test::CurveOf(c));
    const int32_t expected = c.normal ? index - 11 : index;
    ++index;
    EXPECT_EQ(expected, DSTU4145FindStandardCurve(b, c.normal ? 0 : 1)) << c.name;
    b.cofactor = 99;
    EXPECT_EQ(expected, DSTU4145FindStandardCurve(b, c.normal ? 0 : 1)) << c.name;
    EXPECT_EQ(-1, DSTU4145FindStandardCurve(b, c.normal ? 1 : 0)) << c.name;
    b.B[0] ^= 1;
    EXPECT_EQ(-1, DSTU4145FindStandardCurve(b, c.normal ? 0 : 1)) << c.name;
  }
  // A normal-basis block with a polynomial-basis standard B.
  DSTU4145CurveBlock b;
  DSTU4145ImportCurve(&b, test::CurveOf(test::Curve("PB_m233")));
  b.k1 = b.k2 = b.k3 = 0;
  EXPECT_EQ(-1, DSTU4145FindStandardCurve(b, 0));
  // The standard cofactor and the caller's: Get returns the caller's.
  DSTU4145CurveParameters cp = test::CurveOf(test::Curve("PB_m163"));
  cp.cofactor = 7;
  test::State s = test::Acquire(0);
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &cp, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(0, s->standard_index);
  DSTU4145CurveParameters got;
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &got, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(7u, got.cofactor);
}

// Without standard tables (their allocation fails) lookup finds nothing and the curve is
// computed; the next setting loads them.
TEST(StandardLookup, NoTablesNoStandardCurve) {
  using namespace kelm::dstu4145;
  DSTU4145DropStandardTables();
  DSTU4145CurveBlock b;
  DSTU4145ImportCurve(&b, test::CurveOf(test::Curve("PB_m163")));
  EXPECT_EQ(-1, DSTU4145FindStandardCurve(b, 1));
  EXPECT_EQ(nullptr, DSTU4145StandardRecord(kBasisPolynomial, 0));
  test::State s = test::Acquire(1);
  kelm::platform::fail_allocation_after(0);
  const DSTU4145DomainParameters d = test::DomainOf(test::Curve("PB_m163"));
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &d, DSTU4145_PARAM_DOMAIN));
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(-1, s->standard_index);
  EXPECT_EQ(-1, DSTU4145StandardBasePointIndex(*s));
  test::State t = test::StateOn(test::Curve("PB_m163"));
  EXPECT_EQ(0, t->standard_index);
}

// Everything made for one curve goes when another is set; the same curve again changes nothing
// but the cofactor.
TEST(StaleData, NewCurveDropsEverything) {
  const test::StandardCurve& c = test::Curve("PB_m163");
  test::State s = test::StateOn(c, 0, 2);
  int generator_stand_in = 0;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &generator_stand_in, DSTU4145_PARAM_GENERATOR));
  uint32_t k[19] = {1234}, q[19], hash[8] = {5}, seed[19] = {6};
  test::CopyElement(q, c.P_compressed);
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_PRIVATE_KEY));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), q, DSTU4145_PARAM_PUBLIC_KEY));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_R));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_S));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), hash, DSTU4145_PARAM_HASH));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), seed, DSTU4145_PARAM_X_SEED));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_PRESIGNATURE_KEY));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_ONE_TIME_KEY));

  // The same curve, another cofactor: only the cofactor changes.
  const auto before = test::Snapshot(s.get());
  DSTU4145CurveParameters same = test::CurveOf(c);
  same.cofactor = 4;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &same, DSTU4145_PARAM_CURVE));
  EXPECT_EQ("Get types changed: 1 2", test::Differences(before, test::Snapshot(s.get())));
  EXPECT_EQ(4u, s->cofactor);

  const uint32_t kept = DSTU4145_FLAG_CURVE | DSTU4145_FLAG_GENERATOR | DSTU4145_FLAG_HASH_WORDS;
  const DSTU4145CurveParameters other = test::CurveOf(test::Curve("NB_m173"));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &other, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(kept, Flags(s));
  const uint32_t zero[20] = {};
  EXPECT_EQ(0, std::memcmp(s->d, zero, sizeof zero));
  EXPECT_EQ(0, std::memcmp(s->e, zero, sizeof zero));
  EXPECT_EQ(0, std::memcmp(s->slots, zero, sizeof zero));
  EXPECT_EQ(0u, s->filled_slots);
  for (uint32_t type : {3u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 14u, 15u, 16u, 19u}) {
    uint8_t out[400];
    EXPECT_EQ(0, DSTU4145GetStateParameters(s.get(), out, type)) << type;
  }
}

// A new base point drops the stored pair, the preset one-time key, the slots and the public key;
// d stays. Type 19 with the same n changes nothing of that; with another n it drops the base
// point too.
TEST(StaleData, NewBasePointDropsKeysMadeForTheOld) {
  const test::StandardCurve& c = test::Curve("NB_m233");
  test::State s = test::StateOn(c, 0, 1);
  int generator_stand_in = 0;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &generator_stand_in, DSTU4145_PARAM_GENERATOR));
  uint32_t k[19] = {1234}, q[19], n[19];
  test::CopyElement(q, c.P_compressed);
  test::CopyElement(n, c.n);
  auto fill = [&] {
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_PRIVATE_KEY));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), q, DSTU4145_PARAM_PUBLIC_KEY));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_PRESIGNATURE_KEY));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), k, DSTU4145_PARAM_ONE_TIME_KEY));
  };
  fill();
  const uint32_t dropped = DSTU4145_FLAG_PUBLIC_KEY | DSTU4145_FLAG_ONE_TIME_KEY;
  const DSTU4145BasePoint bp = test::BasePointOf(c);
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &bp, DSTU4145_PARAM_BASE_POINT));
  EXPECT_EQ(0u, Flags(s) & dropped);
  EXPECT_NE(0u, Flags(s) & DSTU4145_FLAG_PRIVATE_KEY);
  EXPECT_EQ(0u, s->filled_slots);
  uint8_t slot[152];
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), slot, DSTU4145_PARAM_SLOT0));
  for (uint8_t b : slot) ASSERT_EQ(0, b);

  fill();
  const auto before = test::Snapshot(s.get());
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), n, DSTU4145_PARAM_ORDER));
  EXPECT_EQ("", test::Differences(before, test::Snapshot(s.get())));
  n[0] += 2;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), n, DSTU4145_PARAM_ORDER));
  EXPECT_EQ(0u, Flags(s) & (dropped | DSTU4145_FLAG_BASE_POINT));
  EXPECT_EQ(0u, s->filled_slots);
}

// In check mode the public key's order is the base point's: a key of another order is refused
// whatever n comes with it, and the key is stored with the base point's n.
TEST(PublicKeyCheck, UsesTheBasePointOrder) {
  const test::StandardCurve& c = test::Curve("PB_m257");
  test::State s = test::StateOn(c, 1);
  DSTU4145AffinePoint key = test::AffineBasePointOf(c);
  std::memset(key.n, 0, sizeof key.n);
  key.n[0] = 3;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &key, DSTU4145_PARAM_AFFINE_PUBLIC_KEY));
  DSTU4145AffinePoint got;
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &got, DSTU4145_PARAM_AFFINE_PUBLIC_KEY));
  EXPECT_EQ(test::ElementOf(got.n), test::ElementOf(test::AffineBasePointOf(c).n));
  // The point (0, sqrt B) has order 2: refused even when its own "order" 2 is given.
  uint32_t zero[19] = {};
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), zero, DSTU4145_PARAM_PUBLIC_KEY));
}

TEST(FlagWord, TypeTwentyTwoOnlyClears) {
  test::State s = test::StateOn(test::Curve("PB_m163"));
  const uint32_t before = Flags(s);
  uint32_t all = 0xFFFFFFFFu;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &all, DSTU4145_PARAM_FLAGS));
  EXPECT_EQ(before, Flags(s));
  uint32_t keep_curve = DSTU4145_FLAG_CURVE | DSTU4145_FLAG_PRIVATE_KEY;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &keep_curve, DSTU4145_PARAM_FLAGS));
  EXPECT_EQ(DSTU4145_FLAG_CURVE, Flags(s));
}

TEST(NullPointers, EveryExportRefuses) {
  uint32_t x[19] = {1}, out[19];
  std::memset(out, 0x77, sizeof out);
  EXPECT_EQ(0, DSTU4145SetStateParameters(nullptr, x, DSTU4145_PARAM_PRIVATE_KEY));
  EXPECT_EQ(0, DSTU4145GetStateParameters(nullptr, out, DSTU4145_PARAM_PRIVATE_KEY));
  EXPECT_EQ(-1, DSTU4145Trace(nullptr, x));
  EXPECT_EQ(0, DSTU4145HalfTrace(nullptr, x, out));
  EXPECT_EQ(255, DSTU4145SolveQuadEqual(nullptr, x, x, out));
  DSTU4145ReleaseState(nullptr);
  test::State s = test::StateOn(test::Curve("PB_m163"));
  EXPECT_EQ(0, DSTU4145GetStateParameters(s.get(), nullptr, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(-1, DSTU4145Trace(s.get(), nullptr));
  EXPECT_EQ(0, DSTU4145HalfTrace(s.get(), nullptr, out));
  EXPECT_EQ(0, DSTU4145HalfTrace(s.get(), x, nullptr));
  EXPECT_EQ(255, DSTU4145SolveQuadEqual(s.get(), nullptr, x, out));
  EXPECT_EQ(255, DSTU4145SolveQuadEqual(s.get(), x, nullptr, out));
  EXPECT_EQ(255, DSTU4145SolveQuadEqual(s.get(), x, x, nullptr));
  for (uint32_t w : out) EXPECT_EQ(0x77777777u, w);
}

TEST(Acquire, SlotsAndCheckMode) {
  test::State none = test::Acquire(5, 0);
  EXPECT_EQ(5, none->check_mode);
  EXPECT_EQ(nullptr, none->slots);
  uint8_t out[152];
  EXPECT_EQ(0, DSTU4145GetStateParameters(none.get(), out, DSTU4145_PARAM_SLOT0));
  int generator_stand_in = 0;
  test::State on = test::StateOn(test::Curve("PB_m163"), 0, 0);
  ASSERT_EQ(1, DSTU4145SetStateParameters(on.get(), &generator_stand_in, DSTU4145_PARAM_GENERATOR));
  uint32_t e[19] = {1};
  EXPECT_EQ(0, DSTU4145SetStateParameters(on.get(), e, DSTU4145_PARAM_PRESIGNATURE_KEY));
  test::State some = test::Acquire(0, 3);
  ASSERT_NE(nullptr, some->slots);
  EXPECT_EQ(3u, some->slot_capacity);
  ASSERT_EQ(1, DSTU4145GetStateParameters(some.get(), out, DSTU4145_PARAM_SLOT0));
  for (uint8_t b : out) EXPECT_EQ(0, b);
  kelm::platform::fail_allocation_after(1);
  EXPECT_EQ(nullptr, DSTU4145AcquireState(0, 1));
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(nullptr, DSTU4145AcquireState(0, 1));
  kelm::platform::fail_allocation_after(-1);
}

// Check mode 5 validates exactly as 1 does.
TEST(Acquire, AnyNonZeroCheckModeValidates) {
  DSTU4145BasePoint bad = test::BasePointOf(test::Curve("PB_m163"));
  bad.n[0] ^= 2;
  const DSTU4145CurveParameters curve = test::CurveOf(test::Curve("PB_m163"));
  for (int32_t mode : {1, 5, -1}) {
    test::State s = test::Acquire(mode);
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &curve, DSTU4145_PARAM_CURVE));
    EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &bad, DSTU4145_PARAM_BASE_POINT)) << mode;
  }
  test::State off = test::Acquire(0);
  ASSERT_EQ(1, DSTU4145SetStateParameters(off.get(), &curve, DSTU4145_PARAM_CURVE));
  EXPECT_EQ(1, DSTU4145SetStateParameters(off.get(), &bad, DSTU4145_PARAM_BASE_POINT));
}

}  // namespace

namespace {

// Get type 17 reads the stored pair (set by signing) only while its flag is set.
TEST(StoredPair, ReadWhileFlagged) {
  test::State s = test::StateOn(test::Curve("PB_m163"));
  DSTU4145Presignature pair;
  EXPECT_EQ(0, DSTU4145GetStateParameters(s.get(), &pair, DSTU4145_PARAM_STORED_PAIR));
  s->pair_e[0] = 11;
  s->pair_x[18] = 12;
  s->flags |= DSTU4145_FLAG_STORED_PAIR;
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &pair, DSTU4145_PARAM_STORED_PAIR));
  EXPECT_EQ(11u, pair.e[0]);
  EXPECT_EQ(12u, pair.x[18]);
}

// KelmFinalize frees the standard tables (through the hook they registered); a fresh attach
// and the next setting load them again.
TEST(Finalize, FreesTheStandardTables) {
  using namespace kelm::dstu4145;
  { test::State s = test::StateOn(test::Curve("NB_m179")); }
  ASSERT_NE(nullptr, DSTU4145StandardRecord(kBasisNormal, 1));
  const std::string dir = KelmStartupDirectory;
  KelmFinalize();
  EXPECT_EQ(nullptr, DSTU4145StandardRecord(kBasisNormal, 1));
  EXPECT_EQ(nullptr, DSTU4145StandardRecord(kBasisPolynomial, 0));
  ASSERT_EQ(1, DllMain(nullptr, 1, nullptr));
  std::memcpy(KelmStartupDirectory, dir.c_str(), dir.size() + 1);  // keep the test's directory
  test::State again = test::StateOn(test::Curve("NB_m179"));
  EXPECT_EQ(1, again->standard_index);
}

}  // namespace

namespace {

// d set before the base point (after n alone) is recoded for the comb width the base point
// brings, as if it had been set after it.
TEST(StaleData, PrivateKeyRecodedForANewCombWidth) {
  const test::StandardCurve& c = test::Curve("PB_m233");
  const DSTU4145CurveParameters curve = test::CurveOf(c);
  const DSTU4145BasePoint base = test::BasePointOf(c);
  uint32_t n[19], d[19] = {0x87654321, 0x0FEDCBA9, 0x13579BDF, 0x2468ACE0};
  test::CopyElement(n, c.n);
  test::State early = test::Acquire(0), late = test::Acquire(0);
  ASSERT_EQ(1, DSTU4145SetStateParameters(early.get(), &curve, DSTU4145_PARAM_CURVE));
  ASSERT_EQ(1, DSTU4145SetStateParameters(early.get(), n, DSTU4145_PARAM_ORDER));
  ASSERT_EQ(1, DSTU4145SetStateParameters(early.get(), d, DSTU4145_PARAM_PRIVATE_KEY));
  ASSERT_EQ(1, DSTU4145SetStateParameters(early.get(), &base, DSTU4145_PARAM_BASE_POINT));
  ASSERT_EQ(1, DSTU4145SetStateParameters(late.get(), &curve, DSTU4145_PARAM_CURVE));
  ASSERT_EQ(1, DSTU4145SetStateParameters(late.get(), &base, DSTU4145_PARAM_BASE_POINT));
  ASSERT_EQ(1, DSTU4145SetStateParameters(late.get(), d, DSTU4145_PARAM_PRIVATE_KEY));
  EXPECT_NE(0u, early->comb_width);
  EXPECT_EQ(0, std::memcmp(early->comb_d, late->comb_d, sizeof early->comb_d));
}

}  // namespace
