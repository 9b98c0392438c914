// Polynomial-basis points on the 11 standard curves: compression, conversions, the tests, the
// additions and the scalar multiplication against the independent affine model, and the edge
// cases of each routine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "common/kat.h"
#include "pb_curve.h"

namespace {

using namespace kelm::dstu4145;
using test::W;
using test::Minus;
using test::Plus;
using test::Words;

// Puts v into the two low words and zeroes the other 18. WordsOf(1) is thus both the scalar 1 and
// the Z of a normalised point.
Words WordsOf(uint64_t v) {
  Words w(20, 0);
  w[0] = static_cast<uint32_t>(v);
  w[1] = static_cast<uint32_t>(v >> 32);
  return w;
}


// Demands the exact record (0, 0, 1). This is stricter than comparing through ToModel, which takes
// any Z = 0 for infinity as well. The order n is not looked at.
void ExpectInfinity(const DSTU4145Point& p) {
  EXPECT_EQ(Words(20, 0), W(p.X));
  EXPECT_EQ(Words(20, 0), W(p.Y));
  EXPECT_EQ(WordsOf(1), W(p.Z));
}

// Each test gets its own context and a generator with a fixed seed, so the random scalings repeat
// from run to run. PbCurve holds the curve parameter by reference, so the parameter has to outlive
// c_.
class PbPoint : public testing::TestWithParam<test::StandardCurve> {
 protected:
  void SetUp() override {
    c_ = std::make_unique<test::PbCurve>(GetParam());
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a context that
    // was not set up.
    ASSERT_TRUE(c_->ok);
  }
  // Multiplies a copy of the base point, because the scalar multiplication may normalise its
  // operand in place. The result may have any Z, so callers pass it through Affine before
  // comparing coordinates word by word.
  DSTU4145Point Mul(const Words& k) {
    DSTU4145Point p = c_->P, r{};
    DSTU4145PBScalarMul(&p, k.data(), c_->ctx, &r);
    return r;
  }
  // r starts as all zeros, so an order n found in the result was written by the conversion.
  // ToAffine relies on this.
  DSTU4145Point Affine(const DSTU4145Point& p) {
    DSTU4145Point r{};
    DSTU4145PBToAffine(p, c_->ctx, &r);
    return r;
  }
  // The negation is done by the model, so the expected values do not rest on library arithmetic.
  // The result has Z = 1 and carries the base point's n.
  DSTU4145Point Neg(const DSTU4145Point& p) { return c_->FromModel(c_->curve.Neg(c_->ToModel(p))); }
  std::unique_ptr<test::PbCurve> c_;
  std::mt19937_64 rng_{14};
};

TEST_P(PbPoint, ContextHoldsTheFourthRootOfB) {
  Words c4(c_->ctx.c, c_->ctx.c + 20);
  // Two squarings in place take c to c^2 and then to c^4, which must be B again.
  for (int i = 0; i < 2; ++i) pb_sqr_portable(c4.data(), c4.data(), c_->ctx.field);
  EXPECT_EQ(GetParam().B, c4);
  EXPECT_EQ(GetParam().B, W(c_->ctx.B));
  EXPECT_EQ(GetParam().A, c_->ctx.A);
}

TEST_P(PbPoint, BasePointDecompressesAndCompressesBack) {
  const auto& sc = GetParam();
  DSTU4145Point p{};
  DSTU4145PBDecompressPoint(&p, sc.P_compressed.data(), sc.n.data(), c_->ctx);
  EXPECT_EQ(sc.Px, W(p.X));
  EXPECT_EQ(sc.Py, W(p.Y));
  EXPECT_EQ(WordsOf(1), W(p.Z));
  EXPECT_EQ(sc.n, W(p.n));
  // The fill pattern makes any word that the compression fails to write show up in the comparison,
  // including the words above the field.
  Words out(20, 0xA5A5A5A5u);
  // Compressing a random scaling checks that the result depends on the point and not on its Z.
  DSTU4145PBCompressPoint(c_->Scaled(p, c_->RandomNonZero(rng_)), c_->ctx, out.data());
  EXPECT_EQ(sc.P_compressed, out);
  EXPECT_EQ(0u, DSTU4145PBCheckPoint(&p, c_->ctx));
  // The other point with this x: the same x, the other trace bit.
  const DSTU4145Point minus = Neg(c_->P);
  DSTU4145PBCompressPoint(minus, c_->ctx, out.data());
  Words flipped = sc.P_compressed;
  // The trace bit sits in bit 0 of the compressed form, so P and -P differ there alone.
  flipped[0] ^= 1;
  EXPECT_EQ(flipped, out);
  DSTU4145PBDecompressPoint(&p, out.data(), sc.n.data(), c_->ctx);
  EXPECT_EQ(W(minus.Y), W(p.Y));
  // Bits from m upward and words from w upward take no part.
  Words high = sc.P_compressed;
  // For m = 163 this sets bits 3 to 31 of word 5, and the loop then fills words 6 to 19. The field
  // element itself, bits 0 to 162, is unchanged.
  high[sc.m / 32] |= ~0u << (sc.m % 32);
  for (uint32_t i = sc.m / 32 + 1; i < 20; ++i) high[i] = ~0u;
  DSTU4145PBDecompressPoint(&p, high.data(), sc.n.data(), c_->ctx);
  EXPECT_EQ(sc.Px, W(p.X));
  EXPECT_EQ(sc.Py, W(p.Y));
  DSTU4145CurveContext ctx{};
  Words B = sc.B;
  // The same rule for B at curve setup: a stray top word and a stray bit m must be dropped, so the
  // context comes out byte for byte equal to the fixture's. Both contexts start zeroed, which
  // makes the memcmp meaningful.
  B[19] = 1;
  B[sc.m / 32] |= 1u << (sc.m % 32);
  ASSERT_EQ(1u, DSTU4145PBCurveInit(&ctx, sc.A, B.data(), sc.m, sc.k1, sc.k2, sc.k3));
  EXPECT_EQ(0, std::memcmp(&ctx, &c_->ctx, sizeof ctx));
}

TEST_P(PbPoint, ZeroDecompressesToThePointOfOrderTwo) {
  const auto& sc = GetParam();
  DSTU4145Point p{};
  const Words zero(20, 0);
  DSTU4145PBDecompressPoint(&p, zero.data(), sc.n.data(), c_->ctx);
  EXPECT_EQ(zero, W(p.X));
  EXPECT_EQ(WordsOf(1), W(p.Z));
  // At x = 0 the curve equation y^2 + xy = x^3 + Ax^2 + B leaves y^2 = B.
  EXPECT_EQ(c_->curve.B, c_->field.Sqr(model::FromWords(p.Y, sc.m)));  // Y = sqrt(B)
  // Its n-multiple for odd n is the point itself, so the check refuses it (code 1).
  DSTU4145Point q = p;
  EXPECT_EQ(1u, DSTU4145PBCheckPoint(&q, c_->ctx));
  DSTU4145Point r{};
  DSTU4145PBScalarMul(&q, sc.n.data(), c_->ctx, &r);
  EXPECT_EQ(W(p.X), W(r.X));
  EXPECT_EQ(W(p.Y), W(r.Y));
  const Words two = WordsOf(2), four = WordsOf(4);
  DSTU4145PBScalarMul(&q, two.data(), c_->ctx, &r);
  ExpectInfinity(r);
  DSTU4145PBScalarMul(&q, four.data(), c_->ctx, &r);
  ExpectInfinity(r);
  // (0, 0, 1) compresses to 0.
  Words out(20, 1);
  DSTU4145Point inf = c_->P;
  DSTU4145PBSetInfinity(&inf);
  DSTU4145PBCompressPoint(inf, c_->ctx, out.data());
  EXPECT_EQ(zero, out);
}

// The finiteness test compares whole records. It takes (0, 0, 1) and (1, 1, 0) as infinity, while
// (0, 1, 0) and the all-zero record count as finite although their Z is 0. Code that can meet
// other records with Z = 0 cannot rely on it to catch them.
TEST_P(PbPoint, InfinityEncodings) {
  DSTU4145Point p{};
  DSTU4145PBSetInfinity(&p);
  EXPECT_EQ(0u, DSTU4145PBIsFinitePoint(p));
  p.X[0] = p.Y[0] = 1;
  p.Z[0] = 0;
  EXPECT_EQ(0u, DSTU4145PBIsFinitePoint(p));
  p.X[0] = 0;
  EXPECT_EQ(1u, DSTU4145PBIsFinitePoint(p));
  p = DSTU4145Point{};
  EXPECT_EQ(1u, DSTU4145PBIsFinitePoint(p));  // the all-zero record
  p.Y[3] = 7;
  p.Z[0] = 1;
  EXPECT_EQ(1u, DSTU4145PBIsFinitePoint(p));  // (0, y, 1)
  DSTU4145PBSetInfinity(&p);
  p.X[19] = 1;  // all 20 words are compared
  EXPECT_EQ(1u, DSTU4145PBIsFinitePoint(p));
  // SetInfinity keeps n.
  DSTU4145Point q = c_->P;
  DSTU4145PBSetInfinity(&q);
  ExpectInfinity(q);
  EXPECT_EQ(GetParam().n, W(q.n));
}

TEST_P(PbPoint, ToAffine) {
  const DSTU4145Point s = c_->Scaled(c_->P, c_->RandomNonZero(rng_));
  DSTU4145Point a = Affine(s);
  EXPECT_EQ(W(c_->P.X), W(a.X));
  EXPECT_EQ(W(c_->P.Y), W(a.Y));
  EXPECT_EQ(WordsOf(1), W(a.Z));
  EXPECT_EQ(GetParam().n, W(a.n));
  a = s;
  DSTU4145PBToAffine(a, c_->ctx, &a);  // in place
  EXPECT_EQ(W(c_->P.X), W(a.X));
  // With Z = 0 there is no inverse to scale by. The conversion must then give (0, 0, 1) and still
  // carry n over.
  DSTU4145Point z = s;
  for (auto& v : z.Z) v = 0;
  a = Affine(z);
  ExpectInfinity(a);
  EXPECT_EQ(GetParam().n, W(a.n));
}

TEST_P(PbPoint, DoublingWithXOrZZeroGivesInfinity) {
  DSTU4145Point p = c_->Scaled(c_->P, c_->RandomNonZero(rng_)), r{};
  // Only X is cleared and Y stays as it was, so a zero X alone has to decide the result.
  for (auto& v : p.X) v = 0;
  DSTU4145PBDouble(p, c_->ctx, &r);
  ExpectInfinity(r);
  p = c_->P;
  for (auto& v : p.Z) v = 0;
  // r starts as a finite point, so infinity has to be written and cannot be left over from the
  // setup.
  r = c_->P;
  DSTU4145PBDouble(p, c_->ctx, &r);
  ExpectInfinity(r);
}

TEST_P(PbPoint, DoubleAndAddsMatchTheModel) {
  const auto& m = c_->curve;
  const model::AffinePoint P2 = m.Dbl(c_->P_model), P3 = m.Add(P2, c_->P_model);
  const DSTU4145Point s1 = c_->Scaled(c_->P, c_->RandomNonZero(rng_));
  DSTU4145Point d{}, a{}, t{}, o{};
  DSTU4145PBDouble(s1, c_->ctx, &d);
  EXPECT_EQ(P2, c_->ToModel(d));
  DSTU4145Point in_place = s1;
  DSTU4145PBDouble(in_place, c_->ctx, &in_place);
  EXPECT_EQ(W(d.X), W(in_place.X));
  EXPECT_EQ(W(d.Z), W(in_place.Z));

  // The double is rescaled by a fresh random factor, so the additions run on two unrelated Z
  // values and not on the simpler Z = 1.
  const DSTU4145Point s2 = c_->Scaled(d, c_->RandomNonZero(rng_));
  DSTU4145PBAdd(s2, s1, c_->ctx, &a);
  EXPECT_EQ(P3, c_->ToModel(a));
  DSTU4145PBAddTabled(s2, s1, c_->ctx, &t);  // the same projective result
  // From here on raw words are compared, not points. The addition variants must agree on the same
  // representative (X, Y, Z), so replacing one formula by another that gives the same point in a
  // different scaling fails here.
  EXPECT_EQ(W(a.X), W(t.X));
  EXPECT_EQ(W(a.Y), W(t.Y));
  EXPECT_EQ(W(a.Z), W(t.Z));
  DSTU4145PBAddOrDouble(s2, s1, c_->ctx, &o);
  EXPECT_EQ(W(a.X), W(o.X));
  EXPECT_EQ(W(a.Z), W(o.Z));
  DSTU4145PBAddComplete(s2, s1, c_->ctx, &o);
  EXPECT_EQ(W(a.X), W(o.X));
  EXPECT_EQ(W(a.Y), W(o.Y));
  EXPECT_EQ(W(a.Z), W(o.Z));
  DSTU4145Point alias = s2;  // result into the first operand
  DSTU4145PBAdd(alias, s1, c_->ctx, &alias);
  EXPECT_EQ(W(a.X), W(alias.X));
  // The previous addition overwrote alias, so the operand is restored before the next one.
  alias = s2;
  DSTU4145PBAddTabled(alias, s1, c_->ctx, &alias);
  EXPECT_EQ(W(a.Y), W(alias.Y));
  EXPECT_EQ(W(s2.n), W(alias.n));  // n untouched
}

TEST_P(PbPoint, EqualityAndAddOrDoubleOnScalings) {
  const DSTU4145Point s1 = c_->Scaled(c_->P, c_->RandomNonZero(rng_));
  const DSTU4145Point s2 = c_->Scaled(c_->P, c_->RandomNonZero(rng_));
  EXPECT_EQ(0u, DSTU4145PBPointsDiffer(s1, s2, c_->ctx));
  EXPECT_EQ(0u, DSTU4145PBPointsDiffer(s1, s1, c_->ctx));
  const DSTU4145Point neg = c_->Scaled(Neg(c_->P), c_->RandomNonZero(rng_));
  EXPECT_EQ(1u, DSTU4145PBPointsDiffer(s1, neg, c_->ctx));
  DSTU4145Point twice{};
  DSTU4145PBDouble(c_->P, c_->ctx, &twice);
  EXPECT_EQ(1u, DSTU4145PBPointsDiffer(s1, twice, c_->ctx));
  DSTU4145Point r{};
  // Both operands are P under different scalings. The plain chord formula would divide by x1 + x2
  // = 0, so the routine has to recognise the equal points and double. With neg the x are equal and
  // the y differ, which must give infinity.
  DSTU4145PBAddOrDouble(s1, s2, c_->ctx, &r);
  EXPECT_EQ(c_->curve.Dbl(c_->P_model), c_->ToModel(r));
  DSTU4145PBAddOrDouble(s1, neg, c_->ctx, &r);
  ExpectInfinity(r);
}

// The complete addition on every kind of operand pair, against the model.
TEST_P(PbPoint, AddCompleteOnAllCases) {
  const auto& m = c_->curve;
  DSTU4145Point order2{};
  const Words zero(20, 0);
  DSTU4145PBDecompressPoint(&order2, zero.data(), GetParam().n.data(), c_->ctx);
  DSTU4145Point inf_a = c_->P, inf_b = c_->P, inf_c = c_->P;
  DSTU4145PBSetInfinity(&inf_a);
  for (int i = 0; i < 20; ++i) inf_b.X[i] = inf_b.Y[i] = inf_b.Z[i] = 0;
  inf_b.X[0] = inf_b.Y[0] = 1;     // (1, 1, 0)
  for (auto& v : inf_c.Z) v = 0;  // any record with Z = 0
  DSTU4145Point p2{};
  DSTU4145PBDouble(c_->P, c_->ctx, &p2);
  const model::AffinePoint M2 = m.Dbl(c_->P_model), T = c_->ToModel(order2);
  // Draws a new factor for each operand. In "P + P" the two records therefore hold different
  // words, and equality has to be found through the scaling.
  auto S = [&](const DSTU4145Point& p) { return c_->Scaled(p, c_->RandomNonZero(rng_)); };
  struct Case {
    const char* what;
    DSTU4145Point a, b;
    model::AffinePoint expected;
  };
  const Case cases[] = {
      {"inf + P", inf_a, S(c_->P), c_->P_model},
      {"(1,1,0) + P", inf_b, S(c_->P), c_->P_model},
      {"(Z = 0) + P", inf_c, S(c_->P), c_->P_model},
      {"P + inf", S(c_->P), inf_a, c_->P_model},
      {"P + (1,1,0)", S(c_->P), inf_b, c_->P_model},
      {"P + (Z = 0)", S(c_->P), inf_c, c_->P_model},
      {"inf + inf", inf_a, inf_b, {}},
      {"(Z = 0) + (1,1,0)", inf_c, inf_b, {}},
      {"P + P", S(c_->P), S(c_->P), M2},
      {"P + (-P)", S(c_->P), S(Neg(c_->P)), {}},
      {"2P + (-2P)", S(p2), S(Neg(p2)), {}},
      {"2P + P", S(p2), S(c_->P), m.Add(M2, c_->P_model)},
      {"-P + 2P", S(Neg(c_->P)), S(p2), c_->P_model},
      {"T + T (order 2)", order2, S(order2), {}},
      {"P + T", S(c_->P), order2, m.Add(c_->P_model, T)},
      {"T + inf", order2, inf_b, T},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // r starts as P, so stale coordinates would show, and its n is there to prove that the
    // addition leaves n alone.
    DSTU4145Point r = c_->P;
    DSTU4145PBAddComplete(k.a, k.b, c_->ctx, &r);
    EXPECT_EQ(k.expected, c_->ToModel(r));
    // ToModel would accept any Z = 0, so the exact form of an infinite result is checked
    // separately.
    if (k.expected.infinity) ExpectInfinity(r);
    EXPECT_EQ(GetParam().n, W(r.n));
    DSTU4145Point alias = k.a;
    DSTU4145PBAddComplete(alias, k.b, c_->ctx, &alias);
    EXPECT_EQ(k.expected, c_->ToModel(alias));
  }
}

TEST_P(PbPoint, ScalarMulByOrderAndSmallScalars) {
  const auto& sc = GetParam();
  ExpectInfinity(Mul(sc.n));
  // (n - 1) P = -P and (n + 1) P = P, so these scalars test the multiplication just below and just
  // above the order, where the expected points are known without the model's multiplication.
  const DSTU4145Point minus = Affine(Mul(Minus(sc.n, 1)));
  const DSTU4145Point neg = Neg(c_->P);
  EXPECT_EQ(W(neg.X), W(minus.X));
  EXPECT_EQ(W(neg.Y), W(minus.Y));
  const DSTU4145Point plus = Affine(Mul(Plus(sc.n, 1)));
  EXPECT_EQ(sc.Px, W(plus.X));
  EXPECT_EQ(sc.Py, W(plus.Y));
  ExpectInfinity(Mul(Words(20, 0)));
  // k = 1 copies the record as it is, unnormalised.
  const DSTU4145Point s = c_->Scaled(c_->P, c_->RandomNonZero(rng_));
  DSTU4145Point p = s, r{};
  DSTU4145PBScalarMul(&p, WordsOf(1).data(), c_->ctx, &r);
  EXPECT_EQ(W(s.X), W(r.X));
  EXPECT_EQ(W(s.Z), W(r.Z));
  // Other k normalise the operand in place; the result may be the operand's own record.
  p = s;
  DSTU4145PBScalarMul(&p, WordsOf(3).data(), c_->ctx, &p);
  EXPECT_EQ(c_->curve.Add(c_->curve.Dbl(c_->P_model), c_->P_model), c_->ToModel(p));
  p = s;
  DSTU4145PBScalarMul(&p, WordsOf(2).data(), c_->ctx, &r);
  EXPECT_EQ(WordsOf(1), W(p.Z));
  EXPECT_EQ(sc.Px, W(p.X));
  // An infinity operand gives infinity.
  DSTU4145PBSetInfinity(&p);
  DSTU4145PBScalarMul(&p, WordsOf(5).data(), c_->ctx, &r);
  ExpectInfinity(r);
}

TEST_P(PbPoint, CheckPointCodes) {
  const auto& sc = GetParam();
  DSTU4145Point p = c_->Scaled(c_->P, c_->RandomNonZero(rng_));
  EXPECT_EQ(0u, DSTU4145PBCheckPoint(&p, c_->ctx));
  EXPECT_EQ(WordsOf(1), W(p.Z));  // normalised in place
  p = c_->P;
  // The check multiplies by the n in the record, not by one in the context. With n + 2 the product
  // is 2P, which is finite although P is on the curve, hence code 1.
  const Words n2 = Plus(sc.n, 2);
  std::copy(n2.begin(), n2.end(), p.n);
  EXPECT_EQ(1u, DSTU4145PBCheckPoint(&p, c_->ctx));
  int neither = 0;
  for (unsigned b : {0u, 1u, 77u, sc.m - 1}) {
    p = c_->P;
    // Flipping one bit of x moves the point off the curve; b = 77 is bit 13 of word 2. Code 2
    // means off the curve with n P at infinity, and code 3 means off the curve with n P finite.
    p.X[b / 32] ^= 1u << (b % 32);
    const uint32_t code = DSTU4145PBCheckPoint(&p, c_->ctx);
    EXPECT_TRUE(code == 2 || code == 3) << b << ": " << code;
    neither += code == 3 ? 1 : 0;
  }
  EXPECT_GT(neither, 0);  // off the curve, n P finite
  DSTU4145PBSetInfinity(&p);  // off the curve, its multiples at infinity
  EXPECT_EQ(2u, DSTU4145PBCheckPoint(&p, c_->ctx));
}

TEST_P(PbPoint, PointFromX) {
  const auto& sc = GetParam();
  DSTU4145Point p{};
  ASSERT_EQ(1u, DSTU4145PBPointFromX(&p, sc.Px.data(), sc.n.data(), c_->ctx));
  EXPECT_EQ(sc.Px, W(p.X));
  EXPECT_EQ(WordsOf(1), W(p.Z));
  EXPECT_EQ(sc.n, W(p.n));
  const Words negy = W(Neg(c_->P).Y);
  // x alone does not tell P from -P, so either y is accepted.
  EXPECT_TRUE(W(p.Y) == sc.Py || W(p.Y) == negy);
  const Words zero(20, 0);
  // x = 0 needs its own path, since B / x^2 does not exist there.
  ASSERT_EQ(1u, DSTU4145PBPointFromX(&p, zero.data(), sc.n.data(), c_->ctx));
  EXPECT_EQ(c_->curve.B, c_->field.Sqr(model::FromWords(p.Y, sc.m)));
  // An x with Tr(x + A + B / x^2) = 1 has no point: the output stays as it was.
  int found = 0;
  // About half of all x have no point, so 40 tries are ample to meet three of them. The count
  // checked after the loop keeps the test from passing without having met the refusal.
  for (int tries = 0; tries < 40 && found < 3; ++tries) {
    const model::Bits x = c_->RandomNonZero(rng_);
    // Putting y = xz into the curve equation and dividing by x^2 gives z^2 + z = x + A + B / x^2.
    // This has a solution z exactly when the trace of the right side is 0.
    const model::Bits t = model::Xor(model::Xor(x, c_->curve.A),
                                     c_->field.Mul(c_->curve.B, c_->curve.Inv(c_->field.Sqr(x))));
    const bool has_point = c_->field.Trace(t) == 0;
    DSTU4145Point q;
    std::memset(&q, 0x5A, sizeof q);
    const DSTU4145Point before = q;
    EXPECT_EQ(has_point ? 1u : 0u, DSTU4145PBPointFromX(&q, model::ToWords(x).data(), sc.n.data(),
                                                        c_->ctx));
    if (has_point) {
      EXPECT_TRUE(c_->curve.OnCurve(c_->ToModel(q)));
    } else {
      ++found;
      EXPECT_EQ(0, std::memcmp(&q, &before, sizeof q));
    }
  }
  EXPECT_GT(found, 0);
  // Bits from m upward: not a field element.
  Words high = sc.Px;
  // Unlike decompression, which ignores such bits, this routine must refuse them.
  high[(sc.m) / 32] |= 1u << (sc.m % 32);
  EXPECT_EQ(0u, DSTU4145PBPointFromX(&p, high.data(), sc.n.data(), c_->ctx));
}

TEST(PbCurveInit, RefusesUnsupportedFieldsWithoutWriting) {
  const Words B(20, 1);
  struct Bad {
    uint32_t m, k1, k2, k3;
  };
  // Three rows change m (162, 161 and 573). The other three keep m = 163 and spoil the exponents:
  // k1 = 0, k1 = m, and k1 = k2.
  for (const Bad& b : {Bad{162, 7, 6, 3}, Bad{161, 7, 6, 3}, Bad{163, 0, 0, 0}, Bad{163, 163, 0, 0},
                       Bad{163, 7, 7, 3}, Bad{573, 7, 6, 3}}) {
    DSTU4145CurveContext ctx;
    // The pattern shows any byte written before a refusal, so all parameters must be checked ahead
    // of the first store.
    std::memset(&ctx, 0x3C, sizeof ctx);
    const DSTU4145CurveContext before = ctx;
    EXPECT_EQ(0u, DSTU4145PBCurveInit(&ctx, 1, B.data(), b.m, b.k1, b.k2, b.k3)) << b.m;
    EXPECT_EQ(0, std::memcmp(&ctx, &before, sizeof ctx));
  }
}

INSTANTIATE_TEST_SUITE_P(Standard, PbPoint, testing::ValuesIn(test::PolynomialCurves()),
                         test::CurveName());

// Scalar multiples computed by the independent model (tests/data/dstu4145_multiples.txt).
class PbMultiple : public testing::TestWithParam<test::KatBlock> {};

TEST_P(PbMultiple, ScalarMulMatchesTheModel) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  // CurveNamed returns a reference into the static curve table, so the reference that c keeps
  // stays valid for the whole test.
  const test::PbCurve c(test::CurveNamed(v.text("curve")));
  ASSERT_TRUE(c.ok);
  const Words k = model::WordsFromHex(v.text("k"));
  DSTU4145Point p = c.P, r{};
  DSTU4145PBScalarMul(&p, k.data(), c.ctx, &r);
  // The known answers are affine, so the product is normalised first, in place.
  DSTU4145PBToAffine(r, c.ctx, &r);
  EXPECT_EQ(model::WordsFromHex(v.text("x")), W(r.X));
  EXPECT_EQ(model::WordsFromHex(v.text("y")), W(r.Y));
  EXPECT_EQ(0u, DSTU4145PBCheckPoint(&r, c.ctx));
}

INSTANTIATE_TEST_SUITE_P(Model, PbMultiple,
                         testing::ValuesIn(test::LoadKat("dstu4145_multiples.txt", "curve", "PB_")),
                         test::KatName());

}  // namespace
