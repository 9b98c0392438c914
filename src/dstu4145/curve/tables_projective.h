// The table builders and the multiplications over the projective tables, written once for both
// bases over a point policy (PbPoints in tables_pb.cpp, NbPoints in tables_nb.cpp) that supplies
// the doubling, the addition of distinct points, the complete addition and the field operations
// of its basis. The comb table and joint entries 1..7 are stored in the cache files exactly as
// built here.
#pragma once

#include <cstdint>
#include <cstring>

#include "dstu4145/curve/tables.h"
#include "dstu4145/curve/tables_fast.h"
#include "core/record.h"
#include "platform/platform.h"

namespace kelm::dstu4145::projective {

inline void Load(DSTU4145Point* p, const DSTU4145TableEntry& e) {
  std::memcpy(p->X, e.X, sizeof e.X);
  std::memcpy(p->Y, e.Y, sizeof e.Y);
  std::memcpy(p->Z, e.Z, sizeof e.Z);
  std::memset(p->n, 0, sizeof p->n);
}

inline void Store(DSTU4145TableEntry* e, const DSTU4145Point& p) {
  std::memcpy(e->X, p.X, sizeof e->X);
  std::memcpy(e->Y, p.Y, sizeof e->Y);
  std::memcpy(e->Z, p.Z, sizeof e->Z);
}

// Comb width t = (bitlen(n) + 7) / 8, at most 76 (n of at most 608 bits).
inline uint32_t CombWidth(const DSTU4145State& s) {
  const uint32_t t = (s.n_bits + 7) / 8;
  return t < 76 ? t : 76;
}

// table[c] = table[a] + table[b] for the index rows with lo <= c < hi.
template <class Pts>
void AddRows(const Pts& pts, DSTU4145TableEntry* table, uint32_t lo, uint32_t hi,
             bool complete) {
  DSTU4145Point a, b, sum;
  for (const auto& row : DSTU4145CombIndexPairs) {
    if (row[0] < lo) continue;
    if (row[0] >= hi) break;
    Load(&a, table[row[1]]);
    Load(&b, table[row[2]]);
    if (complete) {
      pts.AddComplete(a, b, &sum);
    } else {
      pts.Add(a, b, &sum);
    }
    Store(&table[row[0]], sum);
  }
}

// Comb width, comb table (entry c = sum over the bits r of c of 2^(r t) P) and joint entries
// 1..7 = P..7P from state->base.
template <class Pts>
void BuildBaseTables(const Pts& pts, DSTU4145State* s) {
  const uint32_t t = CombWidth(*s);
  s->comb_width = t;
  DSTU4145TableEntry* comb = s->comb.entry;
  DSTU4145TableEntry* joint = s->joint.entry;
  DSTU4145Point p;
  std::memcpy(&p, &s->base, sizeof p);
  Store(&comb[1], p);
  joint[1] = comb[1];
  for (uint32_t c = 2; c <= 128; c *= 2) {
    Load(&p, comb[c / 2]);
    pts.Double(&p);
    if (c == 2) Store(&joint[2], p);
    for (uint32_t i = 1; i < t; ++i) {
      pts.Double(&p);
      if (c == 2 && i == 1) Store(&joint[4], p);
    }
    Store(&comb[c], p);
  }
  if (t < 2) {  // no second doubling above: 4P from 2P
    Load(&p, joint[2]);
    pts.Double(&p);
    Store(&joint[4], p);
  }
  DSTU4145Point a, b;
  Load(&a, comb[2]);
  Load(&b, comb[1]);
  pts.Add(a, b, &p);
  Store(&comb[3], p);
  Load(&a, joint[2]);
  Load(&b, joint[1]);
  pts.Add(a, b, &p);
  Store(&joint[3], p);
  AddRows(pts, comb, 0, 256, false);
  AddRows(pts, joint, 0, 8, false);
}

// Joint entries 8..63 = iP + jQ (j >= 1) from the affine state->Q: 8 = Q with Z = one, 16 and 32
// by doubling, the others by complete additions (Q may be any point).
template <class Pts>
void BuildJointTable(const Pts& pts, DSTU4145State* s) {
  DSTU4145TableEntry* joint = s->joint.entry;
  std::memcpy(joint[8].X, s->Q.X, sizeof joint[8].X);
  std::memcpy(joint[8].Y, s->Q.Y, sizeof joint[8].Y);
  pts.field.SetOne(joint[8].Z);
  DSTU4145Point p;
  Load(&p, joint[8]);
  pts.Double(&p);
  Store(&joint[16], p);
  pts.Double(&p);
  Store(&joint[32], p);
  AddRows(pts, joint, 9, 64, true);
}

// out = x and, unless x_only, y of k P by the tabled doubling and additions of comb entries.
template <class Pts>
void CombMul(const Pts& pts, const DSTU4145State& s, uint32_t* out, uint32_t which,
             uint32_t x_only) {
  const uint32_t* cols = comb::Columns(s, which);
  const uint32_t used = comb::UsedColumns(cols, comb::Width(s));
  if (used == 0) {
    comb::WriteInfinity(out, x_only);
    return;
  }
  DSTU4145Point r, e;
  Load(&r, s.comb.entry[cols[used - 1] & 0xFF]);
  for (uint32_t j = used - 1; j-- > 0;) {
    pts.Double(&r);
    const uint32_t c = cols[j] & 0xFF;
    if (c != 0) {
      Load(&e, s.comb.entry[c]);
      pts.Add(r, e, &r);
    }
  }
  DSTU4145TableEntry acc;
  Store(&acc, r);
  comb::AffineOf(pts.field, acc, out, x_only != 0 ? nullptr : out + 20);
  kelm::platform::wipe(&r, sizeof r);
  kelm::platform::wipe(&acc, sizeof acc);
}

// Bits pos..pos+2 of the 20-word k (bits beyond word 19 are zero).
inline uint32_t Window(const uint32_t* k, uint32_t pos) {
  uint32_t v = 0;
  for (uint32_t b = 0; b < 3; ++b)
    if (pos + b < 640) v |= ((k[(pos + b) / 32] >> ((pos + b) % 32)) & 1) << b;
  return v;
}

// acc = s P + r Q by 3-bit windows over the joint table; Z = 0 or (0, 0, one) at infinity.
template <class Pts>
void JointMul(const Pts& pts, const DSTU4145State& st, const uint32_t* s, const uint32_t* r,
              DSTU4145Point* acc) {
  const uint32_t w = pts.field.Words();
  std::memset(acc, 0, sizeof *acc);
  uint32_t i = w;
  while (i > 0 && (s[i - 1] | r[i - 1]) == 0) --i;
  if (i == 0) return;
  const uint32_t m = st.curve.field.m;
  const uint32_t bits = 32 * i < m ? 32 * i : m;
  const uint32_t windows = (bits - 1) / 3 + 1;
  auto digit = [&](uint32_t u) { return Window(s, 3 * u) + 8 * Window(r, 3 * u); };
  uint32_t u0 = windows;
  while (u0 > 0 && digit(u0 - 1) == 0) --u0;
  if (u0 == 0) return;
  Load(acc, st.joint.entry[digit(u0 - 1)]);
  DSTU4145Point e;
  for (uint32_t u = u0 - 1; u-- > 0;) {
    pts.Double(acc);
    pts.Double(acc);
    pts.Double(acc);
    const uint32_t d = digit(u);
    if (d != 0) {
      Load(&e, st.joint.entry[d]);
      pts.AddComplete(*acc, e, acc);
    }
  }
}

// Overwrites the stack below the caller's frame deep enough for a comb multiplication and the
// field operations under it: their frames held points that follow the secret scalar's columns.
KELM_NOINLINE inline void WipeCombStack() noexcept {
  unsigned char scratch[8 * kStackWipeBytes];
  kelm::platform::wipe(scratch, sizeof scratch);
}

// The entry points of both bases over their point policy: pts.field computes over the
// projective tables, pts.fast over the affine ones (its own element form, mapped at the ends).
// Pts::kAccumulatorOut: the joint multiplication writes the accumulator's Y and Z after x (out
// holds 60 words).

// Affine copies of the comb table and its upper table, marked with what they were made from
// (comb entry 1 and t).
template <class Pts>
void BuildBaseAffine(const Pts& pts, DSTU4145State* s) {
  const DSTU4145TableEntry& p = s->comb.entry[1];
  const uint32_t t = s->comb_width;
  std::memset(s->comb_affine.source, 0, sizeof s->comb_affine.source);
  std::memset(s->comb_upper_affine.source, 0, sizeof s->comb_upper_affine.source);
  if (t < 1 || t > 76) return;
  const bool upper = comb::AffineTablesOf(pts.fast, s->comb, t, &s->comb_affine,
                                          &s->comb_upper_affine);
  comb::SetSource(&s->comb_affine, p.X, p.Y, p.Z, t);
  if (upper) comb::SetSource(&s->comb_upper_affine, p.X, p.Y, p.Z, t);
}

// Joint entries 8..63 and the affine comb table of Q.
template <class Pts>
void BuildJointTables(const Pts& pts, DSTU4145State* s) {
  BuildJointTable(pts, s);
  const DSTU4145TableEntry& q = s->joint.entry[8];
  const uint32_t t = CombWidth(*s);
  comb::Element x, y;
  pts.fast.FromBasis(x, q.X);
  pts.fast.FromBasis(y, q.Y);
  comb::BuildAffineComb(pts.fast, x, y, t, &s->comb_q_affine);
  comb::SetSource(&s->comb_q_affine, q.X, q.Y, q.Z, t);
}

// The comb multiplication through the affine table when it matches the state's, else over the
// projective table.
template <class Pts>
void CombMulAny(const Pts& pts, const DSTU4145State& s, uint32_t* out, uint32_t which,
                uint32_t x_only) {
  if (comb::BaseAffineReady(s)) {
    comb::CombMulAffine(pts.fast, s, out, which, x_only);
  } else {
    CombMul(pts, s, out, which, x_only);
  }
}

// x(s P + r Q) through the affine comb tables of P and Q when they match and s, r fit them
// (unless windowed_only), else by the windows over the joint table.
template <class Pts>
void JointMulAny(const Pts& pts, const DSTU4145State& st, const uint32_t* s, const uint32_t* r,
                 uint32_t* out, bool windowed_only) {
  DSTU4145TableEntry acc;
  if (!windowed_only && comb::JointAffineReady(st) &&
      comb::JointMulAffine(pts.fast, st, s, r, &acc)) {
    comb::AffineOut(pts.fast, acc, out, nullptr);
  } else {
    DSTU4145Point p;
    JointMul(pts, st, s, r, &p);
    Store(&acc, p);
    comb::AffineOf(pts.field, acc, out, nullptr);
  }
  if (Pts::kAccumulatorOut) {
    std::memcpy(out + 20, acc.Y, sizeof acc.Y);
    std::memcpy(out + 40, acc.Z, sizeof acc.Z);
  }
}

}  // namespace kelm::dstu4145::projective
