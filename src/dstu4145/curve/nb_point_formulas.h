// The normal-basis point formulas once, over any representation of GF(2^m) that gives the same
// field: the 20-word normal-basis elements of nb_point*.cpp and the permuted form of
// nb_point_perm.cpp. Every step is a field operation or a test for zero or one, so both
// representations take the same branches and give the same points. Internal to the curve layer.
//
// F provides: a trivially copyable Elem; zero(), one(), mul(a, b), sqr(a), inv(a), add(a, b),
// is_zero(a), is_one(a), equal(a, b) (over the significant words), c() (B^(2^(m-2))) and
// a_nonzero() (A read as 0 or 1).
#pragma once

#include <cstdint>

namespace kelm::dstu4145::nb_formulas {

template <class F>
struct Point {
  typename F::Elem X, Y, Z;
};

template <class F>
Point<F> infinity(const F& f) {
  return {f.zero(), f.zero(), f.one()};
}

// (0, 0, one) or (one, one, 0).
template <class F>
bool is_infinity_encoding(const F& f, const Point<F>& p) {
  if (f.is_zero(p.Z)) return f.is_one(p.X) && f.is_one(p.Y);
  return f.is_one(p.Z) && f.is_zero(p.X) && f.is_zero(p.Y);
}

// out = 2p; (0, 0, one) when X or Z is zero. The products by Z are skipped when Z is one.
template <class F>
void dbl(const F& f, const Point<F>& p, Point<F>& out) {
  using E = typename F::Elem;
  if (f.is_zero(p.X) || f.is_zero(p.Z)) {
    out = infinity(f);
    return;
  }
  const bool z_one = f.is_one(p.Z);
  const E T1 = z_one ? p.Z : f.sqr(p.Z);
  const E T2 = f.sqr(p.X);
  const E T3 = f.sqr(T2);
  const E T4 = z_one ? f.c() : f.mul(f.c(), T1);
  const E Z3 = z_one ? p.X : f.mul(p.X, T1);
  const E X3 = f.sqr(f.sqr(F::add(p.X, T4)));
  const E U = F::add(F::add(T2, z_one ? p.Y : f.mul(p.Y, p.Z)), Z3);
  out.Y = F::add(f.mul(T3, Z3), f.mul(U, X3));
  out.X = X3;
  out.Z = Z3;
}

// The common tail of the additions: from W = U0 + U1, R = S0 + S1 (W non-zero) and Z1, Z2, X2,
// Y2, out = (W^3 + T R [+ Z3^2], T X3 + V L^2, Z3) with L = Z1 W, Z3 = L Z2, T = R + Z3,
// V = R X2 + L Y2. z2_one: Z2 is one (Z3 = L).
template <class F>
void add_tail(const F& f, const typename F::Elem& W, const typename F::Elem& R,
              const typename F::Elem& Z1, const typename F::Elem& Z2, bool z2_one,
              const typename F::Elem& X2, const typename F::Elem& Y2, Point<F>& out) {
  using E = typename F::Elem;
  const E L = f.mul(Z1, W);
  const E Z3 = z2_one ? L : f.mul(L, Z2);
  const E T = F::add(R, Z3);
  E X3 = F::add(f.mul(W, f.sqr(W)), f.mul(T, R));
  if (f.a_nonzero()) X3 = F::add(X3, f.sqr(Z3));
  const E V = F::add(f.mul(R, X2), f.mul(L, Y2));
  out.Y = F::add(f.mul(T, X3), f.mul(V, f.sqr(L)));
  out.X = X3;
  out.Z = Z3;
}

// W = X1 Z2^2 + X2 Z1^2 and R = Y1 Z2^3 + Y2 Z1^3, the products by a Z of one skipped.
template <class F>
void add_head(const F& f, const Point<F>& a, const Point<F>& b, typename F::Elem& W,
              typename F::Elem& R) {
  using E = typename F::Elem;
  E U0 = a.X, S0 = a.Y, U1 = b.X, S1 = b.Y;
  if (!f.is_one(b.Z)) {
    const E z2 = f.sqr(b.Z);
    U0 = f.mul(a.X, z2);
    S0 = f.mul(a.Y, f.mul(b.Z, z2));
  }
  if (!f.is_one(a.Z)) {
    const E z2 = f.sqr(a.Z);
    U1 = f.mul(b.X, z2);
    S1 = f.mul(b.Y, f.mul(a.Z, z2));
  }
  W = F::add(U0, U1);
  R = F::add(S0, S1);
}

// out = a + b by the projective addition; (0, 0, one) when W = 0 and R is non-zero. Equal
// operands (W = R = 0) are not special: the formulas then give (0, 0, 0).
template <class F>
void add(const F& f, const Point<F>& a, const Point<F>& b, Point<F>& out) {
  typename F::Elem W, R;
  add_head(f, a, b, W, R);
  if (f.is_zero(W) && !f.is_zero(R)) {
    out = infinity(f);
    return;
  }
  add_tail(f, W, R, a.Z, b.Z, f.is_one(b.Z), b.X, b.Y, out);
}

// a = a + b with b affine (its Z not read); (0, 0, one) for opposite points, 2a for equal ones.
template <class F>
void add_mixed(const F& f, Point<F>& a, const Point<F>& b) {
  using E = typename F::Elem;
  const E z2 = f.sqr(a.Z);
  const E W = F::add(a.X, f.mul(b.X, z2));
  const E R = F::add(a.Y, f.mul(b.Y, f.mul(a.Z, z2)));
  if (f.is_zero(W)) {
    if (f.is_zero(R)) {
      dbl(f, a, a);
    } else {
      a = infinity(f);
    }
    return;
  }
  add_tail(f, W, R, a.Z, a.Z, true, b.X, b.Y, a);
}

// false when a and b are the same projective point.
template <class F>
bool differ(const F& f, const Point<F>& a, const Point<F>& b) {
  using E = typename F::Elem;
  const bool x_eq = f.equal(a.X, b.X), y_eq = f.equal(a.Y, b.Y), z_eq = f.equal(a.Z, b.Z);
  if (x_eq) return !(y_eq && z_eq);
  if (y_eq || z_eq) return true;
  const E za2 = f.sqr(a.Z), zb2 = f.sqr(b.Z);
  if (!f.equal(f.mul(a.X, zb2), f.mul(b.X, za2))) return true;
  return !f.equal(f.mul(a.Y, f.mul(b.Z, zb2)), f.mul(b.Y, f.mul(a.Z, za2)));
}

// a = 2a when a and b are the same point, else a + b; b affine, neither at infinity.
template <class F>
void add_or_double(const F& f, Point<F>& a, const Point<F>& b) {
  if (differ(f, a, b)) {
    add_mixed(f, a, b);
  } else {
    dbl(f, a, a);
  }
}

// out = a + b for any projective points: an operand with Z = 0 or encoding infinity is neutral,
// equal points are doubled, opposite ones give (0, 0, one).
template <class F>
void add_complete(const F& f, const Point<F>& a, const Point<F>& b, Point<F>& out) {
  const bool a_inf = f.is_zero(a.Z) || is_infinity_encoding(f, a);
  const bool b_inf = f.is_zero(b.Z) || is_infinity_encoding(f, b);
  if (a_inf || b_inf) {
    out = a_inf && b_inf ? infinity(f) : a_inf ? b : a;
    return;
  }
  typename F::Elem W, R;
  add_head(f, a, b, W, R);
  if (f.is_zero(W)) {
    if (f.is_zero(R)) {
      dbl(f, a, out);
    } else {
      out = infinity(f);
    }
    return;
  }
  add_tail(f, W, R, a.Z, b.Z, f.is_one(b.Z), b.X, b.Y, out);
}

// out = p with Z = one; (0, 0, one) when Z = 0.
template <class F>
void to_affine(const F& f, const Point<F>& p, Point<F>& out) {
  using E = typename F::Elem;
  if (f.is_zero(p.Z)) {
    out = infinity(f);
    return;
  }
  if (f.is_one(p.Z)) {
    out = p;
    return;
  }
  const E i = f.inv(p.Z);
  const E i2 = f.sqr(i);
  out.Y = f.mul(p.Y, f.mul(i2, i));
  out.X = f.mul(p.X, i2);
  out.Z = f.one();
}

// acc = k P by signed digits: P affine, h = 3k with its top set bit t; bits t - 1 down to 1 of h
// and k. An accumulator at infinity is neutral: it becomes the point to be added.
template <class F, class BitH, class BitK>
void scalar_mul_loop(const F& f, const Point<F>& P, uint32_t t, BitH h_bit, BitK k_bit,
                     Point<F>& acc) {
  const Point<F> N = {P.X, F::add(P.X, P.Y), f.one()};
  acc = P;
  for (uint32_t i = t; i-- > 1;) {
    dbl(f, acc, acc);
    const uint32_t hb = h_bit(i);
    if (hb == k_bit(i)) continue;
    const Point<F>& Q = hb ? P : N;
    if (is_infinity_encoding(f, acc)) {
      acc = Q;
    } else {
      add_or_double(f, acc, Q);
    }
  }
}

}  // namespace kelm::dstu4145::nb_formulas
