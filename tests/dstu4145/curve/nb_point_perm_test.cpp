// The permuted-form point routines give bit for bit the projective points of the DSTU4145NB*
// routines (carry-less and portable products alike), and the scalar multiplication, which runs
// in that form, gives the coordinates of the signed-digit loop written with the normal-basis
// doubling and addition or doubling.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/nb_point_perm.h"
#include "standard_curves.h"

namespace {

using namespace kelm::dstu4145;
using Words = std::vector<uint32_t>;

// Holds one standard curve set up for both families of routines: field, work and ctx serve the
// DSTU4145NB* calls, while fast and portable serve the nb_perm_* calls. In and Out cross between
// the two, so a test can feed both families the same input and compare their raw coordinates.
struct Curve {
  explicit Curve(const test::StandardCurve& v)
      : m(v.m), field(std::make_unique<DSTU4145NBField>()),
        work(std::make_unique<DSTU4145NBWork>()), n(v.n) {
    // A constructor cannot use ASSERT_*, which returns a value-less result, so a failed field
    // setup is recorded here and construction still goes on.
    EXPECT_EQ(1u, DSTU4145NBFieldInit(m, field.get()));
    // The curve setup leaves some fields of ctx unwritten; zeroing first gives those a defined
    // value.
    std::memset(&ctx, 0, sizeof ctx);
    DSTU4145NBCurveInit(&ctx, v.A, v.B.data(), m);
    DSTU4145NBMakePoint(&P, v.Px.data(), v.Py.data(), v.n.data(), m);
    // Both permuted curves are derived from field and ctx, so these two calls must come after the
    // setup above.
    nb_perm_curve_init(*field, ctx, &fast);
    nb_perm_curve_init(*field, ctx, &portable, true);
  }
  // A value below 2^bits in a 20-word buffer. For bits = 173, six words are drawn and the last is
  // cut to 13 bits. A multiple of 32 skips the mask, which would otherwise be 0 and wipe the top
  // word.
  Words Random(std::mt19937& rng, uint32_t bits) const {
    Words r(20, 0);
    for (uint32_t i = 0; i < (bits + 31) / 32; ++i) r[i] = rng();
    if (bits % 32) r[(bits - 1) / 32] &= (1u << (bits % 32)) - 1;
    return r;
  }
  // Some point of the curve in a random projective scaling.
  DSTU4145Point RandomPoint(std::mt19937& rng) const {
    // The scalar multiplication takes its operand by pointer and may make it affine in place, so
    // it gets a copy of P.
    DSTU4145Point p = P, r;
    DSTU4145NBScalarMul(*field, work.get(), &p, Random(rng, 24).data(), ctx, &r);
    const Words l = Random(rng, m);
    // Affine x is X/Z^2 and y is Y/Z^3, so (X l^2, Y l^3, Z l) is the same point for a nonzero l.
    Words l2(20), l3(20);
    DSTU4145NBSquare(l.data(), l2.data(), m);
    DSTU4145NBMul(*field, work.get(), l2.data(), l.data(), l3.data());
    DSTU4145NBMul(*field, work.get(), r.X, l2.data(), r.X);
    DSTU4145NBMul(*field, work.get(), r.Y, l3.data(), r.Y);
    DSTU4145NBMul(*field, work.get(), r.Z, l.data(), r.Z);
    return r;
  }
  NBPermPoint In(const NBPermCurve& pc, const DSTU4145Point& p) const {
    NBPermPoint q;
    nb_perm_load(pc, p.X, p.Y, p.Z, &q);
    return q;
  }
  // Only X, Y and Z pass through the permuted form; n stays zero in the result.
  DSTU4145Point Out(const NBPermCurve& pc, const NBPermPoint& q) const {
    DSTU4145Point p{};
    nb_perm_store(pc, q, p.X, p.Y, p.Z);
    return p;
  }
  DSTU4145Point Affine(const DSTU4145Point& p) const {
    DSTU4145Point r;
    DSTU4145NBToAffine(*field, work.get(), p, ctx, &r);
    return r;
  }

