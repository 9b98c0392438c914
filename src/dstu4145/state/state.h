// The DSTU 4145 state layer as the signing and agreement layers use it: acquiring a state, the
// curve and base-point settings behind DSTU4145SetStateParameters (which the generation of
// parameters and keys reuses), the rules that drop data made for an earlier curve or base point,
// and the standard-curve tables.
#pragma once

#include <cstdint>

#include "dstu4145/curve/state_record.h"
#include "dstu4145/state/blocks.h"

namespace kelm::dstu4145 {

// Smallest bit length of an order n that any setting accepts (the comb needs a width of 3).
inline constexpr uint32_t kMinOrderBits = 24;
// Longest signature: r and s of L/16 bytes each fill the 152-byte signature block.
inline constexpr uint32_t kMaxSignatureBits = 1216;
// Most hash words the hash field holds.
inline constexpr uint32_t kMaxHashWords = 20;

// A zeroed state with slot_count empty slots and the given check mode; null when an allocation
// fails. The same as DSTU4145AcquireState.
DSTU4145State* DSTU4145NewState(int32_t check_mode, uint32_t slot_count) noexcept;
// Wipes and frees the state with its slots, an owned normal-basis field and its working memory.
void DSTU4145FreeState(DSTU4145State* state) noexcept;

// The structural limits every mode applies to a curve block: polynomial basis m odd in
// 163..571 with distinct non-zero exponents below m (k2 = k3 = 0 for a trinomial), normal basis
// (k1 = k2 = k3 = 0) m one of the 14 normal-basis degrees.
bool DSTU4145CurveWithinLimits(const DSTU4145CurveBlock& curve) noexcept;

// Curve setting (Set types 1 and 2): the limits above, the standard lookup, check mode, then the
// commit. A curve that differs from the state's (DSTU4145SameCurve false) first drops everything
// made for the old one (DSTU4145ForgetCurveData); the same curve only takes the new cofactor.
// Returns 1, or 0 with the state unchanged. use_standard = false skips the standard tables (the
// table builder runs this under the library lock).
uint32_t DSTU4145SetCurve(DSTU4145State* state, const DSTU4145CurveBlock& curve,
                          bool use_standard = true) noexcept;
// Base-point setting from a compressed point and n (Set types 1 and 3), or from affine x, y and
// n (Set type 4): needs the curve; n of at least kMinOrderBits bits within the curve's word count;
// check mode runs the base-point check. A standard base point on its standard curve is copied
// from the tables. On success it applies DSTU4145ForgetBasePointData, builds (or copies) the comb
// table and joint entries 1..7, sets flags 0x2, 0x800, 0x2000, resets L to 2 bitlen(n) rounded
// up to 16, and recodes d for the new comb width when d is present. 0 leaves the state unchanged.
uint32_t DSTU4145SetBasePoint(DSTU4145State* state, const DSTU4145BasePointRecord& base,
                              bool use_standard = true) noexcept;
uint32_t DSTU4145SetAffineBasePoint(DSTU4145State* state, const uint32_t* x, const uint32_t* y,
                                    const uint32_t* n, bool use_standard = true) noexcept;
// The check-mode test of the state's base-point record: CheckN of its order, X non-zero, on the
// curve with n times it at infinity. 1 accepts.
uint32_t DSTU4145CheckBasePoint(DSTU4145State* state) noexcept;

// True when the two blocks have the same exponents k1, k2, k3 in any order.
bool DSTU4145SameExponents(const DSTU4145CurveBlock& a, const DSTU4145CurveBlock& b) noexcept;
// True when curve (limits passed) is the state's present curve: flag 0x1, same basis, A, m,
// exponents as a set and B.
bool DSTU4145SameCurve(const DSTU4145State& state, const DSTU4145CurveBlock& curve) noexcept;
// A new curve: clears flags 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x2000,
// wipes d, e, their comb columns, the stored pair and every slot, and zeroes base point, n, L,
// public key, signature, hash and x-seed.
void DSTU4145ForgetCurveData(DSTU4145State* state) noexcept;
// A new base point (Set types 1, 3, 4, type 19 with another n, and generated base points):
// wipes and clears the stored pair (0x100), the preset one-time key e (0x400) and every slot,
// and clears the public key (0x8), whose joint entries belong to the old base point.
void DSTU4145ForgetBasePointData(DSTU4145State* state) noexcept;

// The standard index of the state's base point: i when the curve is standard curve i of its
// basis and the base point (P and n) is that curve's standard base point with flag 0x2 set;
// otherwise -1.
int32_t DSTU4145StandardBasePointIndex(const DSTU4145State& state) noexcept;

}  // namespace kelm::dstu4145
