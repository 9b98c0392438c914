// The GOST34311State record. The DSTU 4145 family fills it directly (S-box tables, start vector)
// and reads the digest out of it, so its layout is fixed here and asserted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gost28147/sbox.h"

struct GOST34311State {
  GOST28147SBoxTables tables;  // expanded S-box used by every step
  uint8_t hash[32];            // H: the start vector after a restart, the digest once finalised
  uint32_t buffered;           // bytes waiting in block, 0..31
  uint8_t length_block[32];    // bytes 0..7: message length in bits (LE 64-bit); the rest zero
  uint8_t sum[32];             // control sum: all message blocks added mod 2^256 (LE)
  uint32_t work_temp[4];       // step work area: temporaries
  uint32_t work_keys[4][8];    // step work area: the step's four encryption keys K1..K4
  uint8_t block[32];           // the partial block: buffered bytes, zeros after them
  uint32_t step_key[8];        // key of a single encryption in progress (the step keeps its
                               // keys in work_keys); cleared with the work area
  uint32_t flags;              // kFlag* bits below
};
static_assert(offsetof(GOST34311State, tables) == 0);
static_assert(offsetof(GOST34311State, hash) == 4096);
static_assert(offsetof(GOST34311State, buffered) == 4128);
static_assert(offsetof(GOST34311State, length_block) == 4132);
static_assert(offsetof(GOST34311State, sum) == 4164);
static_assert(offsetof(GOST34311State, work_temp) == 4196);
static_assert(offsetof(GOST34311State, work_keys) == 4212);
static_assert(offsetof(GOST34311State, block) == 4340);
static_assert(offsetof(GOST34311State, step_key) == 4372);
static_assert(offsetof(GOST34311State, flags) == 4404);
static_assert(sizeof(GOST34311State) == 4408);
static_assert(std::is_standard_layout_v<GOST34311State> &&
              std::is_trivially_copyable_v<GOST34311State>);

namespace kelm::gost34311 {
// A bit is set exactly while the field it names holds valid data.
inline constexpr uint32_t kFlagSBox = 0x1;       // tables hold an expanded S-box
inline constexpr uint32_t kFlagHashReady = 0x2;  // hash holds a digest not yet read

inline bool has_flags(const GOST34311State& s, uint32_t need) { return (s.flags & need) == need; }
}  // namespace kelm::gost34311
