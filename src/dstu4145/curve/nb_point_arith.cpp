// Normal-basis point comparison, doubling and the additions on DSTU4145Point records, by the
// formulas of nb_point_formulas.h. Results get X, Y, Z; their n is left as it was.
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/nb_point_ops.h"

namespace kelm::dstu4145 {

namespace nf = nb_formulas;

// Wraps the shared point formulas for plain records: each routine binds field, working memory and
// curve into one operations object, loads its operands, computes into a local point and stores
// that at the end. Because the store comes last, an output may be the same record as an input. The
// working memory belongs to the caller, so calls that share it must not run at the same time.
uint32_t DSTU4145NBPointsDiffer(const DSTU4145NBField& field, DSTU4145NBWork* work,
                                const DSTU4145Point& a, const DSTU4145Point& b,
                                const DSTU4145CurveContext& ctx) noexcept {
  const NBPointOps f(field, work, ctx);
  return nf::differ(f, NBPointOps::load(a), NBPointOps::load(b)) ? 1 : 0;
}

void DSTU4145NBDoubleInPlace(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* p,
                             const DSTU4145CurveContext& ctx) noexcept {
  // Passing p as both input and output relies on the result being stored only after the formula
  // has finished.
  DSTU4145NBDouble(field, work, *p, ctx, p);
}

void DSTU4145NBDouble(const DSTU4145NBField& field, DSTU4145NBWork* work, const DSTU4145Point& p,
                      const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept {
  const NBPointOps f(field, work, ctx);
  NBPointOps::P r;
  nf::dbl(f, NBPointOps::load(p), r);
  NBPointOps::store(r, out);
}

void DSTU4145NBAddInPlace(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* a,
                          const DSTU4145Point& b, const DSTU4145CurveContext& ctx) noexcept {
  const NBPointOps f(field, work, ctx);
  NBPointOps::P r = NBPointOps::load(*a);
  // r is both the left operand and the result; b must have Z = one, because the mixed formula does
  // not account for another Z.
  nf::add_mixed(f, r, NBPointOps::load(b));
  NBPointOps::store(r, a);
}

void DSTU4145NBAdd(const DSTU4145NBField& field, DSTU4145NBWork* work, const DSTU4145Point& a,
                   const DSTU4145Point& b, const DSTU4145CurveContext& ctx,
                   DSTU4145Point* out) noexcept {
  const NBPointOps f(field, work, ctx);
  NBPointOps::P r;
  nf::add(f, NBPointOps::load(a), NBPointOps::load(b), r);
  NBPointOps::store(r, out);
}

void DSTU4145NBAddOrDouble(const DSTU4145NBField& field, DSTU4145NBWork* work, DSTU4145Point* a,
                           const DSTU4145Point& b, const DSTU4145CurveContext& ctx) noexcept {
  const NBPointOps f(field, work, ctx);
  NBPointOps::P r = NBPointOps::load(*a);
  // Plain addition formulas break down when both operands are the same point, hence the separate
  // doubling case here.
  nf::add_or_double(f, r, NBPointOps::load(b));
  NBPointOps::store(r, a);
}

void DSTU4145NBAddComplete(const DSTU4145NBField& field, DSTU4145NBWork* work,
                           const DSTU4145Point& a, const DSTU4145Point& b,
                           const DSTU4145CurveContext& ctx, DSTU4145Point* out) noexcept {
  const NBPointOps f(field, work, ctx);
  NBPointOps::P r;
  // The caller need not rule out infinity, equal or opposite operands beforehand.
  nf::add_complete(f, NBPointOps::load(a), NBPointOps::load(b), r);
  NBPointOps::store(r, out);
}

}  // namespace kelm::dstu4145
