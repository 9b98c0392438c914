// Every Set and Get type of the DSTU 4145 state on standard curves of both bases: what each one
// stores and reads back, the lengths that follow n, the hash rules, and refusals that change
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dstu4145/state/standard_tables.h"
#include "dstu4145/state/state.h"
#include "kelmbase/dstu4145_prng.h"
#include "state_helpers.h"

namespace {

using test::Words;

Words Get(DSTU4145State* s, uint32_t type, size_t words = 19) {
  std::vector<uint32_t> out(100, 0xA5A5A5A5u);
  EXPECT_EQ(1, DSTU4145GetStateParameters(s, out.data(), type)) << "type " << type;
  out.resize(words);
  return out;
}

Words Element(const Words& w) { return Words(w.begin(), w.begin() + 19); }

class EveryCurve : public testing::TestWithParam<test::StandardCurve> {};

// Type 1 with check mode, then every Get of the curve and base point.
TEST_P(EveryCurve, DomainSetAndRead) {
  const test::StandardCurve& c = GetParam();
  test::State s = test::StateOn(c, 1);
  uint8_t domain[336];
  std::memset(domain, 0x5C, sizeof domain);
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), domain, DSTU4145_PARAM_DOMAIN));
  DSTU4145DomainParameters expected = test::DomainOf(c);
  std::memset(expected.x_seed, 0, sizeof expected.x_seed);
  EXPECT_EQ(0, std::memcmp(&expected, domain, 332));
  for (int i = 332; i < 336; ++i) EXPECT_EQ(0x5C, domain[i]);  // bit size not written

  const Words base = Get(s.get(), DSTU4145_PARAM_AFFINE_BASE_POINT, 58);
  EXPECT_EQ(Element(c.Px), Words(base.begin(), base.begin() + 19));
  EXPECT_EQ(Element(c.Py), Words(base.begin() + 19, base.begin() + 38));
  EXPECT_EQ(Element(c.n), Words(base.begin() + 38, base.begin() + 57));
  EXPECT_EQ(c.n_bits, base[57]);
  EXPECT_EQ(Element(c.n), Get(s.get(), DSTU4145_PARAM_ORDER));
  EXPECT_EQ(c.n_bits, Get(s.get(), DSTU4145_PARAM_ORDER_BITS, 1)[0]);
  EXPECT_EQ((2 * c.n_bits + 15) / 16 * 16, Get(s.get(), DSTU4145_PARAM_SIGNATURE_BITS, 1)[0]);
  EXPECT_EQ(DSTU4145_FLAG_CURVE | DSTU4145_FLAG_BASE_POINT | DSTU4145_FLAG_SIGNATURE_BITS |
                DSTU4145_FLAG_ORDER,
            s->flags);
  EXPECT_LE(0, kelm::dstu4145::DSTU4145StandardBasePointIndex(*s));

  // The affine form of the same base point, and the base point by type 3, agree.
  test::State a = test::Acquire(1);
  const DSTU4145CurveParameters curve = test::CurveOf(c);
  const DSTU4145AffinePoint affine = test::AffineBasePointOf(c);
  ASSERT_EQ(1, DSTU4145SetStateParameters(a.get(), &curve, DSTU4145_PARAM_CURVE));
  ASSERT_EQ(1, DSTU4145SetStateParameters(a.get(), &affine, DSTU4145_PARAM_AFFINE_BASE_POINT));
  EXPECT_EQ(Get(s.get(), DSTU4145_PARAM_BASE_POINT, 39),
            Get(a.get(), DSTU4145_PARAM_BASE_POINT, 39));
}

