// The GOST28147State record. Other families (the DSTU 4145 generator, the key wrap) fill it
// directly, so its layout is fixed here and asserted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gost28147/sbox.h"

struct GOST28147State {
  uint8_t key[32];              // K0..K7; the record's address is the key the block routines take
  GOST28147SBoxTables tables;   // expanded S-box
  uint8_t synchro[8];           // synchro as the caller set it
  uint32_t reg[2];              // G: counters N3, N4; GOFB: the last ciphertext block as stored
  uint8_t leftover_len;         // keystream bytes of the last block not used yet, 0..7
  uint8_t leftover[7];          // those bytes, next one first
  uint32_t mac_reg[2];          // MAC accumulator N1, N2
  uint32_t flags;               // kFlag* bits below
};
static_assert(offsetof(GOST28147State, key) == 0);
static_assert(offsetof(GOST28147State, tables) == 32);
static_assert(offsetof(GOST28147State, synchro) == 32 + 4096);
static_assert(offsetof(GOST28147State, reg) == 4136);
static_assert(offsetof(GOST28147State, leftover_len) == 4144);
static_assert(offsetof(GOST28147State, leftover) == 4145);
static_assert(offsetof(GOST28147State, mac_reg) == 4152);
static_assert(offsetof(GOST28147State, flags) == 4160);
static_assert(std::is_standard_layout_v<GOST28147State> &&
              std::is_trivially_copyable_v<GOST28147State>);

namespace kelm::gost28147 {
// A bit is set exactly while the field it names holds valid data.
inline constexpr uint32_t kFlagKey = 0x01;            // key holds a key
inline constexpr uint32_t kFlagSBox = 0x02;           // tables hold an expanded S-box
inline constexpr uint32_t kFlagSynchro = 0x04;        // synchro set, reg loaded from it
inline constexpr uint32_t kFlagStreamStarted = 0x08;  // reg has moved past the synchro
inline constexpr uint32_t kFlagMacReady = 0x10;       // mac_reg holds a MAC not yet read

inline bool has_flags(const GOST28147State& s, uint32_t need) { return (s.flags & need) == need; }
}  // namespace kelm::gost28147
