// Normal-basis scalar multiplication by signed digits (h = 3k), computed in the permuted field
// form (one mapping in, one out), and the membership and order check.
#include <cstring>

#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/nb_point_ops.h"
#include "dstu4145/curve/nb_point_perm.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {

namespace nf = nb_formulas;

void DSTU4145NBScalarMul(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* p,
                         const uint32_t* k, const DSTU4145CurveContext& ctx,
                         DSTU4145Point* out) noexcept {
  const uint32_t m = field.m, w = (m + 31) / 32;
  const NBPointOps f(field, work, ctx);
  if (DSTU4145IsZero(k, w)) {
    NBPointOps::store(nf::infinity(f), out);
    return;
  }
  if (k[0] == 1 && DSTU4145IsZero(k + 1, w - 1)) {
    if (out != p) std::memcpy(out, p, sizeof *out);
    return;
  }
  NBPermCurve pc;
  nb_perm_curve_init(field, ctx, &pc);
  NBPermPoint P;
  nb_perm_load(pc, p->X, p->Y, p->Z, &P);
  if (!DSTU4145NBIsOne(p->Z, m)) {
    nb_perm_to_affine(pc, P, &P);
    nb_perm_store(pc, P, p->X, p->Y, p->Z);
  }

  // h = 3k over w words of k, with the carry in word w.
  uint32_t h[kElementWords + 1] = {};
  uint64_t carry = 0;
  for (uint32_t i = 0; i < w; ++i) {
    const uint64_t v = 3 * static_cast<uint64_t>(k[i]) + carry;
    h[i] = static_cast<uint32_t>(v);
    carry = v >> 32;
  }
  h[w] = static_cast<uint32_t>(carry);
  const uint32_t t = DSTU4145BitLength(h, w + 1) - 1;

  NBPermPoint acc;
  nb_perm_scalar_mul(pc, P, h, k, w, t, &acc);
  if (out != p) std::memcpy(out->n, p->n, sizeof out->n);
  nb_perm_store(pc, acc, out->X, out->Y, out->Z);
  kelm::platform::wipe(h, sizeof h);
  kelm::platform::wipe(&acc, sizeof acc);
}

uint32_t DSTU4145NBCheckPoint(const DSTU4145NBField& field, DSTU4145NBWork* work,
                              const DSTU4145Point& p, const DSTU4145CurveContext& ctx) noexcept {
  using E = NBPointOps::Elem;
  const NBPointOps f(field, work, ctx);
  const NBPointOps::P q = NBPointOps::load(p);
  // Y^2 + X Y Z = X^3 + A X^2 Z^2 + B Z^6
  const bool z_one = f.is_one(q.Z);
  const E xy = f.mul(q.Y, q.X);
  const E left = NBPointOps::add(f.sqr(q.Y), z_one ? xy : f.mul(xy, q.Z));
  const E x2 = f.sqr(q.X), z2 = f.sqr(q.Z);
  const E z6 = f.mul(f.sqr(z2), z2);
  E right = NBPointOps::add(f.mul(x2, q.X), f.mul(NBPointOps::load(ctx.B), z6));
  if (f.a_nonzero()) right = NBPointOps::add(right, f.mul(x2, z2));
  if (!f.equal(left, right)) return 3;

  DSTU4145Point copy, np;
  std::memcpy(&copy, &p, sizeof copy);
  DSTU4145NBScalarMul(field, work, &copy, p.n, ctx, &np);
  return DSTU4145NBIsFinitePoint(np, field.m);
}

}  // namespace kelm::dstu4145
