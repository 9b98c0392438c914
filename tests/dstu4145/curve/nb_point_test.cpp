// Normal-basis curve points on the 5 standard curves: compression both ways, the infinity
// encodings, the additions in their special cases, the check, the point with a given x, and
// scalar products against values of an independent affine model (tests/data).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "../field/model.h"
#include "common/kat.h"
#include "dstu4145/curve/nb_point.h"
#include "standard_curves.h"

namespace {

using namespace kelm::dstu4145;
using Words = std::vector<uint32_t>;

// Copies a raw 20-word array into a vector, so that EXPECT_EQ compares contents rather than
// pointers.
Words W(const uint32_t* x) { return Words(x, x + 20); }

// Pairs a standard curve's library context with its known values: base point, compressed form,
// order and field one. Results come back in varying projective scalings, so the Expect helpers go
// through the affine form, while tests that compare whole records use memcmp.
struct Curve {
  explicit Curve(const test::StandardCurve& v)
      : m(v.m),
        A(v.A),
        field(std::make_unique<DSTU4145NBField>()),
        work(std::make_unique<DSTU4145NBWork>()),
        B(v.B),
        n(v.n),
        x(v.Px),
        y(v.Py),
        compressed(v.P_compressed) {
    EXPECT_EQ(1u, DSTU4145NBFieldInit(m, field.get()));
    std::memset(&ctx, 0, sizeof ctx);
    DSTU4145NBCurveInit(&ctx, A, B.data(), m);
    // The one of a normal basis has all m bits set, so it is fetched from the library rather than
    // written as the number 1.
    one.assign(20, 0);
    DSTU4145NBSetOne(one.data(), m);
    DSTU4145NBMakePoint(&P, x.data(), y.data(), n.data(), m);
  }
  Words Mul(const Words& a, const Words& b) const {
    Words r(20);
    DSTU4145NBMul(*field, work.get(), a.data(), b.data(), r.data());
    return r;
  }
  // Addition in a field of characteristic two, which is also subtraction.
  static Words Xor(const Words& a, const Words& b) {
    Words r(20);
    for (int i = 0; i < 20; ++i) r[i] = a[i] ^ b[i];
    return r;
  }
  // The same point as p with Z multiplied by l: (X l^2, Y l^3, Z l).
  DSTU4145Point Scaled(const DSTU4145Point& p, const Words& l) const {
    // Starting from a copy keeps n. l must not be zero, or all three coordinates vanish and the
    // point is lost.
    DSTU4145Point r = p;
    const Words l2 = Mul(l, l);
    const Words X = Mul(W(p.X), l2), Y = Mul(Mul(W(p.Y), l2), l), Z = Mul(W(p.Z), l);
    std::copy(X.begin(), X.end(), r.X);
    std::copy(Y.begin(), Y.end(), r.Y);
    std::copy(Z.begin(), Z.end(), r.Z);
    return r;
  }
  // A field element of m bits. For m = 257 nine words are drawn and the ninth keeps one bit; when
  // m is a multiple of 32 the full mask keeps the whole top word.
  Words Random(std::mt19937& rng) const {
    Words r(20, 0);
    for (uint32_t i = 0; i < (m + 31) / 32; ++i) r[i] = rng();
    r[(m - 1) / 32] &= (m % 32) ? (1u << (m % 32)) - 1 : ~0u;
    return r;
  }
  DSTU4145Point Affine(const DSTU4145Point& p) const {
    DSTU4145Point r;
    DSTU4145NBToAffine(*field, work.get(), p, ctx, &r);
    return r;
  }
  // p is taken by value because the scalar multiplication can rewrite its operand; the caller's
  // point stays as it was.
  DSTU4145Point Times(const Words& k, DSTU4145Point p) const {
    DSTU4145Point r;
    DSTU4145NBScalarMul(*field, work.get(), &p, k.data(), ctx, &r);
    return r;
  }
  // -(x, y) = (x, x + y). A projective p would need Y + XZ instead, which is why p has to have Z
  // equal to one.
  DSTU4145Point Neg(const DSTU4145Point& p) const {  // p affine
    DSTU4145Point r = p;
    const Words y2 = Xor(W(p.X), W(p.Y));
    std::copy(y2.begin(), y2.end(), r.Y);
    return r;
  }
  bool IsInfinity(const DSTU4145Point& p) const { return DSTU4145NBIsFinitePoint(p, m) == 0; }
  // Affine x and y of p equal x and y.
  void ExpectAffine(const DSTU4145Point& p, const Words& ex, const Words& ey) const {
    // Checking Z against one as well confirms that the conversion really normalised the record. A
    // point at infinity comes out as (0, 0, one).
    const DSTU4145Point a = Affine(p);
    EXPECT_EQ(ex, W(a.X));
    EXPECT_EQ(ey, W(a.Y));
    EXPECT_EQ(one, W(a.Z));
  }
  void ExpectSame(const DSTU4145Point& p, const DSTU4145Point& q) const {
    ExpectAffine(p, W(Affine(q).X), W(Affine(q).Y));
  }