// The same curve and base point computed (no standard tables), with the check-mode validation:
// the point decompresses onto the curve with order n, and every table equals the record's.
TEST_P(EveryCurve, ComputedEqualsStandardRecord) {
  using namespace kelm::dstu4145;
  const test::StandardCurve& c = GetParam();
  test::State standard = test::StateOn(c);
  test::State s = test::Acquire(1);
  DSTU4145CurveBlock curve;
  DSTU4145ImportCurve(&curve, test::CurveOf(c));
  DSTU4145BasePointRecord base;
  DSTU4145ImportBasePoint(&base, test::BasePointOf(c));
  ASSERT_EQ(1u, DSTU4145SetCurve(s.get(), curve, false));
  ASSERT_EQ(1u, DSTU4145SetBasePoint(s.get(), base, false));
  EXPECT_EQ(1u, DSTU4145CheckBasePoint(s.get()));
  EXPECT_EQ(-1, s->standard_index);
  EXPECT_EQ(0u, s->from_standard);
  EXPECT_EQ(c.Px, Words(s->base.X, s->base.X + 20));
  EXPECT_EQ(c.Py, Words(s->base.Y, s->base.Y + 20));
  EXPECT_EQ(0, std::memcmp(&s->curve, &standard->curve, sizeof s->curve));
  EXPECT_EQ(0, std::memcmp(&s->comb, &standard->comb, sizeof s->comb));
  EXPECT_EQ(0, std::memcmp(&s->joint, &standard->joint, sizeof s->joint));
  EXPECT_EQ(s->comb_width, standard->comb_width);
  // The affine comb tables: made by the first standard state, copied by the next, equal to the
  // computed ones.
  test::State again = test::StateOn(c);
  for (const DSTU4145State* t : {standard.get(), again.get()}) {
    EXPECT_EQ(0, std::memcmp(&s->comb_affine, &t->comb_affine, sizeof s->comb_affine));
    EXPECT_EQ(
        0, std::memcmp(&s->comb_upper_affine, &t->comb_upper_affine, sizeof s->comb_upper_affine));
  }
  EXPECT_NE(nullptr, DSTU4145FindSharedAffineComb(s->basis, again->standard_index));
  if (!c.normal) {
    EXPECT_EQ(0, std::memcmp(&s->mul_c, &standard->mul_c, sizeof s->mul_c));
  }
}

INSTANTIATE_TEST_SUITE_P(Standard, EveryCurve, testing::ValuesIn(test::StandardCurves()),
                         test::CurveName());

class Basis : public testing::TestWithParam<const char*> {};

