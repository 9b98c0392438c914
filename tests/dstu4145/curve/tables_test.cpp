// Comb and joint tables and multiplications on the 16 standard curves in both bases: the table
// entries, the recoding, comb and joint products against a plain affine double-and-add, the
// affine-table paths against the projective ones, complete joint additions for public keys
// P, -P, 2P, -2P and 9P, zero scalars, stale internal tables, and known answers of an
// independent model.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "common/kat.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/curve/tables_fast.h"
#include "../field/model.h"
#include "standard_curves.h"

namespace {

using namespace kelm::dstu4145;
using test::StandardCurve;
using test::Minus;
using test::Words;

Words W(const uint32_t* a) { return Words(a, a + 20); }

Words Xor(const Words& a, const Words& b) {
  Words r(20);
  for (int i = 0; i < 20; ++i) r[i] = a[i] ^ b[i];
  return r;
}

bool IsZeroW(const Words& a) {
  for (auto v : a)
    if (v) return false;
  return true;
}

Words Bit(uint32_t pos) {
  Words w(20, 0);
  w[pos / 32] = 1u << (pos % 32);
  return w;
}

Words Small(uint32_t v) {
  Words w(20, 0);
  w[0] = v;
  return w;
}


// Affine points with an explicit point at infinity.
struct Pt {
  bool inf = true;
  Words x, y;
  bool operator==(const Pt& o) const { return inf == o.inf && (inf || (x == o.x && y == o.y)); }
};

void PrintTo(const Pt& p, std::ostream* os) {
  if (p.inf) {
    *os << "O";
    return;
  }
  *os << "(";
  for (int i = 19; i >= 0; --i) *os << std::hex << p.x[i] << ".";
  *os << ")";
}

// The curve's field through the library's field layer (tested on its own) and the chord-and-
// tangent formulas of the group law, nothing of the point or table code.
class Curve {
 public:
  explicit Curve(const StandardCurve& c) : sc(c) {
    state = std::make_unique<DSTU4145State>();
    std::memset(state.get(), 0, sizeof(DSTU4145State));
    DSTU4145State& s = *state;
    s.m = c.m;
    s.w = (c.m + 31) / 32;
    s.A = c.A;
    std::memcpy(s.B, c.B.data(), 80);
    std::memcpy(s.n, c.n.data(), 80);
    s.n_bits = c.n_bits;
    if (c.normal) {
      s.basis = kBasisNormal;
      nb_field = std::make_unique<DSTU4145NBField>();
      nb_work = std::make_unique<DSTU4145NBWork>();
      EXPECT_EQ(1u, DSTU4145NBFieldInit(c.m, nb_field.get()));
      s.nb_field = nb_field.get();
      s.nb_work = nb_work.get();
      DSTU4145NBCurveInit(&s.curve, c.A, c.B.data(), c.m);
      DSTU4145NBMakePoint(&s.base, c.Px.data(), c.Py.data(), c.n.data(), c.m);
    } else {
      s.basis = kBasisPolynomial;
      s.k1 = c.k1;
      s.k2 = c.k2;
      s.k3 = c.k3;
      EXPECT_EQ(1u, DSTU4145PBCurveInit(&s.curve, c.A, c.B.data(), c.m, c.k1, c.k2, c.k3));
      DSTU4145PBBuildMulTable(s.curve.B, &s.mul_b, s.w);
      DSTU4145PBBuildMulTable(s.curve.c, &s.mul_c, s.w);
      std::memcpy(s.base.X, c.Px.data(), 80);
      std::memcpy(s.base.Y, c.Py.data(), 80);
      s.base.Z[0] = 1;
      std::memcpy(s.base.n, c.n.data(), 80);
    }
    A = c.A != 0 ? One() : Words(20, 0);
    P = {false, c.Px, c.Py};
    if (c.normal) {
      DSTU4145NBBuildBaseTables(&s);
    } else {
      DSTU4145PBBuildBaseTables(&s);
    }
  }