  uint32_t m;
  std::unique_ptr<DSTU4145NBField> field;
  std::unique_ptr<DSTU4145NBWork> work;
  Words n;
  DSTU4145CurveContext ctx;
  DSTU4145Point P;
  NBPermCurve fast, portable;
};

// Compares all 20 words of each coordinate, so the same point in another scaling fails, as do
// stray bits above the field degree. n is left out because Out does not restore it.
void ExpectSameXYZ(const DSTU4145Point& a, const DSTU4145Point& b) {
  EXPECT_EQ(0, std::memcmp(a.X, b.X, sizeof a.X));
  EXPECT_EQ(0, std::memcmp(a.Y, b.Y, sizeof a.Y));
  EXPECT_EQ(0, std::memcmp(a.Z, b.Z, sizeof a.Z));
}

class NbPointPerm : public testing::TestWithParam<test::StandardCurve> {};

TEST_P(NbPointPerm, RoutinesMatchTheNormalBasisOnes) {
  const Curve c(GetParam());
  // Seeding with m makes each run repeatable.
  std::mt19937 rng(c.m);
  DSTU4145Point inf = c.P;
  DSTU4145NBSetInfinity(&inf, c.m);
  for (int round = 0; round < 4; ++round) {
    const DSTU4145Point a = c.RandomPoint(rng), b = c.RandomPoint(rng);
    const DSTU4145Point aff = c.Affine(b);
    DSTU4145Point neg = aff;  // -b, affine
    // The negative of an affine (x, y) is (x, x + y), and field addition is XOR. With Z other than
    // one this would need Y + XZ, hence the start from aff.
    for (int i = 0; i < 20; ++i) neg.Y[i] ^= neg.X[i];
    for (const NBPermCurve* pc : {&c.fast, &c.portable}) {
      DSTU4145Point r;
      NBPermPoint q;
      DSTU4145NBDouble(*c.field, c.work.get(), a, c.ctx, &r);
      nb_perm_double(*pc, c.In(*pc, a), &q);
      ExpectSameXYZ(r, c.Out(*pc, q));

      DSTU4145NBAdd(*c.field, c.work.get(), a, b, c.ctx, &r);
      nb_perm_add(*pc, c.In(*pc, a), c.In(*pc, b), &q);
      ExpectSameXYZ(r, c.Out(*pc, q));

      const DSTU4145Point* seconds[] = {&aff, &neg};
      for (const DSTU4145Point* second : seconds) {
        r = a;
        DSTU4145NBAddInPlace(*c.field, c.work.get(), &r, *second, c.ctx);
        q = c.In(*pc, a);
        nb_perm_add_mixed(*pc, &q, c.In(*pc, *second));
        ExpectSameXYZ(r, c.Out(*pc, q));
      }
      // Mixed addition of a point to itself doubles it.
      r = b;
      DSTU4145NBAddInPlace(*c.field, c.work.get(), &r, aff, c.ctx);
      q = c.In(*pc, b);
      nb_perm_add_mixed(*pc, &q, c.In(*pc, aff));
      ExpectSameXYZ(r, c.Out(*pc, q));

      // The complete addition, its special operands included.
      const DSTU4145Point* ops[] = {&a, &b, &aff, &neg, &inf};
      // The 25 ordered pairs include a point with itself, b with its affine form (equal points,
      // different scalings), b with neg (sum at infinity) and infinity on either side or both.
      for (const DSTU4145Point* x : ops) {
        for (const DSTU4145Point* y : ops) {
          DSTU4145NBAddComplete(*c.field, c.work.get(), *x, *y, c.ctx, &r);
          nb_perm_add_complete(*pc, c.In(*pc, *x), c.In(*pc, *y), &q);
          ExpectSameXYZ(r, c.Out(*pc, q));
          EXPECT_EQ(DSTU4145NBIsFinitePoint(r, c.m) == 0, nb_perm_is_infinity(*pc, q));
        }
      }
      nb_perm_to_affine(*pc, c.In(*pc, a), &q);
      ExpectSameXYZ(c.Affine(a), c.Out(*pc, q));
    }
  }
}

// 3k over the w words of k, w + 1 words.
Words Triple(const Words& k, uint32_t w) {
  // The carry never exceeds 2, since 3(2^32 - 1) + 2 = 3 * 2^32 - 1, so one extra word is enough.
  // With w = 1, k = FFFFFFFF gives the words FFFFFFFD, 2.
  Words h(w + 1, 0);
  uint64_t carry = 0;
  for (uint32_t i = 0; i < w; ++i) {
    carry += 3ull * k[i];
    h[i] = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  h[w] = static_cast<uint32_t>(carry);
  return h;
}

// The signed-digit loop with the normal-basis routines: P affine, h = 3k, an accumulator at
// infinity taking the point to be added.
DSTU4145Point ReferenceMul(const Curve& c, DSTU4145Point p, const Words& k) {
  const uint32_t w = (c.m + 31) / 32;
  DSTU4145NBToAffine(*c.field, c.work.get(), p, c.ctx, &p);
  const Words h = Triple(k, w);
  const auto bit = [](const uint32_t* x, uint32_t i) { return (x[i / 32] >> (i % 32)) & 1; };
  DSTU4145Point neg = p;
  for (int i = 0; i < 20; ++i) neg.Y[i] ^= neg.X[i];
  DSTU4145Point acc = p;
  // Digit i is bit i of h minus bit i of k, and these digits sum to 3k - k = 2k; dropping bit 0
  // halves that to k. The top bit of h is already spent on acc = p. For k = 3, h = 1001b: P
  // doubles to 2P, then to 4P, and the digit -1 at i = 1 leaves 3P.
  for (uint32_t i = DSTU4145BitLength(h.data(), w + 1) - 1; i-- > 1;) {
    DSTU4145NBDoubleInPlace(*c.field, c.work.get(), &acc, c.ctx);
    // h may reach past the w words of k, where k counts as zero.
    const uint32_t kb = i < 32 * w ? bit(k.data(), i) : 0;
    if (bit(h.data(), i) == kb) continue;
    const DSTU4145Point& q = bit(h.data(), i) ? p : neg;
    if (DSTU4145NBIsFinitePoint(acc, c.m) == 0) {
      std::memcpy(acc.X, q.X, sizeof acc.X);
      std::memcpy(acc.Y, q.Y, sizeof acc.Y);
      std::memcpy(acc.Z, q.Z, sizeof acc.Z);
    } else {
      DSTU4145NBAddOrDouble(*c.field, c.work.get(), &acc, q, c.ctx);
    }
  }
  return acc;
}

TEST_P(NbPointPerm, ScalarMulGivesTheLoopsCoordinates) {
  const Curve c(GetParam());
  std::mt19937 rng(c.m + 1);
  const uint32_t w = (c.m + 31) / 32;
  for (int round = 0; round < 3; ++round) {
    // The last round fills all w words, so k may exceed the order and 3k may spill into word w.
    const Words k = c.Random(rng, round == 2 ? 32 * w : c.m - 1);
    const DSTU4145Point p = c.RandomPoint(rng);
    const DSTU4145Point expect = ReferenceMul(c, p, k);
    DSTU4145Point q = p, r;
    DSTU4145NBScalarMul(*c.field, c.work.get(), &q, k.data(), c.ctx, &r);
    ExpectSameXYZ(expect, r);
    // The same loop on the portable products.
    const Words h = Triple(k, w);
    // q is affine by now, because the scalar multiplication above rewrote its operand; the
    // portable loop therefore starts from the same coordinates as the reference.
    NBPermPoint acc;
    nb_perm_scalar_mul(c.portable, c.In(c.portable, q), h.data(), k.data(), w,
                       DSTU4145BitLength(h.data(), w + 1) - 1, &acc);
    ExpectSameXYZ(expect, c.Out(c.portable, acc));
  }
}

INSTANTIATE_TEST_SUITE_P(Standard, NbPointPerm, testing::ValuesIn(test::NormalCurves()),
                         test::CurveName());

}  // namespace
