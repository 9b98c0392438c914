// Comb and joint tables and multiplications in polynomial basis: the point policy over the
// tabled doubling and the additions of pb_point.h, and the choice between the affine tables and
// the projective ones.
#include <cstring>

#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/curve/tables_fast.h"
#include "dstu4145/curve/tables_projective.h"

namespace kelm::dstu4145 {

namespace comb {

// The record points into the state (field and mul_c), so it is valid only while the state lives.
PbFieldOps MakePbOps(const DSTU4145State& state, bool portable) noexcept {
  PbFieldOps ops{};
  ops.field = &state.curve.field;
  ops.mul = portable ? &pb_mul_portable : pb_mul_for_this_cpu();
  ops.sqr = portable ? &pb_sqr_portable : pb_sqr_for_this_cpu();
  ops.table_c = &state.mul_c;
  // Compares the function chosen, not the portable flag, so the table is also used when the CPU
  // selection itself returns pb_mul_portable.
  ops.c_by_table = ops.mul == &pb_mul_portable;
  ops.a_is_one = state.curve.A != 0;
  return ops;
}

}  // namespace comb

namespace {

struct PbPoints {
  // JointMulAny also copies Y to out + 20 and Z to out + 40, so out needs 60 words.
  static constexpr bool kAccumulatorOut = true;
  const DSTU4145State* state;
  comb::PbFieldOps field;
  comb::PbFieldOps fast;

  void Double(DSTU4145Point* p) const { DSTU4145PBDoubleTabled(state, *p, p); }
  // out is handed straight on, and CombMul calls this with out equal to a, so DSTU4145PBAdd has to
  // accept that overlap.
  void Add(const DSTU4145Point& a, const DSTU4145Point& b, DSTU4145Point* out) const {
    DSTU4145PBAdd(a, b, state->curve, out);
  }
  void AddComplete(const DSTU4145Point& a, const DSTU4145Point& b, DSTU4145Point* out) const {
    DSTU4145PBAddComplete(a, b, state->curve, out);
  }
};

// One record serves as both field and fast, because here the affine tables use the same element
// form as the projective ones.
PbPoints PointsOf(const DSTU4145State* state) {
  const comb::PbFieldOps ops = comb::MakePbOps(*state);
  return {state, ops, ops};
}

}  // namespace

// p is copied into e before out is written, so both may be the same point, as in PbPoints::Double.
// Only X, Y and Z are written; out->n keeps its value.
void DSTU4145PBDoubleTabled(const DSTU4145State* state, const DSTU4145Point& p,
                            DSTU4145Point* out) noexcept {
  DSTU4145TableEntry e;
  projective::Store(&e, p);
  comb::Double(comb::MakePbOps(*state), &e);
  std::memcpy(out->X, e.X, sizeof e.X);
  std::memcpy(out->Y, e.Y, sizeof e.Y);
  std::memcpy(out->Z, e.Z, sizeof e.Z);
}

// For a 163-bit n the comb width is (163 + 7) / 8 = 21, so comb entry 2 is 2^21 P, reached by 21
// doublings.
void DSTU4145PBBuildBaseTables(DSTU4145State* state) noexcept {
  projective::BuildBaseTables(PointsOf(state), state);
  DSTU4145PBBuildBaseAffine(state);
}

// Reads comb entry 1 and comb_width; a width outside 1..76 leaves both source marks zero and
// builds nothing.
void DSTU4145PBBuildBaseAffine(DSTU4145State* state) noexcept {
  projective::BuildBaseAffine(PointsOf(state), state);
}

void DSTU4145PBBuildJointTable(DSTU4145State* state) noexcept {
  projective::BuildJointTables(PointsOf(state), state);
}

// When no column is set, the output is the encoding of infinity from WriteInfinity.
void DSTU4145PBCombMul(DSTU4145State* state, uint32_t* out, uint32_t which,
                       uint32_t x_only) noexcept {
  projective::CombMulAny(PointsOf(state), *state, out, which, x_only);
  projective::WipeCombStack();
}

// Uses the projective table even when the affine one is ready.
void DSTU4145PBCombMulProjective(DSTU4145State* state, uint32_t* out, uint32_t which,
                                 uint32_t x_only) noexcept {
  projective::CombMul(PointsOf(state), *state, out, which, x_only);
  projective::WipeCombStack();
}

void DSTU4145PBJointMul(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                        uint32_t* out) noexcept {
  projective::JointMulAny(PointsOf(state), *state, s, r, out, false);
}

void DSTU4145PBJointMulWindowed(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                                uint32_t* out) noexcept {
  projective::JointMulAny(PointsOf(state), *state, s, r, out, true);
}

}  // namespace kelm::dstu4145
