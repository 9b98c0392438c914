// The DSTU 4145 signature block and the truncation of field elements to numbers: r and s in the
// state's block D, the split of D for the verifier, trunc(h x) and the helpers behind
// DSTU4145SRToD, DSTU4145PPolinomToNumber and DSTU4145NPolinomToNumber. Elements are 20-word
// little-endian arrays; a field element read as a number keeps its word array unchanged.
#pragma once

#include <cstdint>

#include "dstu4145/curve/state_record.h"
#include "dstu4145/state/state.h"

namespace kelm::dstu4145 {

// out = the low n_bits - 1 bits of y (every higher bit of the 20 words cleared); out may be y.
// n_bits 0 or 1 gives zero.
void DSTU4145Truncate(const uint32_t* y, uint32_t n_bits, uint32_t* out) noexcept;

// out = h x in the state's field (polynomial or normal basis); out may alias h or x.
void DSTU4145FieldProduct(DSTU4145State* state, const uint32_t* h, const uint32_t* x,
                          uint32_t* out) noexcept;

// r = trunc(h x) with the state's hash and order.
void DSTU4145SignatureR(DSTU4145State* state, const uint32_t* x, uint32_t* r) noexcept;

// Clears D (40 words), then writes the low L/16 bytes of r at byte 0 and of s at byte L/16.
// L is a multiple of 16, at most kMaxSignatureBits.
void DSTU4145WriteSignature(uint32_t* D, uint32_t L, const uint32_t* r, const uint32_t* s) noexcept;

// s and r (20 words each) = the two halves of D; the bit lengths (1 for zero) go to s_bits and
// r_bits where they are given.
void DSTU4145SplitSignature(uint32_t* s, uint32_t* r, const uint32_t* D, uint32_t L,
                            uint32_t* s_bits, uint32_t* r_bits) noexcept;

// Compares a and b over `count` words as numbers: -1, 0 or 1.
int DSTU4145CompareWords(const uint32_t* a, const uint32_t* b, uint32_t count) noexcept;

}  // namespace kelm::dstu4145