  // Field operations.
  Words Mul(const Words& a, const Words& b) const {
    Words r(20);
    if (sc.normal) {
      DSTU4145NBMul(*nb_field, nb_work.get(), a.data(), b.data(), r.data());
    } else {
      pb_mul_for_this_cpu()(r.data(), a.data(), b.data(), state->curve.field);
    }
    return r;
  }
  Words Sqr(const Words& a) const { return Mul(a, a); }
  Words Inv(const Words& a) const {
    Words r(20);
    if (sc.normal) {
      DSTU4145NBInvert(*nb_field, nb_work.get(), a.data(), r.data());
    } else {
      DSTU4145PBInvert(a.data(), state->curve.field, r.data());
    }
    return r;
  }
  Words One() const {
    Words r(20, 0);
    if (sc.normal) {
      DSTU4145NBSetOne(r.data(), sc.m);
    } else {
      r[0] = 1;
    }
    return r;
  }

  // The group law.
  Pt Neg(const Pt& p) const { return p.inf ? p : Pt{false, p.x, Xor(p.x, p.y)}; }
  Pt Dbl(const Pt& p) const {
    if (p.inf || IsZeroW(p.x)) return {};
    const Words l = Xor(p.x, Mul(p.y, Inv(p.x)));
    const Words x3 = Xor(Xor(Sqr(l), l), A);
    return {false, x3, Xor(Sqr(p.x), Mul(Xor(l, One()), x3))};
  }
  Pt Add(const Pt& p, const Pt& q) const {
    if (p.inf) return q;
    if (q.inf) return p;
    if (p.x == q.x) return p.y == q.y ? Dbl(p) : Pt{};
    const Words l = Mul(Xor(p.y, q.y), Inv(Xor(p.x, q.x)));
    const Words x3 = Xor(Xor(Xor(Xor(Sqr(l), l), p.x), q.x), A);
    return {false, x3, Xor(Xor(Mul(l, Xor(p.x, x3)), x3), p.y)};
  }
  Pt Times(const Words& k, const Pt& p) const {
    Pt r;
    for (uint32_t i = 640; i-- > 0;) {
      r = Dbl(r);
      if ((k[i / 32] >> (i % 32)) & 1) r = Add(r, p);
    }
    return r;
  }
  // A projective table entry in affine form (Z = 0 or (0, 0, one) is infinity).
  Pt Affine(const DSTU4145TableEntry& e) const {
    const Words X = W(e.X), Y = W(e.Y), Z = W(e.Z);
    if (IsZeroW(Z) || (IsZeroW(X) && IsZeroW(Y))) return {};
    const Words zi = Inv(Z), zi2 = Sqr(zi);
    return {false, Mul(X, zi2), Mul(Y, Mul(zi2, zi))};
  }

  // A random scalar below 2^(n_bits - 1) (hence below n).
  Words Random(std::mt19937& rng) const {
    Words k(20, 0);
    for (uint32_t i = 0; i < (sc.n_bits - 1 + 31) / 32; ++i) k[i] = rng();
    const uint32_t top = sc.n_bits - 1;
    if (top % 32) k[top / 32] &= (1u << (top % 32)) - 1;
    for (uint32_t i = (top + 31) / 32; i < 20; ++i) k[i] = 0;
    return k;
  }

  // Sets the affine Q as the public key and builds the joint table.
  void SetQ(const Pt& q) {
    DSTU4145State& s = *state;
    std::memset(&s.Q, 0, sizeof s.Q);
    std::memcpy(s.Q.X, q.x.data(), 80);
    std::memcpy(s.Q.Y, q.y.data(), 80);
    std::memcpy(s.Q.Z, One().data(), 80);
    std::memcpy(s.Q.n, sc.n.data(), 80);
    if (sc.normal) {
      DSTU4145NBBuildJointTable(&s);
    } else {
      DSTU4145PBBuildJointTable(&s);
    }
  }

  void SetD(const Words& d) {
    std::memcpy(state->d, d.data(), 80);
    EXPECT_EQ(1u, DSTU4145CombRecode(state.get(), 1));
  }

