// The DSTU 8845 (Strumok) keystream generator: a 16-word shift register over GF(2^64) and a
// two-word finite state machine whose map T is eight lookups in the state's round tables. Table
// lookups are indexed by secret-derived bytes: not constant time.
#pragma once

#include <cstdint>

#include "dstu8845/state.h"

namespace kelm::dstu8845 {

// Loads the register from key and IV (key_size 8: the 512-bit loading, else the 256-bit one),
// clears r1 and r2, runs the 32 initialisation steps and one step whose word is dropped, empties
// the leftover and sets kFlagInitialized. Needs key and IV in the record; checks nothing.
void DSTU8845Initialize(DSTU8845State& s) noexcept;

// Right after DSTU8845Initialize: drops the first num_bytes keystream bytes, so the next byte
// produced is byte num_bytes. Runs the generator num_bytes / 8 steps (without forming output) and,
// for an offset inside a word, keeps the rest of that word as leftover. Cost grows with the offset.
void DSTU8845SkipKeystream(DSTU8845State& s, uint64_t num_bytes) noexcept;

// Exclusive-ors the next len keystream bytes into data[0..len), first initialising when
// kFlagInitialized is clear; continues the stream at byte granularity across calls. The caller
// has checked kFlagTables, kFlagKey and kFlagIv.
void xor_keystream(DSTU8845State& s, uint8_t* data, uint64_t len) noexcept;

// Parameter setters that both the exported Set and the self-test use; each clears
// kFlagInitialized so that the next encryption starts the stream anew.
// words must be kKeyWords256 or kKeyWords512; the key words are wiped.
void set_key_size(DSTU8845State& s, int32_t words) noexcept;
// key holds 8 * s.key_size bytes; kFlagKeySize must be set.
void set_key(DSTU8845State& s, const uint8_t* key) noexcept;
// iv holds 32 bytes.
void set_iv(DSTU8845State& s, const uint8_t* iv) noexcept;

}  // namespace kelm::dstu8845
