// The faster forms of the comb and joint multiplications, written once for both bases over a field
// policy (PbFieldOps, NbFieldOps): Jacobian accumulators (x = X / Z^2, y = Y / Z^3) with the
// doubling of the tabled doubling and a complete mixed addition of affine table entries, affine
// copies of comb tables made with one inversion per batch, and the comb evaluation of one scalar
// (k P) or two (s P + r Q, over the comb tables of P and Q). Affine results equal those of the
// projective tables; the point at infinity is Z = 0 here.
#pragma once

#include <cstdint>
#include <cstring>

#include "dstu4145/curve/state_record.h"
#include "dstu4145/field/field_element.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/nb_perm.h"
#include "dstu4145/field/pb_field.h"
#include "platform/platform.h"

namespace kelm::dstu4145::comb {

using Element = uint32_t[kElementWords];

// Polynomial basis: products and squares of this CPU (or any pair with the same bits), products
// by c = B^(1/4) through a multiplication table when the product is the portable comb.
struct PbFieldOps {
  const DSTU4145PBField* field;
  PbMul mul;
  PbSqr sqr;
  const DSTU4145MulTable* table_c;  // entry 1 is c
  bool c_by_table;                  // multiply by c through table_c (portable product)
  bool a_is_one;

  void Mul(uint32_t* r, const uint32_t* a, const uint32_t* b) const { mul(r, a, b, *field); }
  void Sqr(uint32_t* r, const uint32_t* a) const { sqr(r, a, *field); }
  void MulC(uint32_t* r, const uint32_t* a) const {
    if (c_by_table) {
      uint32_t t[kDoubleWords];
      DSTU4145PBMulByTable(*table_c, a, t, field->w);
      pb_reduce(t, *field, r);
    } else {
      mul(r, a, table_c->entry[1], *field);
    }
  }
  // r = a^-1 (0 for 0); r distinct from a.
  void Inv(uint32_t* r, const uint32_t* a) const { DSTU4145PBInvert(a, *field, r); }
  void SetOne(uint32_t* r) const {
    std::memset(r, 0, sizeof(Element));
    r[0] = 1;
  }
  uint32_t Words() const { return field->w; }
  // Elements are kept in the basis itself.
  void FromBasis(uint32_t* r, const uint32_t* a) const { std::memmove(r, a, sizeof(Element)); }
  void ToBasis(uint32_t* r, const uint32_t* a) const { std::memmove(r, a, sizeof(Element)); }
};

// The products of this CPU, or the portable ones (the benchmark compares the two).
PbFieldOps MakePbOps(const DSTU4145State& state, bool portable = false) noexcept;

// Normal basis: the state's field record and working memory, and a product with the bits of
// DSTU4145NBMul.
struct NbFieldOps {
  const DSTU4145NBField* field;
  DSTU4145NBWork* work;
  NbMul mul;
  const uint32_t* c;
  uint32_t m;
  bool a_is_one;

  void Mul(uint32_t* r, const uint32_t* a, const uint32_t* b) const {
    mul(*field, work, a, b, r);
  }
  void Sqr(uint32_t* r, const uint32_t* a) const { DSTU4145NBSquare(a, r, m); }
  void MulC(uint32_t* r, const uint32_t* a) const { mul(*field, work, a, c, r); }
  void Inv(uint32_t* r, const uint32_t* a) const { DSTU4145NBInvert(*field, work, a, r); }
  void SetOne(uint32_t* r) const { DSTU4145NBSetOne(r, m); }
  uint32_t Words() const { return (m + 31) / 32; }
  void FromBasis(uint32_t* r, const uint32_t* a) const { std::memmove(r, a, sizeof(Element)); }
  void ToBasis(uint32_t* r, const uint32_t* a) const { std::memmove(r, a, sizeof(Element)); }
};

NbFieldOps MakeNbOps(const DSTU4145State& state, bool portable = false) noexcept;

// Normal basis in the permuted form of nb_perm.h: elements held in the first 16 words of a
// 20-word array (the 64-bit words of an NBPermElement, the last 4 words zero), mapped in and out
// of the basis by FromBasis / ToBasis. Same points, a product at a fraction of the cost.
struct NbPermOps {
  NBPermField perm;
  Element c, one;
  bool a_is_one;

