// A polynomial-basis standard curve as the point tests use it: the library's curve context and
// base point next to the independent affine model of the same curve.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "affine_model.h"
#include "dstu4145/curve/pb_point.h"
#include "standard_curves.h"

namespace test {

using kelm::dstu4145::DSTU4145PBCurveInit;

struct PbCurve {
  explicit PbCurve(const StandardCurve& c)
      : sc(c), field{c.m, Exponents(c)}, curve{field, {}, model::FromWords(c.B.data(), c.m)} {
    curve.A = c.A != 0 ? field.One() : model::Bits(c.m, 0);
    ok = DSTU4145PBCurveInit(&ctx, c.A, c.B.data(), c.m, c.k1, c.k2, c.k3) == 1;
    P = Point(c.Px, c.Py);
    P_model = {false, model::FromWords(c.Px.data(), c.m), model::FromWords(c.Py.data(), c.m)};
  }

  PbCurve(const PbCurve&) = delete;

  static std::vector<unsigned> Exponents(const StandardCurve& c) {
    std::vector<unsigned> e{0, c.k1};
    if (c.k2 != 0) e.insert(e.end(), {c.k2, c.k3});
    return e;
  }

  // (x, y, 1) carrying the base point's order.
  DSTU4145Point Point(const Words& x, const Words& y) const {
    DSTU4145Point p{};
    for (int i = 0; i < 20; ++i) {
      p.X[i] = x[i];
      p.Y[i] = y[i];
      p.n[i] = sc.n[i];
    }
    p.Z[0] = 1;
    return p;
  }
  DSTU4145Point FromModel(const model::AffinePoint& a) const {
    if (a.infinity) return Point(Words(20, 0), Words(20, 0));
    return Point(model::ToWords(a.x), model::ToWords(a.y));
  }
  // The affine model point of a library point (any scaling; Z = 0 and (0, 0, 1) are infinity).
  model::AffinePoint ToModel(const DSTU4145Point& p) const;

  // p in the scaling (l^2 X, l^3 Y, l Z).
  DSTU4145Point Scaled(const DSTU4145Point& p, const model::Bits& l) const;

  model::Bits RandomNonZero(std::mt19937_64& rng) const {
    for (;;) {
      model::Bits b = model::Random(rng, sc.m);
      if (!model::IsZero(b)) return b;
    }
  }

  const StandardCurve& sc;
  model::PB field;
  model::AffineCurve<model::PB> curve;
  DSTU4145CurveContext ctx{};
  bool ok = false;
  DSTU4145Point P{};
  model::AffinePoint P_model;
};

inline model::AffinePoint PbCurve::ToModel(const DSTU4145Point& p) const {
  const model::Bits X = model::FromWords(p.X, sc.m), Y = model::FromWords(p.Y, sc.m),
                    Z = model::FromWords(p.Z, sc.m);
  if (model::IsZero(Z)) return {};
  if (model::IsZero(X) && model::IsZero(Y) && Z == field.One()) return {};  // (0, 0, 1)
  const model::Bits zi = curve.Inv(Z), zi2 = field.Sqr(zi);
  return {false, field.Mul(X, zi2), field.Mul(Y, field.Mul(zi2, zi))};
}

inline DSTU4145Point PbCurve::Scaled(const DSTU4145Point& p, const model::Bits& l) const {
  DSTU4145Point r = p;
  const model::Bits l2 = field.Sqr(l), l3 = field.Mul(l2, l);
  const auto X = model::ToWords(field.Mul(model::FromWords(p.X, sc.m), l2));
  const auto Y = model::ToWords(field.Mul(model::FromWords(p.Y, sc.m), l3));
  const auto Z = model::ToWords(field.Mul(model::FromWords(p.Z, sc.m), l));
  for (int i = 0; i < 20; ++i) {
    r.X[i] = X[i];
    r.Y[i] = Y[i];
    r.Z[i] = Z[i];
  }
  return r;
}

// Words of a point record field as a vector, for comparisons.
inline Words W(const uint32_t* a) { return Words(a, a + 20); }

}  // namespace test
