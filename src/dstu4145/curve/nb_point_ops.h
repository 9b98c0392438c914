// The normal-basis field as nb_point_formulas.h takes it: 20-word elements, products and
// inversions in the caller's working memory, tests over the w significant words. Internal to
// nb_point*.cpp.
#pragma once

#include <cstdint>
#include <cstring>

#include "dstu4145/curve/nb_point_formulas.h"
#include "dstu4145/curve/point.h"
#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

// Binds one field, one work area and one curve to the interface the formula templates expect, with
// elements passed by value. Each operation fills a local and returns it, so a formula may assign a
// result over its own operand. The constructor copies c and reduces A to a flag, but keeps the
// field by reference and the work area by pointer, so both must outlive the object. Products and
// inversions share that work area, so one object must not serve two threads at once.
class NBPointOps {
 public:
  struct Elem {
    uint32_t v[kElementWords];
  };
  using P = nb_formulas::Point<NBPointOps>;

  // The word count rounds up: m = 163 gives w = 6, with 3 bits used in the top word.
  NBPointOps(const DSTU4145NBField& field, DSTU4145NBWork* work, const DSTU4145CurveContext& ctx)
      : field_(field), work_(work), m_(field.m), w_((field.m + 31) / 32), a_(ctx.A != 0) {
    std::memcpy(c_.v, ctx.c, sizeof c_.v);
  }

  Elem zero() const { return Elem{}; }
  Elem one() const {
    Elem r;
    DSTU4145NBSetOne(r.v, m_);
    return r;
  }
  Elem mul(const Elem& a, const Elem& b) const {
    Elem r;
    DSTU4145NBMul(field_, work_, a.v, b.v, r.v);
    return r;
  }
  Elem sqr(const Elem& a) const {
    Elem r;
    DSTU4145NBSquare(a.v, r.v, m_);
    return r;
  }
  Elem inv(const Elem& a) const {
    Elem r;
    DSTU4145NBInvert(field_, work_, a.v, r.v);
    return r;
  }
  static Elem add(const Elem& a, const Elem& b) {
    Elem r;
    // Addition in GF(2^m) is XOR without carries, so equal operands give zero. Running over the
    // whole array keeps zero words above w zero.
    for (uint32_t i = 0; i < kElementWords; ++i) r.v[i] = a.v[i] ^ b.v[i];
    return r;
  }
  bool is_zero(const Elem& a) const { return DSTU4145IsZero(a.v, w_) == 1; }
  bool is_one(const Elem& a) const { return DSTU4145NBIsOne(a.v, m_) == 1; }
  bool equal(const Elem& a, const Elem& b) const {
    // Stray bits from m upward in the top word would still make equal elements differ here.
    return std::memcmp(a.v, b.v, w_ * sizeof(uint32_t)) == 0;
  }
  const Elem& c() const { return c_; }
  bool a_nonzero() const { return a_; }
  uint32_t m() const { return m_; }
  uint32_t w() const { return w_; }

  static Elem load(const uint32_t* x) {
    Elem r;
    std::memcpy(r.v, x, sizeof r.v);
    return r;
  }
  static P load(const DSTU4145Point& p) { return {load(p.X), load(p.Y), load(p.Z)}; }
  // X, Y, Z of out; its n untouched.
  static void store(const P& p, DSTU4145Point* out) {
    std::memcpy(out->X, p.X.v, sizeof out->X);
    std::memcpy(out->Y, p.Y.v, sizeof out->Y);
    std::memcpy(out->Z, p.Z.v, sizeof out->Z);
  }

 private:
  const DSTU4145NBField& field_;
  DSTU4145NBWork* work_;
  uint32_t m_, w_;
  bool a_;
  Elem c_;
};

}  // namespace kelm::dstu4145
