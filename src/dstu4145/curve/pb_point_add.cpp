// Polynomial-basis doubling and additions in Jacobian coordinates (x = X/Z^2, y = Y/Z^3), the
// IEEE P1363 formulas for characteristic 2. The table builders store what these produce, so the
// sequence of field operations (not only the point) is fixed.
#include "dstu4145/curve/pb_element.h"
#include "dstu4145/curve/pb_point.h"

namespace kelm::dstu4145 {

using namespace pb;

namespace {

void set_infinity(DSTU4145Point* out) { DSTU4145PBSetInfinity(out); }

// Products of the addition through 16-entry tables of the operands used twice, or plain
// products when the product is carry-less (the same bits either way).
struct TabledOperand {
  TabledOperand(const Field& F, const uint32_t* b, bool use_table) : F(F), b(b), tabled(use_table) {
    if (tabled) DSTU4145PBBuildMulTable(b, &table, F.w());
  }
  void mul(uint32_t* r, const uint32_t* a) const {
    if (!tabled) {
      F.mul(r, a, b);
      return;
    }
    uint32_t t[kDoubleWords];
    DSTU4145PBMulByTable(table, a, t, F.w());
    pb_reduce(t, F.f, r);
  }
  const Field& F;
  const uint32_t* b;
  bool tabled;
  DSTU4145MulTable table;
};

// u = X Zo^2 and s = Y Zo^3 of one operand against the other's Zo; with `short_cut`, Zo = 1
// exactly skips the products.
void scaled_xy(const Field& F, const DSTU4145Point& p, const uint32_t* Zo, bool short_cut,
               uint32_t* u, uint32_t* s) {
  if (short_cut && is_one(Zo, F.w())) {
    copy(u, p.X);
    copy(s, p.Y);
    return;
  }
  Element z2;
  F.sqr(z2, Zo);
  F.mul(u, p.X, z2);
  F.mul(z2, z2, Zo);
  F.mul(s, p.Y, z2);
}

// W = U0 + U1 and R = S0 + S1 of the addition.
void w_and_r(const Field& F, const DSTU4145Point& a, const DSTU4145Point& b, bool short_cuts,
             uint32_t* W, uint32_t* R) {
  Element u0, s0, u1, s1;
  scaled_xy(F, a, b.Z, short_cuts, u0, s0);
  scaled_xy(F, b, a.Z, short_cuts, u1, s1);
  add(W, u0, u1);
  add(R, s0, s1);
}

// Steps from L on: X3 = W^3 + T R (+ Z3^2), Y3 = T X3 + V L^2, Z3 = L Z2, with T = R + Z3 and
// V = R X2 + L Y2. `mul_r` multiplies by R.
template <typename MulR>
void finish_add(const Field& F, const DSTU4145Point& a, const DSTU4145Point& b, uint32_t A,
                const uint32_t* W, const MulR& mul_r, DSTU4145Point* out) {
  Element L, Z3, T, X3, V, t, Y3;
  F.mul(L, a.Z, W);
  F.mul(Z3, L, b.Z);
  add(T, mul_r.value(), Z3);
  F.sqr(t, W);
  F.mul(X3, t, W);
  mul_r.mul(t, T);
  add(X3, X3, t);
  if (A != 0) {
    F.sqr(t, Z3);
    add(X3, X3, t);
  }
  mul_r.mul(V, b.X);
  F.mul(t, L, b.Y);
  add(V, V, t);
  F.mul(Y3, T, X3);
  F.sqr(t, L);
  F.mul(t, V, t);
  add(Y3, Y3, t);
  copy(out->X, X3);
  copy(out->Y, Y3);
  copy(out->Z, Z3);
}

struct PlainR {
  const Field& F;
  const uint32_t* R;
  const uint32_t* value() const { return R; }
  void mul(uint32_t* r, const uint32_t* a) const { F.mul(r, R, a); }
};

struct TabledR {
  const TabledOperand& R;
  const uint32_t* value() const { return R.b; }
  void mul(uint32_t* r, const uint32_t* a) const { R.mul(r, a); }
};

void add_general(const Field& F, const DSTU4145Point& a, const DSTU4145Point& b, uint32_t A,
                 const uint32_t* W, const uint32_t* R, DSTU4145Point* out) {
  finish_add(F, a, b, A, W, PlainR{F, R}, out);
}

// At infinity for the complete addition: Z = 0 or either infinity encoding.
bool at_infinity(const DSTU4145Point& p, uint32_t w) {
  return is_zero(p.Z, w) || DSTU4145PBIsFinitePoint(p) == 0;
}

}  // namespace

void DSTU4145PBDouble(const DSTU4145Point& p, const DSTU4145CurveContext& ctx,
                      DSTU4145Point* out) noexcept {
  const Field F(ctx.field);
  const uint32_t w = F.w();
  if (is_zero(p.X, w) || is_zero(p.Z, w)) {
    set_infinity(out);
    return;
  }
  Element T1, T2, T3, T4, Z3, X3, U, Y3, t;
  F.sqr(T1, p.Z);
  F.sqr(T2, p.X);
  F.sqr(T3, T2);
  F.mul(T4, ctx.c, T1);
  F.mul(Z3, p.X, T1);
  add(X3, p.X, T4);
  F.sqr(X3, X3);
  F.sqr(X3, X3);
  F.mul(t, p.Y, p.Z);
  add(U, T2, t);
  add(U, U, Z3);
  F.mul(Y3, T3, Z3);
  F.mul(t, U, X3);
  add(Y3, Y3, t);
  copy(out->X, X3);
  copy(out->Y, Y3);
  copy(out->Z, Z3);
}

void DSTU4145PBAdd(const DSTU4145Point& a, const DSTU4145Point& b, const DSTU4145CurveContext& ctx,
                   DSTU4145Point* out) noexcept {
  const Field F(ctx.field);
  Element W, R;
  w_and_r(F, a, b, false, W, R);
  add_general(F, a, b, ctx.A, W, R, out);
}

void DSTU4145PBAddTabled(const DSTU4145Point& a, const DSTU4145Point& b,
                         const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept {
  const Field F(ctx.field);
  const bool use_tables = F.mul_fn == &pb_mul_portable;
  Element z2, u0, s0, u1, s1, W, R;
  scaled_xy(F, a, b.Z, false, u0, s0);
  F.sqr(z2, a.Z);
  {
    const TabledOperand Z1sq(F, z2, use_tables);
    Z1sq.mul(u1, b.X);
    Z1sq.mul(s1, a.Z);  // Z1^3
  }
  F.mul(s1, b.Y, s1);
  add(W, u0, u1);
  add(R, s0, s1);
  const TabledOperand Rt(F, R, use_tables);
  finish_add(F, a, b, ctx.A, W, TabledR{Rt}, out);
}

void DSTU4145PBAddOrDouble(const DSTU4145Point& a, const DSTU4145Point& b,
                           const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept {
  if (DSTU4145PBPointsDiffer(a, b, ctx) == 0) {
    DSTU4145PBDouble(a, ctx, out);
    return;
  }
  const Field F(ctx.field);
  Element W, R;
  w_and_r(F, a, b, true, W, R);
  if (is_zero(W, F.w())) {
    if (is_zero(R, F.w())) {
      DSTU4145PBDouble(a, ctx, out);
    } else {
      set_infinity(out);
    }
    return;
  }
  add_general(F, a, b, ctx.A, W, R, out);
}

void DSTU4145PBAddComplete(const DSTU4145Point& a, const DSTU4145Point& b,
                           const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept {
  const Field F(ctx.field);
  const uint32_t w = F.w();
  const bool a_inf = at_infinity(a, w), b_inf = at_infinity(b, w);
  if (a_inf || b_inf) {
    if (a_inf && b_inf) {
      set_infinity(out);
    } else {
      const DSTU4145Point& q = a_inf ? b : a;
      copy(out->X, q.X);
      copy(out->Y, q.Y);
      copy(out->Z, q.Z);
    }
    return;
  }
  Element W, R;
  w_and_r(F, a, b, false, W, R);
  if (is_zero(W, w)) {  // same x: the same point (R = 0) or opposite points
    if (is_zero(R, w)) {
      DSTU4145PBDouble(a, ctx, out);
    } else {
      set_infinity(out);
    }
    return;
  }
  add_general(F, a, b, ctx.A, W, R, out);
}

}  // namespace kelm::dstu4145