  uint32_t m, A;
  std::unique_ptr<DSTU4145NBField> field;
  std::unique_ptr<DSTU4145NBWork> work;
  DSTU4145CurveContext ctx;
  Words B, n, x, y, compressed, one;
  DSTU4145Point P;
};

// Serves both as a small integer scalar and as a bit pattern for a field element; in the second
// use Small(1) is not the field's one.
Words Small(uint64_t v) {
  Words r(20, 0);
  r[0] = static_cast<uint32_t>(v);
  r[1] = static_cast<uint32_t>(v >> 32);
  return r;
}

// Carries through all 20 words: FFFFFFFF, 0 plus 1 becomes 0, 1. A carry out of the last word is
// dropped.
Words AddSmall(Words a, uint32_t v) {  // a + v
  uint64_t carry = v;
  for (auto& word : a) {
    carry += word;
    word = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  return a;
}

// The test reads the word before the decrement, so a zero word turns into FFFFFFFF and the borrow
// moves on, while a nonzero word ends it. The words 0, 1 become FFFFFFFF, 0.
Words SubOne(Words a) {
  for (auto& word : a)
    if (word-- != 0) break;
  return a;
}

class NbPoint : public testing::TestWithParam<test::StandardCurve> {};

TEST_P(NbPoint, BasePointDecompressesCompressesAndChecks) {
  const Curve c(GetParam());
  DSTU4145Point p;
  DSTU4145NBDecompressPoint(*c.field, c.work.get(), &p, c.compressed.data(), c.n.data(), c.ctx);
  EXPECT_EQ(c.x, W(p.X));
  EXPECT_EQ(c.y, W(p.Y));
  EXPECT_EQ(c.one, W(p.Z));
  EXPECT_EQ(c.n, W(p.n));
  // Filled with ones beforehand so that any high word the compression failed to clear would show
  // up in the comparison.
  Words out(20, 0xFFFFFFFF);
  DSTU4145NBCompressPoint(*c.field, c.work.get(), p, c.ctx, out.data());
  EXPECT_EQ(c.compressed, out);

  const DSTU4145Point before = p;
  EXPECT_EQ(0u, DSTU4145NBCheckPoint(*c.field, c.work.get(), p, c.ctx));
  EXPECT_EQ(0, std::memcmp(&before, &p, sizeof p));
  // Projective form of the same point passes too and stays as it was.
  const DSTU4145Point s = c.Scaled(p, Small(0x1234567));
  EXPECT_EQ(0u, DSTU4145NBCheckPoint(*c.field, c.work.get(), s, c.ctx));
  EXPECT_EQ(c.one, W(c.Affine(s).Z));
}

// Code 1 stands for a point on the curve that its n does not take to infinity, code 3 for a record
// that is not a finite point of the curve.
TEST_P(NbPoint, CheckCodes) {
  const Curve c(GetParam());
  DSTU4145Point p = c.P;
  std::copy(c.n.begin(), c.n.end(), p.n);
  // (n + 2)P = 2P is not infinity, so the base point fails with this n although it lies on the
  // curve.
  const Words n2 = AddSmall(c.n, 2);
  std::copy(n2.begin(), n2.end(), p.n);
  EXPECT_EQ(1u, DSTU4145NBCheckPoint(*c.field, c.work.get(), p, c.ctx));
  p = c.P;
  p.X[0] ^= 1;
  EXPECT_EQ(3u, DSTU4145NBCheckPoint(*c.field, c.work.get(), p, c.ctx));
  DSTU4145Point inf = c.P;
  // The coordinates (0, 0) would satisfy the curve equation only if B were 0, which agrees with
  // infinity getting the off-curve code.
  DSTU4145NBSetInfinity(&inf, c.m);
  EXPECT_EQ(3u, DSTU4145NBCheckPoint(*c.field, c.work.get(), inf, c.ctx));
}

TEST_P(NbPoint, CurveInitWritesOnlyItsFields) {
  const Curve c(GetParam());
  DSTU4145CurveContext ctx;
  // The pattern shows which fields the setup writes: one it leaves alone still reads A5A5A5A5
  // afterwards.
  std::memset(&ctx, 0xA5, sizeof ctx);
  DSTU4145NBCurveInit(&ctx, c.A, c.B.data(), c.m);
  EXPECT_EQ(c.B, W(ctx.B));
  Words c4 = W(ctx.c);
  for (int i = 0; i < 2; ++i) DSTU4145NBSquare(c4.data(), c4.data(), c.m);
  EXPECT_EQ(c.B, c4);  // c^4 = B
  EXPECT_EQ(c.A, ctx.A);
  EXPECT_EQ(c.m, ctx.field.m);
  EXPECT_EQ(0u, ctx.field.k1 | ctx.field.k2 | ctx.field.k3);
  // For m = 173 these are w = 6 words, s = 13 bits in the top word and two_m = 346.
  EXPECT_EQ((c.m + 31) / 32, ctx.field.w);
  EXPECT_EQ(c.m % 32, ctx.field.s);
  EXPECT_EQ(2 * c.m, ctx.field.two_m);
  // From here on the fields must still hold the fill pattern. Callers therefore cannot rely on the
  // setup to clear them.
  EXPECT_EQ(0xA5A5A5A5u, ctx.field.f[0]);
  EXPECT_EQ(0xA5A5A5A5u, ctx.field.reserved);
  EXPECT_EQ(0xA5A5A5A5u, ctx.field.high_mask);
  EXPECT_EQ(0xA5A5A5A5u, ctx.field.low_mask);
  EXPECT_EQ(0xA5A5A5A5u, ctx.field.exp_inverse[19]);
}

// Two encodings count as infinity, (0, 0, one) and (one, one, 0). The finiteness test matches just
// these patterns, so an all-zero record is reported as finite.
TEST_P(NbPoint, InfinityEncodings) {
  const Curve c(GetParam());
  DSTU4145Point p = c.P;
  DSTU4145NBSetInfinity(&p, c.m);
  EXPECT_EQ(Words(20, 0), W(p.X));
  EXPECT_EQ(Words(20, 0), W(p.Y));
  EXPECT_EQ(c.one, W(p.Z));
  EXPECT_EQ(c.n, W(p.n));
  EXPECT_EQ(0u, DSTU4145NBIsFinitePoint(p, c.m));
  DSTU4145Point q = p;  // (one, one, 0)
  std::copy(c.one.begin(), c.one.end(), q.X);
  std::copy(c.one.begin(), c.one.end(), q.Y);
  std::fill(q.Z, q.Z + 20, 0u);
  EXPECT_EQ(0u, DSTU4145NBIsFinitePoint(q, c.m));
  DSTU4145Point zero{};
  EXPECT_EQ(1u, DSTU4145NBIsFinitePoint(zero, c.m));
  p.Y[0] = 1;  // (0, y, one)
  EXPECT_EQ(1u, DSTU4145NBIsFinitePoint(p, c.m));
  EXPECT_EQ(1u, DSTU4145NBIsFinitePoint(c.P, c.m));
  // Infinity in affine form: (0, 0, one) with the operand's n.
  const DSTU4145Point a = c.Affine(q);
  EXPECT_EQ(0u, DSTU4145NBIsFinitePoint(a, c.m));
  EXPECT_EQ(c.one, W(a.Z));
  EXPECT_EQ(W(q.n), W(a.n));
}

TEST_P(NbPoint, ToAffineAndEquality) {
  const Curve c(GetParam());
  std::mt19937 rng(c.m);
  const DSTU4145Point s = c.Scaled(c.P, c.Random(rng));
  EXPECT_EQ(0u, DSTU4145NBPointsDiffer(*c.field, c.work.get(), s, c.P, c.ctx));
  EXPECT_EQ(0u, DSTU4145NBPointsDiffer(*c.field, c.work.get(), c.P, s, c.ctx));
  EXPECT_EQ(0u, DSTU4145NBPointsDiffer(*c.field, c.work.get(), s, s, c.ctx));
  // s and -P share their x, so this comparison can only succeed by looking at y.
  EXPECT_EQ(1u, DSTU4145NBPointsDiffer(*c.field, c.work.get(), s, c.Neg(c.P), c.ctx));
  DSTU4145Point two;
  DSTU4145NBDouble(*c.field, c.work.get(), c.P, c.ctx, &two);
  EXPECT_EQ(1u, DSTU4145NBPointsDiffer(*c.field, c.work.get(), two, s, c.ctx));
  c.ExpectAffine(s, c.x, c.y);
  DSTU4145Point in_place = s;
  DSTU4145NBToAffine(*c.field, c.work.get(), in_place, c.ctx, &in_place);
  // Comparing the whole record also confirms that n survives a conversion whose output is its own
  // input.
  EXPECT_EQ(0, std::memcmp(&in_place, &c.P, sizeof in_place));
}

TEST_P(NbPoint, DoublingAndAdditions) {
  const Curve c(GetParam());
  std::mt19937 rng(c.m + 1);
  // These multiples come from the scalar multiplication, so the test checks the group formulas
  // against it; NbProduct ties the scalar multiplication to outside values.
  const DSTU4145Point two_k = c.Times(Small(2), c.P), three_k = c.Times(Small(3), c.P);
  // A scaled P has Z other than one, which takes the formulas through their general projective
  // case.
  const DSTU4145Point s = c.Scaled(c.P, c.Random(rng));

  DSTU4145Point two;
  DSTU4145NBDouble(*c.field, c.work.get(), s, c.ctx, &two);
  c.ExpectSame(two, two_k);
  DSTU4145Point d = c.P;
  DSTU4145NBDoubleInPlace(*c.field, c.work.get(), &d, c.ctx);
  c.ExpectSame(d, two_k);
  EXPECT_EQ(c.n, W(d.n));

  DSTU4145Point three;
  DSTU4145NBAdd(*c.field, c.work.get(), two, s, c.ctx, &three);
  c.ExpectSame(three, three_k);
  DSTU4145NBAdd(*c.field, c.work.get(), s, two, c.ctx, &three);
  c.ExpectSame(three, three_k);
  DSTU4145Point acc = two;
  // The second operand of the in-place addition is affine here, as in the other mixed additions of
  // this test.
  DSTU4145NBAddInPlace(*c.field, c.work.get(), &acc, c.P, c.ctx);
  c.ExpectSame(acc, three_k);

  // Opposite operands give (0, 0, one); equal ones in the mixed form the doubling.
  DSTU4145Point sum;
  DSTU4145NBAdd(*c.field, c.work.get(), s, c.Neg(c.P), c.ctx, &sum);
  EXPECT_TRUE(c.IsInfinity(sum));
  acc = s;
  DSTU4145NBAddInPlace(*c.field, c.work.get(), &acc, c.Neg(c.P), c.ctx);
  EXPECT_TRUE(c.IsInfinity(acc));
  acc = s;
  DSTU4145NBAddInPlace(*c.field, c.work.get(), &acc, c.P, c.ctx);
  c.ExpectSame(acc, two_k);

  // The three calls cover equal, opposite and unrelated operands, each with a projective
  // accumulator.
  acc = s;
  DSTU4145NBAddOrDouble(*c.field, c.work.get(), &acc, c.P, c.ctx);
  c.ExpectSame(acc, two_k);
  acc = s;
  DSTU4145NBAddOrDouble(*c.field, c.work.get(), &acc, c.Neg(c.P), c.ctx);
  EXPECT_TRUE(c.IsInfinity(acc));
  acc = two;
  DSTU4145NBAddOrDouble(*c.field, c.work.get(), &acc, c.P, c.ctx);
  c.ExpectSame(acc, three_k);

  // Doubling with X = 0 or Z = 0 gives (0, 0, one).
  DSTU4145Point x0 = s;
  // A point with x = 0 is its own negative, so its double is infinity.
  std::fill(x0.X, x0.X + 20, 0u);
  DSTU4145NBDouble(*c.field, c.work.get(), x0, c.ctx, &d);
  EXPECT_TRUE(c.IsInfinity(d));
  DSTU4145Point z0 = s;
  std::fill(z0.Z, z0.Z + 20, 0u);
  DSTU4145NBDouble(*c.field, c.work.get(), z0, c.ctx, &d);
  // Checks the exact words, since IsInfinity would accept the (one, one, 0) encoding too.
  EXPECT_EQ(Words(20, 0), W(d.X));
  EXPECT_EQ(c.one, W(d.Z));
}

TEST_P(NbPoint, AddCompleteCases) {
  const Curve c(GetParam());
  std::mt19937 rng(c.m + 2);
  const DSTU4145Point two_k = c.Times(Small(2), c.P), three_k = c.Times(Small(3), c.P);
  // s and t are the same point with different coordinates, so the addition has to recognise
  // equality across scalings to choose the doubling.
  const DSTU4145Point s = c.Scaled(c.P, c.Random(rng)), t = c.Scaled(c.P, c.Random(rng));
  const DSTU4145Point neg = c.Scaled(c.Neg(c.P), c.Random(rng));
  const DSTU4145Point two = c.Scaled(two_k, c.Random(rng));
  // Three forms of the neutral element: inf is (0, 0, one), inf2 is (one, one, 0), and zero_z
  // keeps the X and Y of s with Z = 0. The complete addition must treat all three alike, even
  // though the last is not one of the two fixed patterns.
  DSTU4145Point inf = c.P, inf2 = c.P, zero_z = s;
  DSTU4145NBSetInfinity(&inf, c.m);
  std::copy(c.one.begin(), c.one.end(), inf2.X);
  std::copy(c.one.begin(), c.one.end(), inf2.Y);
  std::fill(inf2.Z, inf2.Z + 20, 0u);
  std::fill(zero_z.Z, zero_z.Z + 20, 0u);

  auto add = [&](const DSTU4145Point& a, const DSTU4145Point& b) {
    DSTU4145Point r{};
    DSTU4145NBAddComplete(*c.field, c.work.get(), a, b, c.ctx, &r);
    return r;
  };
  c.ExpectSame(add(s, t), two_k);  // equal points in two scalings
  c.ExpectSame(add(s, s), two_k);
  EXPECT_TRUE(c.IsInfinity(add(s, neg)));
  EXPECT_TRUE(c.IsInfinity(add(neg, c.P)));
  c.ExpectSame(add(two, s), three_k);
  c.ExpectSame(add(s, two), three_k);
  for (const DSTU4145Point* i : {&inf, &inf2, &zero_z}) {
    c.ExpectSame(add(*i, s), s);
    c.ExpectSame(add(s, *i), s);
    EXPECT_TRUE(c.IsInfinity(add(*i, *i)));
    EXPECT_TRUE(c.IsInfinity(add(*i, inf)));
  }
  DSTU4145Point out = s;  // out may be the first operand
  DSTU4145NBAddComplete(*c.field, c.work.get(), out, two, c.ctx, &out);
  c.ExpectSame(out, three_k);
  EXPECT_EQ(c.n, W(out.n));
}

TEST_P(NbPoint, ScalarEdgeCases) {
  const Curve c(GetParam());
  std::mt19937 rng(c.m + 3);
  EXPECT_TRUE(c.IsInfinity(c.Times(c.n, c.P)));
  EXPECT_TRUE(c.IsInfinity(c.Times(Small(0), c.P)));
  // (n - 1)P = -P, whose y is x + y. With n + 1 below, the result is P again, so scalars above the
  // order must work without prior reduction.
  const DSTU4145Point minus = c.Times(SubOne(c.n), c.P);
  c.ExpectAffine(minus, c.x, Curve::Xor(c.x, c.y));
  c.ExpectAffine(c.Times(AddSmall(c.n, 1), c.P), c.x, c.y);

  // k = 1 copies the whole record, projective as it is.
  const DSTU4145Point s = c.Scaled(c.P, c.Random(rng));
  const DSTU4145Point once = c.Times(Small(1), s);
  EXPECT_EQ(0, std::memcmp(&once, &s, sizeof s));
  // Otherwise the operand is made affine in place and the result carries its n.
  DSTU4145Point p = s, r;
  // A marker in the result's n: finding c.n there afterwards proves that n was copied from the
  // operand.
  r.n[0] = 0x55;
  DSTU4145NBScalarMul(*c.field, c.work.get(), &p, Small(2).data(), c.ctx, &r);
  // p started as a scaled P, so making it affine in place must give back the base point record
  // byte for byte.
  EXPECT_EQ(0, std::memcmp(&p, &c.P, sizeof p));
  EXPECT_EQ(c.n, W(r.n));
  DSTU4145Point same = s;  // the result may be the operand
  DSTU4145NBScalarMul(*c.field, c.work.get(), &same, Small(2).data(), c.ctx, &same);
  c.ExpectSame(same, r);
  // A point at infinity stays there.
  DSTU4145Point inf = c.P;
  DSTU4145NBSetInfinity(&inf, c.m);
  EXPECT_TRUE(c.IsInfinity(c.Times(Small(12345), inf)));
}

// The point of order 2, (0, sqrt B), is what a compressed 0 decompresses to. An accumulator at
// infinity is neutral, so n times it is itself (n odd) and it fails the check.
TEST_P(NbPoint, PointOfOrderTwo) {
  const Curve c(GetParam());
  DSTU4145Point t;
  const Words zero(20, 0);
  DSTU4145NBDecompressPoint(*c.field, c.work.get(), &t, zero.data(), c.n.data(), c.ctx);
  Words root(20);
  // With x = 0 the curve equation reduces to y^2 = B, so the square root of B is the one possible
  // y.
  DSTU4145NBSqrt(c.B.data(), root.data(), c.m);
  EXPECT_EQ(zero, W(t.X));
  EXPECT_EQ(root, W(t.Y));
  EXPECT_EQ(c.one, W(t.Z));
  EXPECT_EQ(c.B, c.Mul(root, root));
  Words out(20, 7);
  DSTU4145NBCompressPoint(*c.field, c.work.get(), t, c.ctx, out.data());
  EXPECT_EQ(zero, out);

  // T is on the curve, but n is odd and nT = T is not infinity, hence code 1 and not 3.
  EXPECT_EQ(1u, DSTU4145NBCheckPoint(*c.field, c.work.get(), t, c.ctx));
  c.ExpectAffine(c.Times(c.n, t), zero, root);
  EXPECT_TRUE(c.IsInfinity(c.Times(Small(2), t)));
  // Even multiples of T are infinity and odd ones are T. In the signed-digit loop 7 is 8 - 1: the
  // first doubling takes the accumulator to infinity, and the last digit must then put -T, which
  // equals T, into it.
  EXPECT_TRUE(c.IsInfinity(c.Times(Small(10), t)));
  c.ExpectAffine(c.Times(Small(7), t), zero, root);
  // P + T has order 2n: n (P + T) = T.
  DSTU4145Point pt;
  DSTU4145NBAddComplete(*c.field, c.work.get(), c.P, t, c.ctx, &pt);
  // pt starts uninitialised and the check multiplies by the n stored in the record, so n has to be
  // filled in before the call.
  std::copy(c.n.begin(), c.n.end(), pt.n);
  EXPECT_EQ(1u, DSTU4145NBCheckPoint(*c.field, c.work.get(), pt, c.ctx));
  c.ExpectAffine(c.Times(c.n, pt), zero, root);
}

TEST_P(NbPoint, PointFromX) {
  const Curve c(GetParam());
  DSTU4145Point p;
  ASSERT_EQ(1u, DSTU4145NBPointFromX(*c.field, c.work.get(), &p, c.x.data(), c.n.data(), c.ctx));
  EXPECT_EQ(c.x, W(p.X));
  // Both (x, y) and (x, x + y) lie on the curve, and the test accepts either.
  EXPECT_TRUE(W(p.Y) == c.y || W(p.Y) == Curve::Xor(c.x, c.y));
  EXPECT_EQ(c.one, W(p.Z));
  EXPECT_EQ(c.n, W(p.n));
  const Words zero(20, 0);
  ASSERT_EQ(1u, DSTU4145NBPointFromX(*c.field, c.work.get(), &p, zero.data(), c.n.data(), c.ctx));
  Words root(20);
  DSTU4145NBSqrt(c.B.data(), root.data(), c.m);
  EXPECT_EQ(root, W(p.Y));

  // Random x: found points are on the curve, otherwise the record is left as it was. A
  // compressed value whose x has no point decompresses to a record off the curve.
  std::mt19937 rng(c.m + 4);
  int found = 0, missing = 0, off = 0;
  // Stops as soon as each of the three outcomes has been seen; the expectations after the loop
  // fail if 64 draws miss one of them.
  for (int i = 0; i < 64 && (found == 0 || missing == 0 || off == 0); ++i) {
    const Words x = c.Random(rng);
    DSTU4145Point q;
    // A recognisable fill, so that a write to the record on the failing path is noticed.
    std::memset(&q, 0x3C, sizeof q);
    const DSTU4145Point before = q;
    if (DSTU4145NBPointFromX(*c.field, c.work.get(), &q, x.data(), c.n.data(), c.ctx)) {
      ++found;
      // A random point on the curve need not have order n, so code 1 is acceptable here and only
      // the off-curve code 3 is ruled out.
      EXPECT_NE(3u, DSTU4145NBCheckPoint(*c.field, c.work.get(), q, c.ctx));
    } else {
      ++missing;
      EXPECT_EQ(0, std::memcmp(&before, &q, sizeof q));
    }
    DSTU4145NBDecompressPoint(*c.field, c.work.get(), &q, x.data(), c.n.data(), c.ctx);
    DSTU4145Point r;
    // Looks up q.X, the x that decompression arrived at, not the random value it was given. If no
    // point has that x, the decompressed record must be off the curve.
    if (!DSTU4145NBPointFromX(*c.field, c.work.get(), &r, q.X, c.n.data(), c.ctx)) {
      ++off;
      EXPECT_EQ(3u, DSTU4145NBCheckPoint(*c.field, c.work.get(), q, c.ctx));
    }
  }
  EXPECT_GT(found, 0);
  EXPECT_GT(missing, 0);
  EXPECT_GT(off, 0);
}

INSTANTIATE_TEST_SUITE_P(Standard, NbPoint, testing::ValuesIn(test::NormalCurves()),
                         test::CurveName());

// Shows the normal-basis one at a concrete size: 173 = 5 * 32 + 13, so five full words, 13 bits in
// the sixth, and zeros above. The zero x, y and n do not matter to Z.
TEST(NbPointOne, DegreeOneSeventyThree) {
  DSTU4145Point p;
  const Words zero(20, 0);
  DSTU4145NBMakePoint(&p, zero.data(), zero.data(), zero.data(), 173);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0xFFFFFFFFu, p.Z[i]);
  EXPECT_EQ((1u << 13) - 1, p.Z[5]);
  for (int i = 6; i < 20; ++i) EXPECT_EQ(0u, p.Z[i]);
}

// Scalar products against the independent affine model.
class NbProduct : public testing::TestWithParam<test::KatBlock> {};

// Each block gives k and the expected affine x and y of kP. The product is taken from the affine
// base point, from a random scaling of it and from its negative, so all three starting forms must
// lead to matching results.
TEST_P(NbProduct, MatchesModel) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const Curve c(test::CurveNamed(v.text("curve")));
  const Words k = model::WordsFromHex(v.text("k"));
  const Words x = model::WordsFromHex(v.text("x")), y = model::WordsFromHex(v.text("y"));
  c.ExpectAffine(c.Times(k, c.P), x, y);
  // Seeding from the low word of k makes the scaling repeatable for a given block.
  std::mt19937 rng(k[0]);
  c.ExpectAffine(c.Times(k, c.Scaled(c.P, c.Random(rng))), x, y);
  // k (-P) = -(k P).
  c.ExpectAffine(c.Times(k, c.Neg(c.P)), x, Curve::Xor(x, y));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, NbProduct,
                         testing::ValuesIn(test::LoadKat("dstu4145_nb_points.txt", "name", "NB_")),
                         test::KatName());

}  // namespace