  static void In(const uint32_t* a, uint64_t* v) { std::memcpy(v, a, 8 * kNBPermWords); }
  static void Out(const uint64_t* v, uint32_t* r) {
    std::memcpy(r, v, 8 * kNBPermWords);
    std::memset(r + 2 * kNBPermWords, 0, sizeof(Element) - 8 * kNBPermWords);
  }
  void Mul(uint32_t* r, const uint32_t* a, const uint32_t* b) const {
    uint64_t x[kNBPermWords], y[kNBPermWords];
    In(a, x);
    In(b, y);
    nb_perm_mul(perm, x, y, x);
    Out(x, r);
  }
  void Sqr(uint32_t* r, const uint32_t* a) const {
    uint64_t x[kNBPermWords];
    In(a, x);
    nb_perm_sqr(perm, x, x);
    Out(x, r);
  }
  void MulC(uint32_t* r, const uint32_t* a) const { Mul(r, a, c); }
  void Inv(uint32_t* r, const uint32_t* a) const {
    uint64_t x[kNBPermWords];
    In(a, x);
    nb_perm_inv(perm, x, x);
    Out(x, r);
  }
  void SetOne(uint32_t* r) const { std::memcpy(r, one, sizeof(Element)); }
  uint32_t Words() const { return 2 * perm.n; }
  void FromBasis(uint32_t* r, const uint32_t* a) const {
    uint64_t x[kNBPermWords];
    nb_perm_from_nb(perm, a, x);
    Out(x, r);
  }
  void ToBasis(uint32_t* r, const uint32_t* a) const {
    uint64_t x[kNBPermWords];
    In(a, x);
    nb_perm_to_nb(perm, x, r);
  }
};

NbPermOps MakeNbPermOps(const DSTU4145State& state, bool portable = false) noexcept;

inline void Add(uint32_t* r, const uint32_t* a, const uint32_t* b) {
  for (unsigned i = 0; i < kElementWords; ++i) r[i] = a[i] ^ b[i];
}
inline void Copy(uint32_t* r, const uint32_t* a) { std::memmove(r, a, sizeof(Element)); }
inline bool IsZero(const uint32_t* a, uint32_t w) { return DSTU4145IsZero(a, w) != 0; }

inline bool AtInfinity(const DSTU4145AffineComb& t, uint32_t c) {
  return (t.at_infinity[c / 32] >> (c % 32)) & 1;
}

// The shift of the upper comb table: columns h..t-1 are read from it, h = (t + 1) / 2.
inline uint32_t UpperShift(uint32_t t) { return (t + 1) / 2; }

// p = 2p: T1 = Z^2, T2 = X^2, T3 = T2^2, T4 = c T1, Z3 = X T1, X3 = (X + T4)^4,
// U = T2 + Y Z + Z3, Y3 = T3 Z3 + U X3. Z = 0 (or X = 0, a point of order 2) gives Z3 = 0.
template <class F>
void Double(const F& f, DSTU4145TableEntry* p) {
  Element t1, t2, t3, t4, z3, x3, u;
  f.Sqr(t1, p->Z);
  f.Sqr(t2, p->X);
  f.Sqr(t3, t2);
  f.MulC(t4, t1);
  f.Mul(z3, p->X, t1);
  Add(x3, p->X, t4);
  f.Sqr(x3, x3);
  f.Sqr(x3, x3);
  f.Mul(u, p->Y, p->Z);
  Add(u, u, t2);
  Add(u, u, z3);
  f.Mul(t3, t3, z3);
  f.Mul(u, u, x3);
  Add(p->Y, t3, u);
  Copy(p->X, x3);
  Copy(p->Z, z3);
}

// p = p + (x2, y2) for an affine finite (x2, y2) and any p: p at infinity gives (x2, y2, one),
// equal points the doubling, opposite points Z = 0. Otherwise the projective addition with
// Z2 = 1: U1 = x2 Z^2, S1 = y2 Z^3, W = X + U1, R = Y + S1, L = Z W, Z3 = L, T = R + Z3,
// X3 = W^3 + T R (+ Z3^2 when A = 1), Y3 = T X3 + (R x2 + L y2) L^2.
template <class F>
void AddAffine(const F& f, DSTU4145TableEntry* p, const uint32_t* x2, const uint32_t* y2) {
  const uint32_t w = f.Words();
  if (IsZero(p->Z, w)) {
    Copy(p->X, x2);
    Copy(p->Y, y2);
    f.SetOne(p->Z);
    return;
  }
  Element z2, u1, s1, wd, r, l, t, x3, v, e;
  f.Sqr(z2, p->Z);
  f.Mul(u1, x2, z2);
  f.Mul(z2, z2, p->Z);
  f.Mul(s1, y2, z2);
  Add(wd, p->X, u1);
  Add(r, p->Y, s1);
  if (IsZero(wd, w)) {
    if (IsZero(r, w)) {
      Double(f, p);
    } else {
      std::memset(p->Z, 0, sizeof(Element));
    }
    return;
  }
  f.Mul(l, p->Z, wd);
  Add(t, r, l);
  f.Sqr(e, wd);
  f.Mul(x3, e, wd);
  f.Mul(e, t, r);
  Add(x3, x3, e);
  if (f.a_is_one) {
    f.Sqr(e, l);
    Add(x3, x3, e);
  }
  f.Mul(v, r, x2);
  f.Mul(e, l, y2);
  Add(v, v, e);
  f.Sqr(e, l);
  f.Mul(v, v, e);
  f.Mul(t, t, x3);
  Add(p->Y, t, v);
  Copy(p->X, x3);
  Copy(p->Z, l);
}

// out->x[index[i]], out->y[index[i]] = affine form of in[i] for i < count, by one inversion of
// the product of the Z values; entries with Z = 0 are marked at infinity (x = y = 0). The
// x slots hold the running products until they are overwritten.
template <class F>
void ToAffine(const F& f, const DSTU4145TableEntry* in, const uint8_t* index, uint32_t count,
              DSTU4145AffineComb* out) {
  const uint32_t w = f.Words();
  Element acc, inv, zi, e;
  f.SetOne(acc);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t c = index[i];
    if (IsZero(in[i].Z, w)) {
      out->at_infinity[c / 32] |= 1u << (c % 32);
    } else {
      out->at_infinity[c / 32] &= ~(1u << (c % 32));
      f.Mul(acc, acc, in[i].Z);
    }
    Copy(out->x[c], acc);
  }
  f.Inv(inv, acc);
  for (uint32_t i = count; i-- > 0;) {
    const uint32_t c = index[i];
    if (AtInfinity(*out, c)) {
      std::memset(out->x[c], 0, sizeof(Element));
      std::memset(out->y[c], 0, sizeof(Element));
      continue;
    }
    if (i > 0) {
      f.Mul(zi, inv, out->x[index[i - 1]]);  // 1 / Z_i
      f.Mul(inv, inv, in[i].Z);              // 1 / (Z_0 ... Z_(i-1))
    } else {
      Copy(zi, inv);
    }
    f.Sqr(e, zi);
    f.Mul(out->x[c], in[i].X, e);
    f.Mul(e, e, zi);
    f.Mul(out->y[c], in[i].Y, e);
  }
}

