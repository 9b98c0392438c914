// The DSTU8845State record behind the opaque handle. Its bytes are also the state image that
// Get/Set type 8 copy, so the layout is fixed here and asserted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu_tables/round_tables.h"

struct DSTU8845State {
  uint32_t flags;            // kFlag* bits below
  int32_t key_size;          // key length in 64-bit words: 0 before it is set, then 4 or 8
  uint64_t key[8];           // K0..K7 read little-endian from the key bytes; K0..K3 for 256 bits
  uint64_t iv[4];            // IV0..IV3 read little-endian from the 32 IV bytes
  uint64_t reg[16];          // shift register, S0 first: reg[i] holds S_i between calls
  uint64_t r1, r2;           // the finite state machine
  uint64_t leftover;         // unused bytes of the last keystream word, the next one lowest
  uint32_t leftover_count;   // how many, 0..7
  uint32_t reserved;         // zero; keeps the S-boxes 8-byte aligned
  DSTUSBoxSet sboxes;        // the state's substitution
  DSTURoundTables tables;    // round tables built from sboxes
};
static_assert(offsetof(DSTU8845State, flags) == 0);
static_assert(offsetof(DSTU8845State, key_size) == 4);
static_assert(offsetof(DSTU8845State, key) == 8);
static_assert(offsetof(DSTU8845State, iv) == 72);
static_assert(offsetof(DSTU8845State, reg) == 104);
static_assert(offsetof(DSTU8845State, r1) == 232);
static_assert(offsetof(DSTU8845State, r2) == 240);
static_assert(offsetof(DSTU8845State, leftover) == 248);
static_assert(offsetof(DSTU8845State, leftover_count) == 256);
static_assert(offsetof(DSTU8845State, sboxes) == 264);
static_assert(offsetof(DSTU8845State, tables) == 1288);
static_assert(sizeof(DSTU8845State) == 1288 + 16384);
static_assert(std::is_standard_layout_v<DSTU8845State> &&
              std::is_trivially_copyable_v<DSTU8845State>);

namespace kelm::dstu8845 {
// A bit is set exactly while the field it names holds valid data.
inline constexpr uint32_t kFlagTables = 0x01;       // sboxes and tables hold a substitution
inline constexpr uint32_t kFlagKeySize = 0x02;      // key_size is 4 or 8
inline constexpr uint32_t kFlagKey = 0x04;          // key holds key_size words
inline constexpr uint32_t kFlagIv = 0x08;           // iv set
inline constexpr uint32_t kFlagInitialized = 0x10;  // reg, r1, r2 loaded and run in
inline constexpr uint32_t kKnownFlags = 0x1F;

inline constexpr int32_t kKeyWords256 = 4;
inline constexpr int32_t kKeyWords512 = 8;

inline bool has_flags(const DSTU8845State& s, uint32_t need) { return (s.flags & need) == need; }
}  // namespace kelm::dstu8845
