// Comb and joint tables and multiplications in normal basis: the point policy over the doubling
// and additions of nb_point.h with the state's field record and working memory, and the choice
// between the affine tables and the projective ones.
#include <cstring>

#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/curve/tables_fast.h"
#include "dstu4145/curve/tables_projective.h"

namespace kelm::dstu4145 {

namespace comb {

// The record borrows the state's field description and working memory, so it must not outlive the
// state, and two records of one state share that memory.
NbFieldOps MakeNbOps(const DSTU4145State& state, bool portable) noexcept {
  NbFieldOps ops{};
  ops.field = state.nb_field;
  ops.work = state.nb_work;
  ops.mul = portable ? &nb_mul_ring_portable : nb_mul_for_this_cpu();
  ops.c = state.curve.c;
  ops.m = state.curve.field.m;
  // Any nonzero A counts as one.
  ops.a_is_one = state.curve.A != 0;
  return ops;
}

NbPermOps MakeNbPermOps(const DSTU4145State& state, bool portable) noexcept {
  NbPermOps ops{};
  // Must come first, since nb_perm_one below takes the permutation set up here.
  nb_perm_init(*state.nb_field, &ops.perm, portable);
  ops.FromBasis(ops.c, state.curve.c);
  uint64_t one[kNBPermWords];
  nb_perm_one(ops.perm, one);
  NbPermOps::Out(one, ops.one);
  ops.a_is_one = state.curve.A != 0;
  return ops;
}

}  // namespace comb

namespace {

struct NbPoints {
  static constexpr bool kAccumulatorOut = false;
  const DSTU4145State* state;
  comb::NbFieldOps field;
  comb::NbPermOps fast;

  // The result is built in r because p is input and output at once.
  void Double(DSTU4145Point* p) const {
    DSTU4145Point r;
    DSTU4145NBDouble(*field.field, field.work, *p, state->curve, &r);
    std::memcpy(p, &r, sizeof r);
  }
  // For distinct points. CombMul passes its accumulator as both a and out, which the local r makes
  // possible.
  void Add(const DSTU4145Point& a, const DSTU4145Point& b, DSTU4145Point* out) const {
    DSTU4145Point r;
    DSTU4145NBAdd(*field.field, field.work, a, b, state->curve, &r);
    std::memcpy(out, &r, sizeof r);
  }
  // Takes the cases Add excludes: in JointMul the accumulator may equal the table entry or be
  // infinity.
  void AddComplete(const DSTU4145Point& a, const DSTU4145Point& b, DSTU4145Point* out) const {
    DSTU4145Point r;
    DSTU4145NBAddComplete(*field.field, field.work, a, b, state->curve, &r);
    std::memcpy(out, &r, sizeof r);
  }
};

// Both records are rebuilt at each entry point, including the permutation.
NbPoints PointsOf(const DSTU4145State* state) {
  return {state, comb::MakeNbOps(*state), comb::MakeNbPermOps(*state)};
}

}  // namespace

// The order matters: the affine copies are derived from the comb entries and comb_width written by
// the first call.
void DSTU4145NBBuildBaseTables(DSTU4145State* state) noexcept {
  projective::BuildBaseTables(PointsOf(state), state);
  DSTU4145NBBuildBaseAffine(state);
}

void DSTU4145NBBuildBaseAffine(DSTU4145State* state) noexcept {
  projective::BuildBaseAffine(PointsOf(state), state);
}

// Needs state->Q and joint entries 1..7, so the base tables come first.
void DSTU4145NBBuildJointTable(DSTU4145State* state) noexcept {
  projective::BuildJointTables(PointsOf(state), state);
}

void DSTU4145NBCombMul(DSTU4145State* state, uint32_t* out, uint32_t which,
                       uint32_t x_only) noexcept {
  projective::CombMulAny(PointsOf(state), *state, out, which, x_only);
  // Called from this frame after the multiplication returns, so the scratch array covers the stack
  // just released.
  projective::WipeCombStack();
}

void DSTU4145NBCombMulProjective(DSTU4145State* state, uint32_t* out, uint32_t which,
                                 uint32_t x_only) noexcept {
  projective::CombMul(PointsOf(state), *state, out, which, x_only);
  projective::WipeCombStack();
}

// Falls back to the windows when the affine tables do not match the state or JointMulAffine
// returns false.
void DSTU4145NBJointMul(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                        uint32_t* out) noexcept {
  projective::JointMulAny(PointsOf(state), *state, s, r, out, false);
}

// Each step takes three bits of s and of r: windows 5 and 2 give entry 5 + 8 * 2 = 21, that is 5P
// + 2Q.
void DSTU4145NBJointMulWindowed(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                                uint32_t* out) noexcept {
  projective::JointMulAny(PointsOf(state), *state, s, r, out, true);
}

}  // namespace kelm::dstu4145