// Keys, signature parts, hash, lengths, one-time keys and slots, each set and read back.
TEST_P(Basis, EveryTypeStoresAndReads) {
  const test::StandardCurve& c = test::Curve(GetParam());
  test::State s = test::StateOn(c, 1, 2);
  const uint32_t w = (c.m + 31) / 32;
  const uint32_t L = (2 * c.n_bits + 15) / 16 * 16;

  uint32_t d[19] = {0x12345678, 0x9ABCDEF0, 7};
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), d, DSTU4145_PARAM_PRIVATE_KEY));
  EXPECT_EQ(Element(test::ElementOf(d)), Get(s.get(), DSTU4145_PARAM_PRIVATE_KEY));

  // The base point itself as public key, compressed and affine (with a stray n: the base
  // point's order is what the key gets).
  uint32_t q[19];
  test::CopyElement(q, c.P_compressed);
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), q, DSTU4145_PARAM_PUBLIC_KEY));
  EXPECT_EQ(Element(c.P_compressed), Get(s.get(), DSTU4145_PARAM_PUBLIC_KEY));
  EXPECT_EQ(Element(c.Px), Get(s.get(), DSTU4145_PARAM_PUBLIC_X));
  EXPECT_EQ(Element(c.Py), Get(s.get(), DSTU4145_PARAM_PUBLIC_Y));
  DSTU4145AffinePoint ap = test::AffineBasePointOf(c);
  ap.n[0] ^= 2;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &ap, DSTU4145_PARAM_AFFINE_PUBLIC_KEY));
  const Words affine = Get(s.get(), DSTU4145_PARAM_AFFINE_PUBLIC_KEY, 57);
  EXPECT_EQ(Element(c.Px), Words(affine.begin(), affine.begin() + 19));
  EXPECT_EQ(Element(c.n), Words(affine.begin() + 38, affine.end()));
  EXPECT_EQ(Element(c.P_compressed), Get(s.get(), DSTU4145_PARAM_PUBLIC_KEY));
  uint32_t bits = 0;
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &bits, DSTU4145_PARAM_PUBLIC_X_BITS));
  EXPECT_EQ(kelm::dstu4145::DSTU4145BitLength(c.Px.data(), w), bits);
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), &bits, DSTU4145_PARAM_PUBLIC_Y_BITS));
  EXPECT_EQ(kelm::dstu4145::DSTU4145BitLength(c.Py.data(), w), bits);

  // r alone clears the s half; s after r keeps r; the signature block whole.
  uint32_t r[19] = {5, 6}, sv[19] = {9};
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), r, DSTU4145_PARAM_R));
  EXPECT_EQ(Element(test::ElementOf(r)), Get(s.get(), DSTU4145_PARAM_R));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), sv, DSTU4145_PARAM_S));
  EXPECT_EQ(Element(test::ElementOf(r)), Get(s.get(), DSTU4145_PARAM_R));
  EXPECT_EQ(Element(test::ElementOf(sv)), Get(s.get(), DSTU4145_PARAM_S));
  const Words D = Get(s.get(), DSTU4145_PARAM_SIGNATURE, 38);
  const auto* Db = reinterpret_cast<const uint8_t*>(D.data());
  EXPECT_EQ(5, Db[0]);
  EXPECT_EQ(9, Db[L / 16]);
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), r, DSTU4145_PARAM_R));  // s is kept
  EXPECT_EQ(Element(test::ElementOf(sv)), Get(s.get(), DSTU4145_PARAM_S));
  DSTU4145Signature sig{};
  sig.D[0] = 1;
  sig.D[151] = 2;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &sig, DSTU4145_PARAM_SIGNATURE));
  EXPECT_EQ(0, std::memcmp(&sig, Get(s.get(), DSTU4145_PARAM_SIGNATURE, 38).data(), 152));

  // L: 2 bitlen(n) rounded up to 16 and anything above it in steps of 16 up to 1216.
  for (uint32_t bad : {L - 16, L + 8, 1232u}) {
    EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), &bad, DSTU4145_PARAM_SIGNATURE_BITS)) << bad;
  }
  for (uint32_t good : {L + 16, 1216u, L}) {
    ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &good, DSTU4145_PARAM_SIGNATURE_BITS));
    EXPECT_EQ(good, Get(s.get(), DSTU4145_PARAM_SIGNATURE_BITS, 1)[0]);
  }

  // Hash: 8 words by default, cut to m bits, never zero.
  uint32_t h[20];
  for (uint32_t i = 0; i < 20; ++i) h[i] = 0xFFFFFFFFu - i;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), h, DSTU4145_PARAM_HASH));
  auto cut = [&](uint32_t words) {  // the first `words` words of h, cut to m bits
    Words e(19, 0);
    std::memcpy(e.data(), h, 4 * std::min(words, w));
    if (words >= w && c.m % 32) e[w - 1] &= (1u << (c.m % 32)) - 1;
    return e;
  };
  EXPECT_EQ(cut(8), Get(s.get(), DSTU4145_PARAM_HASH));
  EXPECT_EQ(8u, Get(s.get(), DSTU4145_PARAM_HASH_WORDS, 1)[0]);
  uint32_t twenty = 20;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), &twenty, DSTU4145_PARAM_HASH_WORDS));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), h, DSTU4145_PARAM_HASH));
  EXPECT_EQ(cut(20), Get(s.get(), DSTU4145_PARAM_HASH));
  uint32_t high[20] = {};
  high[w - 1] = c.m % 32 ? ~((1u << (c.m % 32)) - 1) : 0;
  high[w] = 1;
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), high, DSTU4145_PARAM_HASH));
  Words one(19, 0);
  if (c.normal) {
    for (uint32_t i = 0; i < c.m; ++i) one[i / 32] |= 1u << (i % 32);
  } else {
    one[0] = 1;
  }
  EXPECT_EQ(one, Get(s.get(), DSTU4145_PARAM_HASH));

  // x-seed below 2^m.
  uint32_t seed[19] = {3, 4};
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), seed, DSTU4145_PARAM_X_SEED));
  EXPECT_EQ(Element(test::ElementOf(seed)), Get(s.get(), DSTU4145_PARAM_X_SEED));
  uint32_t domain[83];
  ASSERT_EQ(1, DSTU4145GetStateParameters(s.get(), domain, DSTU4145_PARAM_DOMAIN));
  EXPECT_EQ(3u, domain[25]);

  // Preset one-time key, then two slots: e = 1 gives x(P).
  uint32_t e[19] = {0xABCDEF};
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), e, DSTU4145_PARAM_ONE_TIME_KEY));
  EXPECT_EQ(Element(test::ElementOf(e)), Get(s.get(), DSTU4145_PARAM_ONE_TIME_KEY));
  DSTU4145PseudoRNGState* g = reinterpret_cast<DSTU4145PseudoRNGState*>(&bits);  // never used
  uint32_t slot_key[19] = {1};
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), slot_key, DSTU4145_PARAM_PRESIGNATURE_KEY));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), g, DSTU4145_PARAM_GENERATOR));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), slot_key, DSTU4145_PARAM_PRESIGNATURE_KEY));
  EXPECT_EQ(0u, s->flags & DSTU4145_FLAG_ONE_TIME_KEY);  // the preset key is gone
  const Words slot0 = Get(s.get(), DSTU4145_PARAM_SLOT0, 38);
  EXPECT_EQ(Element(test::ElementOf(slot_key)), Words(slot0.begin(), slot0.begin() + 19));
  EXPECT_EQ(Element(c.Px), Words(slot0.begin() + 19, slot0.end()));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), slot_key, DSTU4145_PARAM_PRESIGNATURE_KEY));
  EXPECT_EQ(2u, s->filled_slots);
  EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), slot_key, DSTU4145_PARAM_PRESIGNATURE_KEY));

  // n alone (type 19) on a fresh curve: L follows it.
  test::State n_only = test::Acquire(1);
  const DSTU4145CurveParameters curve = test::CurveOf(c);
  ASSERT_EQ(1, DSTU4145SetStateParameters(n_only.get(), &curve, DSTU4145_PARAM_CURVE));
  uint32_t n[19];
  test::CopyElement(n, c.n);
  ASSERT_EQ(1, DSTU4145SetStateParameters(n_only.get(), n, DSTU4145_PARAM_ORDER));
  EXPECT_EQ(Element(c.n), Get(n_only.get(), DSTU4145_PARAM_ORDER));
  EXPECT_EQ(L, Get(n_only.get(), DSTU4145_PARAM_SIGNATURE_BITS, 1)[0]);
  EXPECT_EQ(0u, n_only->flags & DSTU4145_FLAG_BASE_POINT);

  // Check mode by type 21 and its flag.
  uint32_t zero = 0;
  ASSERT_EQ(1, DSTU4145SetStateParameters(n_only.get(), &zero, DSTU4145_PARAM_CHECK_MODE));
  EXPECT_EQ(0, n_only->check_mode);
  EXPECT_NE(0u, n_only->flags & DSTU4145_FLAG_CHECK_MODE_SET);
}

