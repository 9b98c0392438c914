// Normal-basis points in permuted form: the formulas of nb_point_formulas.h over nb_perm.h.
#include "dstu4145/curve/nb_point_perm.h"

#include <cstring>

#include "dstu4145/curve/nb_point_formulas.h"

namespace kelm::dstu4145 {

namespace {

// Runs the shared point formulas on permuted field elements. The point operations wrap the curve
// in a PermOps, copy their operands into the templates' point type, run one formula on a local
// result and copy it out last, so the output may be one of the inputs. An NBPermCurve has to be
// filled by nb_perm_curve_init before anything else uses it. PermOps holds only a reference to it,
// so the curve must stay alive and unchanged during a call.
class PermOps {
 public:
  using Elem = NBPermElement;
  using P = nb_formulas::Point<PermOps>;

  explicit PermOps(const NBPermCurve& pc) : pc_(pc), n_(pc.f.n) {}

  Elem zero() const { return Elem{}; }
  Elem one() const { return pc_.one; }
  Elem mul(const Elem& a, const Elem& b) const {
    Elem r;
    nb_perm_mul(pc_.f, a.v, b.v, r.v);
    return r;
  }
  Elem sqr(const Elem& a) const {
    Elem r;
    nb_perm_sqr(pc_.f, a.v, r.v);
    return r;
  }
  Elem inv(const Elem& a) const {
    Elem r;
    nb_perm_inv(pc_.f, a.v, r.v);
    return r;
  }
  static Elem add(const Elem& a, const Elem& b) {
    Elem r;
    // Covers the full array, not just the n_ words in use, so the returned element has no
    // uninitialised words when it is copied.
    for (uint32_t i = 0; i < kNBPermWords; ++i) r.v[i] = a.v[i] ^ b.v[i];
    return r;
  }
  bool is_zero(const Elem& a) const {
    // Gathers the words before a single comparison, so the loop has no early exit that depends on
    // the value.
    uint64_t acc = 0;
    for (uint32_t i = 0; i < n_; ++i) acc |= a.v[i];
    return acc == 0;
  }
  bool equal(const Elem& a, const Elem& b) const {
    uint64_t acc = 0;
    for (uint32_t i = 0; i < n_; ++i) acc |= a.v[i] ^ b.v[i];
    return acc == 0;
  }
  // One is the element with every coordinate set, not the integer 1, so the test compares against
  // the stored copy.
  bool is_one(const Elem& a) const { return equal(a, pc_.one); }
  const Elem& c() const { return pc_.c; }
  bool a_nonzero() const { return pc_.a != 0; }

 private:
  const NBPermCurve& pc_;
  uint32_t n_;
};

// The formulas' point and NBPermPoint are the same three elements.
PermOps::P to_formula(const NBPermPoint& p) { return {p.X, p.Y, p.Z}; }
void from_formula(const PermOps::P& p, NBPermPoint* out) {
  out->X = p.X;
  out->Y = p.Y;
  out->Z = p.Z;
}

}  // namespace

void nb_perm_curve_init(const DSTU4145NBField& field, const DSTU4145CurveContext& ctx,
                        NBPermCurve* pc, bool portable) noexcept {
  // The field form comes first because the mapping of c and the setting of one both read pc->f.
  nb_perm_init(field, &pc->f, portable);
  nb_perm_from_nb(pc->f, ctx.c, pc->c.v);
  nb_perm_one(pc->f, pc->one.v);
  pc->a = ctx.A != 0 ? 1 : 0;
}

void nb_perm_load(const NBPermCurve& pc, const uint32_t* X, const uint32_t* Y, const uint32_t* Z,
                  NBPermPoint* out) noexcept {
  nb_perm_from_nb(pc.f, X, out->X.v);
  nb_perm_from_nb(pc.f, Y, out->Y.v);
  nb_perm_from_nb(pc.f, Z, out->Z.v);
}

void nb_perm_store(const NBPermCurve& pc, const NBPermPoint& p, uint32_t* X, uint32_t* Y,
                   uint32_t* Z) noexcept {
  if (X != nullptr) nb_perm_to_nb(pc.f, p.X.v, X);
  if (Y != nullptr) nb_perm_to_nb(pc.f, p.Y.v, Y);
  if (Z != nullptr) nb_perm_to_nb(pc.f, p.Z.v, Z);
}

bool nb_perm_is_infinity(const NBPermCurve& pc, const NBPermPoint& p) noexcept {
  return nb_formulas::is_infinity_encoding(PermOps(pc), to_formula(p));
}

void nb_perm_double(const NBPermCurve& pc, const NBPermPoint& p, NBPermPoint* out) noexcept {
  PermOps::P r;
  nb_formulas::dbl(PermOps(pc), to_formula(p), r);
  from_formula(r, out);
}

void nb_perm_add(const NBPermCurve& pc, const NBPermPoint& a, const NBPermPoint& b,
                 NBPermPoint* out) noexcept {
  PermOps::P r;
  nb_formulas::add(PermOps(pc), to_formula(a), to_formula(b), r);
  from_formula(r, out);
}

void nb_perm_add_mixed(const NBPermCurve& pc, NBPermPoint* a, const NBPermPoint& b) noexcept {
  // r is both operand and result. It must not start at infinity: the mixed formula would take (0,
  // 0, one) for an ordinary point. nb_perm_add_complete handles that case.
  PermOps::P r = to_formula(*a);
  nb_formulas::add_mixed(PermOps(pc), r, to_formula(b));
  from_formula(r, a);
}

void nb_perm_add_complete(const NBPermCurve& pc, const NBPermPoint& a, const NBPermPoint& b,
                          NBPermPoint* out) noexcept {
  PermOps::P r;
  nb_formulas::add_complete(PermOps(pc), to_formula(a), to_formula(b), r);
  from_formula(r, out);
}

void nb_perm_to_affine(const NBPermCurve& pc, const NBPermPoint& p, NBPermPoint* out) noexcept {
  PermOps::P r;
  nb_formulas::to_affine(PermOps(pc), to_formula(p), r);
  from_formula(r, out);
}

void nb_perm_scalar_mul(const NBPermCurve& pc, const NBPermPoint& P, const uint32_t* h,
                        const uint32_t* k, uint32_t w, uint32_t t, NBPermPoint* acc) noexcept {
  // Bit i sits in word i / 32 at position i % 32, so bit 37 is bit 5 of word 1.
  auto bit = [](const uint32_t* x, uint32_t i) { return (x[i / 32] >> (i % 32)) & 1; };
  PermOps::P r;
  // Since (3k - k) / 2 = k, the digit at i is h's bit minus k's bit. For k = 3, h = 9 (1001 in
  // binary) and t = 3: bit 2 only doubles to 2P, bit 1 doubles to 4P and subtracts P, giving 3P. h
  // has one word more than k, so k reads as 0 from bit 32 w upward.
  nb_formulas::scalar_mul_loop(
      PermOps(pc), to_formula(P), t, [&](uint32_t i) { return bit(h, i); },
      [&](uint32_t i) { return i < 32 * w ? bit(k, i) : 0u; }, r);
  from_formula(r, acc);
}

}  // namespace kelm::dstu4145