// Marks `table` as made from (X, Y, Z) with comb width t.
inline void SetSource(DSTU4145AffineComb* table, const uint32_t* X, const uint32_t* Y,
                      const uint32_t* Z, uint32_t t) {
  std::memcpy(table->source, X, 80);
  std::memcpy(table->source + 20, Y, 80);
  std::memcpy(table->source + 40, Z, 80);
  table->source[60] = t;
  table->source[61] = 1;
  table->source[62] = table->source[63] = 0;
}

inline bool SourceIs(const DSTU4145AffineComb& table, const uint32_t* X, const uint32_t* Y,
                     const uint32_t* Z, uint32_t t) {
  return table.source[61] == 1 && table.source[60] == t &&
         std::memcmp(table.source, X, 80) == 0 && std::memcmp(table.source + 20, Y, 80) == 0 &&
         std::memcmp(table.source + 40, Z, 80) == 0;
}

// Affine comb table of the affine point (x, y), in the policy's form: entry 2^r = 2^(r t) (x, y) by t doublings each,
// entry a + b (a a power of two, b < a) by a complete addition, in batches of one inversion.
template <class F>
void BuildAffineComb(const F& f, const uint32_t* x, const uint32_t* y, uint32_t t,
                     DSTU4145AffineComb* out) {
  constexpr uint32_t kBatch = 32;
  DSTU4145TableEntry batch[kBatch];
  uint8_t index[kBatch];
  std::memset(out->at_infinity, 0, sizeof out->at_infinity);
  DSTU4145TableEntry p;
  Copy(p.X, x);
  Copy(p.Y, y);
  f.SetOne(p.Z);
  for (uint32_t r = 0; r < 8; ++r) {
    if (r > 0)
      for (uint32_t i = 0; i < t; ++i) Double(f, &p);
    batch[r] = p;
    index[r] = static_cast<uint8_t>(1u << r);
  }
  ToAffine(f, batch, index, 8, out);
  for (uint32_t a = 2; a < 256; a *= 2) {
    for (uint32_t b0 = 1; b0 < a; b0 += kBatch) {
      uint32_t count = 0;
      for (uint32_t b = b0; b < a && count < kBatch; ++b, ++count) {
        DSTU4145TableEntry& e = batch[count];
        index[count] = static_cast<uint8_t>(a + b);
        if (AtInfinity(*out, a)) {
          std::memset(e.Z, 0, sizeof e.Z);
        } else {
          Copy(e.X, out->x[a]);
          Copy(e.Y, out->y[a]);
          f.SetOne(e.Z);
        }
        if (!AtInfinity(*out, b)) AddAffine(f, &e, out->x[b], out->y[b]);
      }
      ToAffine(f, batch, index, count, out);
    }
  }
}

