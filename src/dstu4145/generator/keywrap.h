// GOST 28147-89 key wrap internals.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelm::dstu4145 {

// The fixed outer IV of the wrap: the IV of the RFC 3217 key wrap, its first octet as byte 0.
extern const uint8_t GOST28147WrapIV[8];

// Reverses buffer[0..length) in place.
void GOST28147ReverseBytes(uint8_t* buffer, size_t length) noexcept;

}  // namespace kelm::dstu4145
