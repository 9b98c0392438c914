// DSTU 4145 key agreement internals: the shared point on a temporary state and the GOST
// 34.311-95 derivation of the key from its x coordinate.
#pragma once

#include <cstdint>

#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {

// How a key agreement treats its inputs.
struct AgreementRule {
  bool polynomial_only;  // refuse a normal-basis curve (ECDH)
  uint32_t doublings;    // the peer's key is doubled this many times before the multiplication
};

// x of d (2^doublings Q) on the curve and base point given, into x (20 words, zero words from w
// upward), with Q the peer's compressed key; returns 1. A temporary state holds the computation
// and is released (wiped) before the return. The curve and base point are validated (check
// mode) unless they are a standard curve with its standard base point, whose precomputed
// records are taken; d must be non-zero and below 2^(bitlen(n) - 1); Q must be a finite point on
// the curve with n Q at infinity. Returns 0, x zero, when any of this fails, when rule asks for
// polynomial basis and the curve is in normal basis, or when the shared point is at infinity or
// has x = 0.
uint32_t DSTU4145AgreementSharedX(const DSTU4145CurveParameters& curve,
                                  const DSTU4145BasePoint& base, const uint32_t* d,
                                  const uint32_t* Q, const AgreementRule& rule,
                                  uint32_t* x) noexcept;

// The byte order of x in the derivation.
enum class SharedXOrder { kLittleEndian, kBigEndian };

// key = GOST 34.311-95 (under the packed S-box and the start vector, null for zeros) of the k
// bytes of x from its highest non-zero byte down (k = (bitlen(x) + 7) / 8), in the given order,
// then `counter` (counter_len bytes, may be 0), then ukm (ukm_len bytes). The hash state is on the
// heap and wiped; returns 1, or 0 with key untouched when the allocation fails.
uint32_t DSTU4145DeriveAgreementKey(const uint32_t* x, SharedXOrder order, const uint8_t* counter,
                                    uint32_t counter_len, const uint8_t* ukm, uint32_t ukm_len,
                                    const uint8_t* sbox, const uint8_t* start_vector,
                                    uint8_t* key) noexcept;

}  // namespace kelm::dstu4145
