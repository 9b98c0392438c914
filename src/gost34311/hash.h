// GOST 34.311-95 streaming on a GOST34311State. These routines do not test flags or arguments:
// the exported functions (and the HMAC and key derivations) check first, then call them.
#pragma once

#include <cstdint>

#include "gost34311/state.h"

namespace kelm::gost34311 {

// Expands the 64-byte packed S-box into the state's tables and sets kFlagSBox.
void set_sbox(GOST34311State& state, const uint8_t* packed) noexcept;

// Clears count, length, control sum, work area, block and step key; H := start_vector (32 bytes,
// null for zeros). Flags are left as they are.
void restart(GOST34311State& state, const uint8_t* start_vector) noexcept;

// Hashes len bytes of data (not null when len > 0). len = 0 changes nothing.
void hash_data(GOST34311State& state, const uint8_t* data, uint32_t len) noexcept;

// Steps the buffered partial block, subtracts unused_bits (0..7) from the bit length, steps the
// length block and the control sum, and sets kFlagHashReady. Count, block, length and sum keep
// their values.
void finalize(GOST34311State& state, uint32_t unused_bits) noexcept;

// Copies the digest to out (32 bytes) and clears kFlagHashReady.
void read_digest(GOST34311State& state, uint8_t* out) noexcept;

// One whole hash: restart from start_vector, hash data, finalise with no unused bits and read
// the digest into out. The state must hold an S-box and no unread digest.
void hash_message(GOST34311State& state, const uint8_t* start_vector, const uint8_t* data,
                  uint32_t len, uint8_t* out) noexcept;

}  // namespace kelm::gost34311
