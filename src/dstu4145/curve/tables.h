// Fixed-base comb multiplication of the base point and joint multiplication s P + r Q over the
// state's tables, in both bases, and the doubling through the table of B^(1/4). The comb table
// and joint entries 1..7 are stored in the standard-curve cache files as these routines build
// them.
#pragma once

#include <cstdint>

#include "dstu4145/curve/state_record.h"

namespace kelm::dstu4145 {

// Rows (c, a, b) for every c in 5..255 that is not a power of two, a the highest power of two
// below c and b = c - a, in increasing c, then the stop row (257, 256, 1).
inline constexpr uint32_t kCombIndexPairRows = 247;
extern const uint32_t (&DSTU4145CombIndexPairs)[kCombIndexPairRows][3];

// out = 2p with T4 = c Z^2 through state->mul_c; no test for X = 0 or Z = 0. out may be &p.
void DSTU4145PBDoubleTabled(const DSTU4145State* state, const DSTU4145Point& p,
                            DSTU4145Point* out) noexcept;
// Comb width, comb table and joint entries 1..7 from state->base (curve and base point set).
void DSTU4145PBBuildBaseTables(DSTU4145State* state) noexcept;
void DSTU4145NBBuildBaseTables(DSTU4145State* state) noexcept;
// Joint entries 8..63 from state->Q (affine; entries 1..7 built).
void DSTU4145PBBuildJointTable(DSTU4145State* state) noexcept;
void DSTU4145NBBuildJointTable(DSTU4145State* state) noexcept;
// Recodes d (which != 0) or e (which == 0) into its comb columns; returns 1.
uint32_t DSTU4145CombRecode(DSTU4145State* state, uint32_t which) noexcept;
// out[0..19] = affine x of k P, out[20..39] = y unless x_only; k is d (which != 0) or e. A zero
// scalar (all columns zero) gives x = y = 0 (the point at infinity) without scanning.
void DSTU4145PBCombMul(DSTU4145State* state, uint32_t* out, uint32_t which,
                       uint32_t x_only) noexcept;
void DSTU4145NBCombMul(DSTU4145State* state, uint32_t* out, uint32_t which,
                       uint32_t x_only) noexcept;
// out[0..19] = affine x of s P + r Q (0 at infinity), the group sum whatever s, r and Q (complete
// additions). PB: out holds 60 words, words 20..59 receive the accumulator's projective Y and Z.
// NB: x alone.
void DSTU4145PBJointMul(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                        uint32_t* out) noexcept;
void DSTU4145NBJointMul(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                        uint32_t* out) noexcept;

// Internal forms (fields after nb_work), same results with fewer field operations: affine tables
// added by complete mixed additions, in normal basis in the permuted form of nb_perm.h. The comb
// multiplication uses state->comb_affine (the comb table) with state->comb_upper_affine (2^h
// times its entries, h = (t + 1) / 2: half the doublings) when they were made from the state's
// comb table; the joint multiplication uses comb_affine with state->comb_q_affine, the affine
// comb table of Q, for s and r below 2^min(8t, m). Otherwise both run over the projective tables
// alone (the functions below). The base-table builders make comb_affine and comb_upper_affine;
// a caller that copies a comb table into the state from elsewhere calls
// DSTU4145PBBuildBaseAffine / DSTU4145NBBuildBaseAffine afterwards. The joint-table builders make
// comb_q_affine.
void DSTU4145PBBuildBaseAffine(DSTU4145State* state) noexcept;
void DSTU4145NBBuildBaseAffine(DSTU4145State* state) noexcept;

// The multiplications over the projective tables: comb entries added by DSTU4145PBAdd /
// DSTU4145NBAdd to the tabled doubling, and the joint 3-bit windows with 3 doublings and one
// complete addition per window. The joint forms write the accumulator's Y and Z after x in PB
// (out holds 60 words), x alone in NB.
void DSTU4145PBCombMulProjective(DSTU4145State* state, uint32_t* out, uint32_t which,
                                 uint32_t x_only) noexcept;
void DSTU4145NBCombMulProjective(DSTU4145State* state, uint32_t* out, uint32_t which,
                                 uint32_t x_only) noexcept;
void DSTU4145PBJointMulWindowed(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                                uint32_t* out) noexcept;
void DSTU4145NBJointMulWindowed(DSTU4145State* state, const uint32_t* s, const uint32_t* r,
                                uint32_t* out) noexcept;

}  // namespace kelm::dstu4145