// p += entry c of the table (nothing for c = 0 or an entry at infinity).
template <class F>
void AddEntry(const F& f, DSTU4145TableEntry* p, const DSTU4145AffineComb& table, uint32_t c) {
  if (c == 0 || AtInfinity(table, c)) return;
  AddAffine(f, p, table.x[c], table.y[c]);
}

// p = sum over j < t of 2^j (P entry cols_p[j] + Q entry cols_q[j]); q may be null (k P alone).
// Columns are masked to 8 bits.
template <class F>
void CombEvaluate(const F& f, const DSTU4145AffineComb& p_table, const uint32_t* cols_p,
                  const DSTU4145AffineComb* q_table, const uint32_t* cols_q, uint32_t t,
                  DSTU4145TableEntry* p) {
  std::memset(p, 0, sizeof *p);  // Z = 0: the point at infinity
  bool started = false;
  for (uint32_t j = t; j-- > 0;) {
    const uint32_t cp = cols_p[j] & 0xFF, cq = q_table ? cols_q[j] & 0xFF : 0;
    if (started) Double(f, p);
    if (cp | cq) started = true;
    AddEntry(f, p, p_table, cp);
    if (q_table) AddEntry(f, p, *q_table, cq);
  }
}

// x = X / Z^2 and, when y is not null, y = Y / Z^3; both 0 for Z = 0.
template <class F>
void AffineOf(const F& f, const DSTU4145TableEntry& p, uint32_t* x, uint32_t* y) {
  Element i, i2;
  f.Inv(i, p.Z);
  f.Sqr(i2, i);
  f.Mul(x, p.X, i2);
  if (y != nullptr) {
    f.Mul(i2, i2, i);
    f.Mul(y, p.Y, i2);
  }
}

// AffineOf with x and y mapped back into the basis.
template <class F>
void AffineOut(const F& f, const DSTU4145TableEntry& p, uint32_t* x, uint32_t* y) {
  Element ax, ay;
  AffineOf(f, p, ax, y != nullptr ? ay : nullptr);
  f.ToBasis(x, ax);
  if (y != nullptr) f.ToBasis(y, ay);
}

// Affine copy of the projective comb table `comb` (entries 1..255, in the basis), in batches
// mapped into the policy's form.
template <class F>
void AffineCopyOf(const F& f, const DSTU4145CombTable& comb, DSTU4145AffineComb* out) {
  constexpr uint32_t kBatch = 32;
  DSTU4145TableEntry batch[kBatch];
  uint8_t index[kBatch];
  std::memset(out->at_infinity, 0, sizeof out->at_infinity);
  for (uint32_t c0 = 1; c0 < 256; c0 += kBatch) {
    const uint32_t count = 256 - c0 < kBatch ? 256 - c0 : kBatch;
    for (uint32_t i = 0; i < count; ++i) {
      const DSTU4145TableEntry& e = comb.entry[c0 + i];
      f.FromBasis(batch[i].X, e.X);
      f.FromBasis(batch[i].Y, e.Y);
      f.FromBasis(batch[i].Z, e.Z);
      index[i] = static_cast<uint8_t>(c0 + i);
    }
    ToAffine(f, batch, index, count, out);
  }
}

// Affine copy of the projective comb table `comb` (entries 1..255) and the upper table of 2^h
// times its entries. Returns false, the upper table unmade, when 2^h P is the point at infinity
// (a base point of small order).
template <class F>
bool AffineTablesOf(const F& f, const DSTU4145CombTable& comb, uint32_t t,
                    DSTU4145AffineComb* lower, DSTU4145AffineComb* upper) {
  AffineCopyOf(f, comb, lower);
  DSTU4145TableEntry p;
  Copy(p.X, lower->x[1]);
  Copy(p.Y, lower->y[1]);
  f.SetOne(p.Z);
  for (uint32_t i = 0; i < UpperShift(t); ++i) Double(f, &p);
  if (AtInfinity(*lower, 1) || IsZero(p.Z, f.Words())) return false;
  Element x, y;
  AffineOf(f, p, x, y);
  BuildAffineComb(f, x, y, t, upper);
  return true;
}