  // k P through the comb of d (projective: over the projective table alone).
  Pt Comb(bool projective = false, bool x_only = false, Words* y_slot = nullptr) {
    uint32_t out[40];
    for (auto& v : out) v = 0xA5A5A5A5;
    using Fn = void (*)(DSTU4145State*, uint32_t*, uint32_t, uint32_t) noexcept;
    Fn fn = sc.normal ? (projective ? &DSTU4145NBCombMulProjective : &DSTU4145NBCombMul)
                      : (projective ? &DSTU4145PBCombMulProjective : &DSTU4145PBCombMul);
    fn(state.get(), out, 1, x_only ? 1 : 0);
    if (y_slot) *y_slot = W(out + 20);
    const Words x = W(out), y = W(out + 20);
    if (IsZeroW(x) && (x_only || IsZeroW(y))) return {};
    return {false, x, y};
  }

  // x(s P + r Q) (windowed: the 3-bit windows over the joint table alone).
  Words Joint(const Words& s, const Words& r, bool windowed = false) {
    uint32_t out[60] = {};
    using Fn = void (*)(DSTU4145State*, const uint32_t*, const uint32_t*, uint32_t*) noexcept;
    Fn fn = sc.normal ? (windowed ? &DSTU4145NBJointMulWindowed : &DSTU4145NBJointMul)
                      : (windowed ? &DSTU4145PBJointMulWindowed : &DSTU4145PBJointMul);
    fn(state.get(), s.data(), r.data(), out);
    return W(out);
  }

  uint32_t t() const { return state->comb_width; }

  // An element of the internal affine tables in the basis (normal basis keeps them permuted).
  Words FromTable(const uint32_t* e) const {
    Words r(20);
    if (sc.normal) {
      comb::MakeNbPermOps(*state).ToBasis(r.data(), e);
    } else {
      r = W(e);
    }
    return r;
  }

