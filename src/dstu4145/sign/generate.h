// Parameter and key generation from the state's attached generator: key pairs, one-time pairs for
// the stored pair and the presignature slots, and base points. DSTU4145GenerateParameters
// (include/kelmbase/dstu4145.h) checks the flags of each type and calls these. Each returns 1, or
// 0 with the parameter it would have replaced left as it was.
#pragma once

#include <cstdint>

#include "dstu4145/curve/state_record.h"

namespace kelm::dstu4145 {

// Sets d (non-zero, bitlen(d) over 19 words below bitlen(n)) with its comb columns, and the
// public key Q = -dP: point record (affine, order n), compressed form and joint entries 8..63;
// sets flags 0x4 and 0x8. Refuses such a d, or a dP at infinity, leaving d, Q and their tables as
// they were. Needs the curve and the base point.
uint32_t DSTU4145MakePublicKey(DSTU4145State* state, const uint32_t* d) noexcept;

// Draws d (bitlen(n) - 1 bits, drawn again while zero) and makes its public key.
uint32_t DSTU4145GenerateKeyPair(DSTU4145State* state) noexcept;

// Draws a one-time key into the state's e (recoded) until x(eP) is non-zero, at most kMaxDraws
// draws; x(eP) goes to x. Returns 0 when the draws are exhausted (e is then unspecified).
uint32_t DSTU4145DrawOneTimePair(DSTU4145State* state, uint32_t* x) noexcept;

// Fills every empty presignature slot with a fresh pair (e, x(eP)); the state's e is wiped and
// flag 0x400 cleared afterwards whatever the outcome. Returns 0 when a slot's draws are exhausted
// (the slots filled before it stay filled).
uint32_t DSTU4145FillSlots(DSTU4145State* state) noexcept;

// Draws the stored pair and sets flag 0x100; the state's e is wiped and flag 0x400 cleared
// afterwards. Returns 0 with the previous stored pair kept when the draws are exhausted.
uint32_t DSTU4145GenerateStoredPair(DSTU4145State* state) noexcept;

// 1 when the compressed point P, decompressed with the state's n, is on the curve with n P at
// infinity. The state is not changed (normal basis: its working memory is used).
uint32_t DSTU4145PBCheckBasePointOrder(DSTU4145State* state, const uint32_t* P) noexcept;
uint32_t DSTU4145NBCheckBasePointOrder(DSTU4145State* state, const uint32_t* P) noexcept;

// Base points. Each first empties the presignature slots; on success it replaces P, its record,
// comb table and joint entries 1..7, sets flag 0x2 and drops what belonged to the old base point
// (DSTU4145ForgetBasePointData: stored pair, preset e, slots, public key). On failure the base
// point and its tables are as they were.
// Random compressed draws, at most kMaxDraws, until one has order n (type 4).
uint32_t DSTU4145GenerateBasePointX(DSTU4145State* state) noexcept;
// The point with x = x-seed (type 5); in check mode it must pass the base-point check.
uint32_t DSTU4145BasePointFromSeed(DSTU4145State* state) noexcept;
// Random x coordinates drawn into the x-seed, at most kMaxDraws, until a point of order n has
// one (type 12); the x-seed keeps the last draw.
uint32_t DSTU4145GenerateBasePointFromX(DSTU4145State* state) noexcept;

// Overwrites the one-time key of every slot with zeros and sets the filled count to 0; the x
// values stay.
void DSTU4145ClearSlotKeys(DSTU4145State* state) noexcept;

}  // namespace kelm::dstu4145