INSTANTIATE_TEST_SUITE_P(Both, Basis, testing::Values("PB_m163", "PB_m431", "NB_m173", "NB_m233"));

// Each refused Set, with the state set up as far as possible, leaves every Get as it was.
TEST_P(Basis, RefusalsChangeNothing) {
  const test::StandardCurve& c = test::Curve(GetParam());
  test::State s = test::StateOn(c, 1, 1);
  uint32_t d[19] = {77};
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), d, DSTU4145_PARAM_PRIVATE_KEY));
  uint32_t e[19] = {99};
  ASSERT_EQ(1, DSTU4145SetStateParameters(s.get(), e, DSTU4145_PARAM_ONE_TIME_KEY));

  uint32_t n[19], n_plus_2[19], zero[19] = {}, big[19];
  test::CopyElement(n, c.n);
  test::CopyElement(n_plus_2, c.n);
  n_plus_2[0] += 2;
  std::memset(big, 0xFF, sizeof big);
  DSTU4145CurveParameters bad_curve = test::CurveOf(c);
  bad_curve.B[0] ^= 1;
  bad_curve.A = 2;  // refused by check mode (not standard)
  DSTU4145CurveParameters bad_limits = test::CurveOf(c);
  bad_limits.m = 300;  // even
  DSTU4145BasePoint bad_base = test::BasePointOf(c);
  bad_base.n[0] ^= 2;  // not prime
  DSTU4145AffinePoint off_curve = test::AffineBasePointOf(c);
  off_curve.y[0] ^= 1;
  DSTU4145DomainParameters bad_domain = test::DomainOf(c);
  bad_domain.curve = bad_limits;
  uint32_t L_bad = 8, words_bad = 21, odd = 1;
  DSTU4145Signature sig{};

  struct Case {
    const char* what;
    const void* data;
    uint32_t type;
  } cases[] = {
      {"null data", nullptr, DSTU4145_PARAM_PRIVATE_KEY},
      {"unknown type 17", d, 17},
      {"unknown type 20", d, 20},
      {"unknown type 23", d, 23},
      {"curve refused by check mode", &bad_curve, DSTU4145_PARAM_CURVE},
      {"curve outside the limits", &bad_limits, DSTU4145_PARAM_CURVE},
      {"domain with a curve outside the limits", &bad_domain, DSTU4145_PARAM_DOMAIN},
      {"base point with n not prime", &bad_base, DSTU4145_PARAM_BASE_POINT},
      {"affine base point off the curve", &off_curve, DSTU4145_PARAM_AFFINE_BASE_POINT},
      {"d zero", zero, DSTU4145_PARAM_PRIVATE_KEY},
      {"d = n", n, DSTU4145_PARAM_PRIVATE_KEY},
      {"d of 19 words", big, DSTU4145_PARAM_PRIVATE_KEY},
      {"public key of order 2 (compressed 0)", zero, DSTU4145_PARAM_PUBLIC_KEY},
      {"affine public key off the curve", &off_curve, DSTU4145_PARAM_AFFINE_PUBLIC_KEY},
      {"r zero", zero, DSTU4145_PARAM_R},
      {"r = n", n, DSTU4145_PARAM_R},
      {"s = n + 2", n_plus_2, DSTU4145_PARAM_S},
      {"presignature without generator", e, DSTU4145_PARAM_PRESIGNATURE_KEY},
      {"x-seed of 19 words", big, DSTU4145_PARAM_X_SEED},
      {"L too short", &L_bad, DSTU4145_PARAM_SIGNATURE_BITS},
      {"e zero", zero, DSTU4145_PARAM_ONE_TIME_KEY},
      {"e = n", n, DSTU4145_PARAM_ONE_TIME_KEY},
      {"21 hash words", &words_bad, DSTU4145_PARAM_HASH_WORDS},
      {"n + 2 not prime", n_plus_2, DSTU4145_PARAM_ORDER},
      {"n zero", zero, DSTU4145_PARAM_ORDER},
      {"generator null", nullptr, DSTU4145_PARAM_GENERATOR},
      {"signature null", nullptr, DSTU4145_PARAM_SIGNATURE},
      {"check mode null", nullptr, DSTU4145_PARAM_CHECK_MODE},
      {"unknown type 0", &odd, 0},
      {"unknown type 1000", &sig, 1000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto before = test::Snapshot(s.get());
    EXPECT_EQ(0, DSTU4145SetStateParameters(s.get(), k.data, k.type));
    EXPECT_EQ("", test::Differences(before, test::Snapshot(s.get())));
  }
}

// Get codes outside the table and parameters not present return 0 and write nothing.
TEST(GetTypes, AbsentAndUnknownWriteNothing) {
  test::State s = test::Acquire(0, 0);
  for (uint32_t type = 0; type <= 30; ++type) {
    uint8_t out[400];
    std::memset(out, 0x3C, sizeof out);
    EXPECT_EQ(0, DSTU4145GetStateParameters(s.get(), out, type)) << type;
    for (uint8_t b : out) ASSERT_EQ(0x3C, b) << type;
  }
  test::State on = test::StateOn(test::StandardCurves()[0]);
  for (uint32_t type : {8u, 13u, 21u, 22u, 28u}) {
    uint8_t out[400];
    EXPECT_EQ(0, DSTU4145GetStateParameters(on.get(), out, type)) << type;
  }
  uint32_t zero = 0;
  ASSERT_EQ(1, DSTU4145SetStateParameters(on.get(), &zero, DSTU4145_PARAM_FLAGS));
  const auto all = test::Snapshot(on.get());
  for (uint32_t type = 0; type <= 30; ++type) EXPECT_EQ(0, all[type].rc) << type;
}

}  // namespace