  const StandardCurve& sc;
  std::unique_ptr<DSTU4145State> state;
  std::unique_ptr<DSTU4145NBField> nb_field;
  std::unique_ptr<DSTU4145NBWork> nb_work;
  Words A;
  Pt P;
};

Words XOf(const Pt& p) { return p.inf ? Words(20, 0) : p.x; }

TEST(CombIndexPairs, RowsAreTheSumsOfTheTopPowerOfTwoAndTheRest) {
  ASSERT_EQ(247u, kCombIndexPairRows);
  uint32_t previous = 4;
  for (uint32_t i = 0; i + 1 < kCombIndexPairRows; ++i) {
    const uint32_t c = DSTU4145CombIndexPairs[i][0], a = DSTU4145CombIndexPairs[i][1],
                   b = DSTU4145CombIndexPairs[i][2];
    EXPECT_GT(c, previous);
    EXPECT_NE(0u, c & (c - 1)) << c;       // not a power of two
    EXPECT_EQ(0u, a & (a - 1)) << a;       // a power of two
    EXPECT_TRUE(a < c && c < 2 * a) << c;  // the highest below c
    EXPECT_EQ(c, a + b);
    previous = c;
  }
  const uint32_t first[5][3] = {{5, 4, 1}, {6, 4, 2}, {7, 4, 3}, {9, 8, 1}, {10, 8, 2}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(first[i][j], DSTU4145CombIndexPairs[i][j]);
  EXPECT_EQ(255u, DSTU4145CombIndexPairs[245][0]);
  EXPECT_EQ(128u, DSTU4145CombIndexPairs[245][1]);
  EXPECT_EQ(127u, DSTU4145CombIndexPairs[245][2]);
  EXPECT_EQ(257u, DSTU4145CombIndexPairs[246][0]);
  EXPECT_EQ(256u, DSTU4145CombIndexPairs[246][1]);
  EXPECT_EQ(1u, DSTU4145CombIndexPairs[246][2]);
}

class Tables : public testing::TestWithParam<StandardCurve> {};

TEST_P(Tables, CombEntriesAreSumsOfTheRowPoints) {
  Curve c(GetParam());
  const uint32_t t = c.t();
  EXPECT_EQ((GetParam().n_bits + 7) / 8, t);
  if (GetParam().m == 163) {
    EXPECT_EQ(21u, t);
  }
  Pt row[8];
  row[0] = c.P;
  for (int r = 1; r < 8; ++r) {
    row[r] = row[r - 1];
    for (uint32_t i = 0; i < t; ++i) row[r] = c.Dbl(row[r]);
  }
  Pt multiple = c.P;  // joint entries 1..7 = P..7P
  for (uint32_t i = 1; i < 8; ++i, multiple = c.Add(multiple, c.P))
    EXPECT_EQ(multiple, c.Affine(c.state->joint.entry[i])) << i;
  for (uint32_t e = 1; e < 256; ++e) {
    Pt sum;
    for (int r = 0; r < 8; ++r)
      if ((e >> r) & 1) sum = c.Add(sum, row[r]);
    ASSERT_EQ(sum, c.Affine(c.state->comb.entry[e])) << e;
    // The affine copy holds the same points, the upper table 2^h times them.
    ASSERT_EQ(sum.x, c.FromTable(c.state->comb_affine.x[e])) << e;
    ASSERT_EQ(sum.y, c.FromTable(c.state->comb_affine.y[e])) << e;
    const Pt upper = c.Times(Bit((t + 1) / 2), sum);
    ASSERT_EQ(upper.x, c.FromTable(c.state->comb_upper_affine.x[e])) << e;
    ASSERT_EQ(upper.y, c.FromTable(c.state->comb_upper_affine.y[e])) << e;
  }
}

TEST_P(Tables, JointEntriesAreSmallCombinations) {
  Curve c(GetParam());
  std::mt19937 rng(GetParam().m);
  const Pt Q = c.Times(c.Random(rng), c.P);
  c.SetQ(Q);
  const DSTU4145TableEntry& e8 = c.state->joint.entry[8];
  EXPECT_EQ(Q.x, W(e8.X));
  EXPECT_EQ(Q.y, W(e8.Y));
  EXPECT_EQ(c.One(), W(e8.Z));
  Pt jq;  // j Q
  for (uint32_t j = 0; j < 8; ++j, jq = c.Add(jq, Q)) {
    Pt ip = jq;  // i P + j Q
    for (uint32_t i = 0; i < 8; ++i, ip = c.Add(ip, c.P)) {
      if (i + 8 * j != 0) {
        EXPECT_EQ(ip, c.Affine(c.state->joint.entry[i + 8 * j])) << i + 8 * j;
      }
    }
  }
  EXPECT_EQ(c.Times(Small(3), Q), c.Affine(c.state->joint.entry[24]));
  EXPECT_EQ(c.Add(c.Times(Small(7), c.P), c.Times(Small(7), Q)),
            c.Affine(c.state->joint.entry[63]));
}

TEST_P(Tables, OneBitScalarsHaveOneColumn) {
  Curve c(GetParam());
  const uint32_t t = c.t();
  for (uint32_t r = 0; r < 8; ++r) {
    for (uint32_t j : {0u, t / 2, t - 1}) {
      const uint32_t pos = r * t + j;
      c.SetD(Bit(pos));
      for (uint32_t i = 0; i < t; ++i)
        ASSERT_EQ(i == j ? 1u << r : 0u, c.state->comb_d[i]) << pos << " column " << i;
      const Pt want = c.Times(Bit(pos), c.P);
      EXPECT_EQ(want, c.Comb()) << pos;
      EXPECT_EQ(want, c.Comb(true)) << pos;
    }
  }
}

TEST_P(Tables, CombMatchesDoubleAndAdd) {
  Curve c(GetParam());
  std::mt19937 rng(GetParam().m + 1);
  for (int i = 0; i < 3; ++i) {
    const Words k = c.Random(rng);
    c.SetD(k);
    const Pt want = c.Times(k, c.P);
    EXPECT_EQ(want, c.Comb());
    EXPECT_EQ(want, c.Comb(true));
    // The x-only flag leaves the second element as it was.
    Words y;
    EXPECT_EQ(want.x, c.Comb(false, true, &y).x);
    EXPECT_EQ(Words(20, 0xA5A5A5A5), y);
    Words yp;
    EXPECT_EQ(want.x, c.Comb(true, true, &yp).x);
    EXPECT_EQ(Words(20, 0xA5A5A5A5), yp);
  }
  // The one-time key's columns are kept apart from d's.
  const Words e = c.Random(rng);
  std::memcpy(c.state->e, e.data(), 80);
  EXPECT_EQ(1u, DSTU4145CombRecode(c.state.get(), 0));
  uint32_t out[40];
  (GetParam().normal ? DSTU4145NBCombMul : DSTU4145PBCombMul)(c.state.get(), out, 0, 0);
  EXPECT_EQ(c.Times(e, c.P), (Pt{false, W(out), W(out + 20)}));
  // n - 1 gives -P.
  c.SetD(Minus(GetParam().n, 1));
  EXPECT_EQ(c.Neg(c.P), c.Comb());
}

// A zero scalar (all columns zero) gives x = y = 0 at once.
TEST_P(Tables, ZeroScalarGivesThePointAtInfinity) {
  Curve c(GetParam());
  c.SetD(Words(20, 0));
  for (bool projective : {false, true}) {
    Words y;
    EXPECT_EQ(Pt{}, c.Comb(projective, false, &y));
    EXPECT_EQ(Words(20, 0), y);
    c.Comb(projective, true, &y);
    EXPECT_EQ(Words(20, 0xA5A5A5A5), y);  // x only: y untouched
  }
}

TEST_P(Tables, JointMatchesDoubleAndAdd) {
  Curve c(GetParam());
  std::mt19937 rng(GetParam().m + 2);
  const Pt Q = c.Times(c.Random(rng), c.P);
  c.SetQ(Q);
  for (bool windowed : {false, true}) {
    EXPECT_EQ(c.P.x, c.Joint(Small(1), Small(0), windowed));
    EXPECT_EQ(Q.x, c.Joint(Small(0), Small(1), windowed));
    EXPECT_EQ(Words(20, 0), c.Joint(Small(0), Small(0), windowed));
  }
  for (int i = 0; i < 3; ++i) {
    const Words s = c.Random(rng), r = c.Random(rng);
    const Words want = XOf(c.Add(c.Times(s, c.P), c.Times(r, Q)));
    EXPECT_EQ(want, c.Joint(s, r));
    EXPECT_EQ(want, c.Joint(s, r, true));
  }
  // A multiplier above 2^m, whose top window the 3-bit scan still reads, takes the windowed path.
  const uint32_t m = GetParam().m, top = 3 * ((m - 1) / 3 + 1) - 1;
  if (top >= m && top < 32 * ((m + 31) / 32)) {
    const Words s = Bit(top), r = c.Random(rng);
    EXPECT_EQ(XOf(c.Add(c.Times(s, c.P), c.Times(r, Q))), c.Joint(s, r));
  }
}

// Public keys that make the joint additions meet equal or opposite points or the point at
// infinity: each gives the group result on both paths.
TEST_P(Tables, JointIsCompleteForSmallMultiplesOfP) {
  Curve c(GetParam());
  const Words& n = GetParam().n;
  const Pt P2 = c.Dbl(c.P);
  struct Key {
    Pt Q;
    int64_t multiple;  // Q = multiple P
  } keys[] = {{c.P, 1}, {c.Neg(c.P), -1}, {P2, 2}, {c.Neg(P2), -2}, {c.Times(Small(9), c.P), 9}};
  std::mt19937 rng(GetParam().m + 3);
  for (const Key& key : keys) {
    SCOPED_TRACE(key.multiple);
    c.SetQ(key.Q);
    const uint32_t k = static_cast<uint32_t>(key.multiple < 0 ? -key.multiple : key.multiple);
    std::vector<std::pair<Words, Words>> cases = {
        {Small(1), Small(1)}, {Small(k), Small(1)}, {Small(2 * k), Small(1)},
        {Small(5), Small(3)}, {Minus(n, k), Small(1)}, {Minus(n, 1), Small(1)},
        {Small(0), Small(7)}, {Small(7), Small(7)}};
    for (int i = 0; i < 3; ++i) cases.push_back({c.Random(rng), c.Random(rng)});
    for (const auto& [s, r] : cases) {
      const Words want = XOf(c.Add(c.Times(s, c.P), c.Times(r, key.Q)));
      EXPECT_EQ(want, c.Joint(s, r));
      EXPECT_EQ(want, c.Joint(s, r, true));
    }
  }
}

// Tables copied in without their affine forms are used through the projective tables, with the
// same results, until the affine form is made.
TEST_P(Tables, InternalTablesAreUsedOnlyWhenTheyMatch) {
  Curve c(GetParam());
  std::mt19937 rng(GetParam().m + 4);
  const Words d = c.Random(rng), s = c.Random(rng), r = c.Random(rng);
  const Pt Q = c.Times(c.Random(rng), c.P);
  c.SetQ(Q);
  c.SetD(d);
  const Pt kp = c.Times(d, c.P);
  const Words joint = XOf(c.Add(c.Times(s, c.P), c.Times(r, Q)));

  Curve copy(GetParam());
  DSTU4145State& t = *copy.state;
  std::memset(&t.comb_affine, 0, sizeof t.comb_affine);
  std::memset(&t.comb_upper_affine, 0, sizeof t.comb_upper_affine);
  std::memset(&t.comb_q_affine, 0, sizeof t.comb_q_affine);
  t.joint = c.state->joint;
  std::memcpy(t.comb_d, c.state->comb_d, sizeof t.comb_d);
  EXPECT_EQ(kp, copy.Comb());
  EXPECT_EQ(joint, copy.Joint(s, r));
  (GetParam().normal ? DSTU4145NBBuildBaseAffine : DSTU4145PBBuildBaseAffine)(&t);
  EXPECT_EQ(0, std::memcmp(&t.comb_affine, &c.state->comb_affine, sizeof t.comb_affine));
  EXPECT_EQ(0, std::memcmp(&t.comb_upper_affine, &c.state->comb_upper_affine,
                           sizeof t.comb_upper_affine));
  EXPECT_EQ(kp, copy.Comb());
  // An affine table made from another point is not used.
  c.state->comb_affine.source[0] ^= 1;
  EXPECT_EQ(kp, c.Comb());
  EXPECT_EQ(joint, c.Joint(s, r));
  c.state->comb_affine.source[0] ^= 1;
  c.state->comb_upper_affine.source[61] = 0;
  EXPECT_EQ(kp, c.Comb());
  c.state->comb_upper_affine.source[61] = 1;
  c.state->comb_q_affine.source[60] += 1;
  EXPECT_EQ(joint, c.Joint(s, r));
}

INSTANTIATE_TEST_SUITE_P(Standard, Tables, testing::ValuesIn(test::StandardCurves()),
                         test::CurveName());

// Known answers of the independent model: k P, Q = d P and x(s P + r Q).
class KnownMultiples : public testing::TestWithParam<test::KatBlock> {};

TEST_P(KnownMultiples, CombAndJoint) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const StandardCurve* sc = nullptr;
  for (const auto& cv : test::StandardCurves())
    if (cv.name == v.text("curve")) sc = &cv;
  ASSERT_NE(nullptr, sc);
  auto hex = [&](const char* key) { return model::WordsFromHex(v.text(key)); };
  Curve c(*sc);
  c.SetD(hex("k"));
  EXPECT_EQ((Pt{false, hex("kPx"), hex("kPy")}), c.Comb());
  c.SetD(hex("d"));
  const Pt Q = c.Comb();
  EXPECT_EQ((Pt{false, hex("Qx"), hex("Qy")}), Q);
  c.SetQ(Q);
  EXPECT_EQ(hex("sP_rQ_x"), c.Joint(hex("s"), hex("r")));
  EXPECT_EQ(hex("sP_rQ_x"), c.Joint(hex("s"), hex("r"), true));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, KnownMultiples,
                         testing::ValuesIn(test::LoadKat("dstu4145_comb_joint.txt")));

}  // namespace
