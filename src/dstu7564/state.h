// The DSTU 7564 hash state record, its flag bits and the streaming routines that the hash, its
// MACs and the key derivations share.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu_tables/round_tables.h"

static_assert(std::endian::native == std::endian::little,
              "the block buffer and h are read as byte strings in little-endian word order");

// One hash computation. Lengths are in bits; a bit string starts at the most significant bit of
// its first byte.
struct DSTU7564State {
  uint32_t flags;            // kFlag* bits below
  uint32_t columns;          // c: 8 or 16 once a size is set, 0 before; block length 64c bits
  uint32_t hash_bits;        // n, a multiple of 8, at most 512
  uint32_t buffered_bits;    // B: bits of an incomplete block in `buffer`, 0 <= B < 64c
  uint64_t total_bits[2];    // bits absorbed and padding bits appended since the restart, low first
  uint64_t segment_bits[2];  // bits absorbed since the restart or the last segment closure
  uint64_t buffer[16];       // the incomplete block as a byte string; zero from bit B on when B > 0
  uint64_t h[16];            // chaining value, c columns; after finalising it holds the value
  uint32_t routine;          // index into kCompress / kOutputTransform: 0 for c = 8, 1 for c = 16
  uint32_t reserved;
  DSTUSBoxSet sboxes;        // the substitution in force
  DSTURoundTables tables;    // built from sboxes
};
static_assert(offsetof(DSTU7564State, flags) == 0);
static_assert(std::is_standard_layout_v<DSTU7564State> &&
              std::is_trivially_copyable_v<DSTU7564State>);

namespace kelm::dstu7564 {

inline constexpr uint32_t kFlagTables = 0x1;     // sboxes and tables present
inline constexpr uint32_t kFlagRunning = 0x2;    // size set, hash running or finished
inline constexpr uint32_t kFlagFinished = 0x4;   // finalised, the value readable

inline bool has_flags(const DSTU7564State& s, uint32_t need) { return (s.flags & need) == need; }
// Running and not finished: what updates, segment closure and finalisation need.
inline bool accepts_data(const DSTU7564State& s) {
  return has_flags(s, kFlagTables | kFlagRunning) && (s.flags & kFlagFinished) == 0;
}

// A zero-filled record with the default S-boxes and tables and flag 0x1, or null.
DSTU7564State* acquire_state() noexcept;
// Wipes and frees; null is ignored.
void release_state(DSTU7564State* s) noexcept;

// Copies `sboxes` into s and rebuilds its round tables; a hash in progress continues with them.
void set_sboxes(DSTU7564State* s, const DSTUSBoxSet& sboxes) noexcept;

// True when n is a size the hash accepts: a multiple of 8, at most 512 (0 included).
inline bool valid_hash_bits(uint32_t n) { return n % 8 == 0 && n <= 512; }

// Starts a new hash of n bits (n valid): c, routine, initial h, counters; keeps the tables and the
// block buffer's contents (they are overwritten before use).
void restart(DSTU7564State* s, uint32_t hash_bits) noexcept;

// Absorbs `bits` bits of `data`. Needs accepts_data(*s). False, with nothing changed, when the
// total would pass 2^96 - 1 bits; 0 bits change nothing.
bool hash_data(DSTU7564State* s, const uint8_t* data, uint64_t bits) noexcept;

// Closes the current segment with the DSTU 7564 padding (its own length in the length field) and
// adds the padding bits to the total. Needs accepts_data(*s).
void DSTU7564PadMessage(DSTU7564State* s) noexcept;

// Pads the whole stream, applies the output transformation and moves the value into place; sets
// kFlagFinished. Needs accepts_data(*s).
void finalize(DSTU7564State* s) noexcept;

// The n/8-byte value of a finished state, inside h.
inline const uint8_t* hash_value(const DSTU7564State& s) {
  return reinterpret_cast<const uint8_t*>(s.h) + 8 * ((64 * s.columns - s.hash_bits) / 64);
}

// Bit-string shifts over m >= 1 words seen as 64m bits (bytes in memory order, each byte's most
// significant bit first), by s = 0..7 bits towards the end (right) or the start (left); bits moved
// out are lost and the freed bits are zero.
void DSTU7564ShiftBitsRight(uint64_t* words, size_t m, unsigned s) noexcept;
void DSTU7564ShiftBitsLeft(uint64_t* words, size_t m, unsigned s) noexcept;

}  // namespace kelm::dstu7564