// Column j (j < t) of the 20-word k: bit r is bit r t + j of k (bits beyond word 19 are zero).
inline void ColumnsOf(const uint32_t* k, uint32_t t, uint32_t* cols) {
  for (uint32_t j = 0; j < t; ++j) {
    uint32_t col = 0;
    for (uint32_t r = 0; r < 8; ++r) {
      const uint32_t pos = r * t + j;
      if (pos < 32 * kElementWords) col |= ((k[pos / 32] >> (pos % 32)) & 1) << r;
    }
    cols[j] = col;
  }
}

inline const uint32_t* Columns(const DSTU4145State& s, uint32_t which) {
  return which != 0 ? s.comb_d : s.comb_e;
}

inline uint32_t Width(const DSTU4145State& s) {
  return s.comb_width < kCombColumns ? s.comb_width : kCombColumns;
}

// The number of columns up to the highest non-zero one (0 for a zero scalar).
inline uint32_t UsedColumns(const uint32_t* cols, uint32_t t) {
  while (t > 0 && (cols[t - 1] & 0xFF) == 0) --t;
  return t;
}

// The comb result for a zero scalar: x = 0 and, unless x_only, y = 0 (the point at infinity).
inline void WriteInfinity(uint32_t* out, uint32_t x_only) {
  std::memset(out, 0, 80);
  if (x_only == 0) std::memset(out + 20, 0, 80);
}

// Whether the affine comb tables of P match the state's projective tables.
inline bool BaseAffineReady(const DSTU4145State& s) {
  const DSTU4145TableEntry& p = s.comb.entry[1];
  return SourceIs(s.comb_affine, p.X, p.Y, p.Z, s.comb_width) &&
         SourceIs(s.comb_upper_affine, p.X, p.Y, p.Z, s.comb_width) &&
         std::memcmp(&s.joint.entry[1], &p, sizeof p) == 0;
}

// Whether the affine comb table of Q matches joint entry 8.
inline bool JointAffineReady(const DSTU4145State& s) {
  const DSTU4145TableEntry& q = s.joint.entry[8];
  return BaseAffineReady(s) && SourceIs(s.comb_q_affine, q.X, q.Y, q.Z, s.comb_width);
}

// Comb multiplication through comb_affine and comb_upper_affine (BaseAffineReady): h - 1
// doublings, each step adding the lower entry of column j and the upper one of column j + h.
template <class F>
void CombMulAffine(const F& f, const DSTU4145State& s, uint32_t* out, uint32_t which,
                   uint32_t x_only) {
  const uint32_t* cols = Columns(s, which);
  const uint32_t used = UsedColumns(cols, Width(s));
  if (used == 0) {
    WriteInfinity(out, x_only);
    return;
  }
  const uint32_t h = UpperShift(Width(s));
  uint32_t local[2 * kCombColumns] = {};
  std::memcpy(local, cols, used * sizeof(uint32_t));
  DSTU4145TableEntry acc;
  CombEvaluate(f, s.comb_affine, local, &s.comb_upper_affine, local + h, h, &acc);
  AffineOut(f, acc, out, x_only != 0 ? nullptr : out + 20);
  kelm::platform::wipe(&acc, sizeof acc);
  kelm::platform::wipe(local, sizeof local);
}

// Joint multiplication through both affine comb tables (JointAffineReady) when s and r are below
// 2^min(8t, m); returns false, writing nothing, otherwise.
template <class F>
bool JointMulAffine(const F& f, const DSTU4145State& st, const uint32_t* s, const uint32_t* r,
                    DSTU4145TableEntry* acc) {
  const uint32_t t = st.comb_width;
  const uint32_t limit = 8 * t < st.curve.field.m ? 8 * t : st.curve.field.m;
  if (t > 76 || DSTU4145BitLength(s, kElementWords) > limit ||
      DSTU4145BitLength(r, kElementWords) > limit)
    return false;
  uint32_t cs[kCombColumns], cr[kCombColumns];
  ColumnsOf(s, t, cs);
  ColumnsOf(r, t, cr);
  CombEvaluate(f, st.comb_affine, cs, &st.comb_q_affine, cr, t, acc);
  return true;
}

}  // namespace kelm::dstu4145::comb
