// The DSTU7624State record behind the opaque handle, its flag bits and the size table. The record
// is plain data: a saved image holds no code address (the chosen routines are indices into const
// tables, see cipher.h), so an image handed back can select only routines of this library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu_tables/round_tables.h"

struct DSTU7624State {
  uint32_t flags;                // kFlag* bits below
  uint32_t nb;                   // block size in 64-bit words: 2, 4 or 8 (B = 64 * nb bits)
  uint32_t nk;                   // key size in 64-bit words: nb or 2 * nb
  uint32_t enc_key_count;        // encryption round keys N + 1: 11, 15 or 19
  uint32_t dec_key_count;        // decryption round keys, the same count
  uint32_t stream_pos;           // keystream bits not yet used, 0..B (CTR and OFB; see modes.h)
  uint32_t tag_bits;             // tag length in bits, 0..B
  uint32_t tag_kind;             // 1 when the last tag was a CMAC or CCM tag, 0 for GMAC or GCM
  uint64_t key[8];               // the key as set, nk words used
  uint64_t enc_keys[19 * 8];     // K0..KN, nb words each, one after the other
  uint64_t dec_keys[19 * 8];     // D0..DN, laid out the same way
  uint64_t reg[8];               // IV, then the running value of the mode; nb words used
  uint64_t keystream[8];         // the last CTR keystream block; its final bits are the leftover
  uint8_t tag[64];               // the last computed tag, whole blocks
  uint8_t expected_tag[64];      // the tag to compare against
  uint32_t routine[4];           // chosen routines, indices into the tables of cipher.h (0 = none)
  DSTUSBoxSet sboxes;            // substitution in force
  DSTUSBoxSet inverse_sboxes;    // its inverse
  DSTURoundTables forward;       // forward round tables built from sboxes
  DSTURoundTables inverse;       // inverse round tables built from sboxes
};
static_assert(std::is_standard_layout_v<DSTU7624State> && std::is_trivially_copyable_v<DSTU7624State>);
static_assert(offsetof(DSTU7624State, flags) == 0);
static_assert(offsetof(DSTU7624State, key) == 32);
static_assert(offsetof(DSTU7624State, enc_keys) == 96);
static_assert(offsetof(DSTU7624State, dec_keys) == 96 + 1216);
static_assert(offsetof(DSTU7624State, reg) == 96 + 2 * 1216);
static_assert(offsetof(DSTU7624State, tag) == 96 + 2 * 1216 + 128);
static_assert(offsetof(DSTU7624State, routine) == 96 + 2 * 1216 + 256);
static_assert(offsetof(DSTU7624State, sboxes) % 16 == 0);
static_assert(offsetof(DSTU7624State, forward) % 16 == 0);
static_assert(sizeof(DSTU7624State) == 96 + 2 * 1216 + 256 + 16 + 2 * 1024 + 2 * 16384);

namespace kelm::dstu7624 {

// A bit is set exactly while the field it names holds valid data.
inline constexpr uint32_t kFlagTables = 0x01;       // S-boxes and all tables present
inline constexpr uint32_t kFlagBlockSize = 0x02;    // nb set
inline constexpr uint32_t kFlagRoutines = 0x04;     // nk set and the four routines chosen
inline constexpr uint32_t kFlagKey = 0x08;          // key set, round keys expanded
inline constexpr uint32_t kFlagIv = 0x10;           // reg loaded from an IV
inline constexpr uint32_t kFlagTagLength = 0x20;    // tag_bits set
inline constexpr uint32_t kFlagTagComputed = 0x40;  // tag holds a computed tag
inline constexpr uint32_t kFlagExpectedTag = 0x80;  // expected_tag set
inline constexpr uint32_t kKnownFlags = 0xFF;

// Routine kinds, positions in DSTU7624State::routine, in the order they are chosen.
inline constexpr unsigned kExpandKey = 0;
inline constexpr unsigned kMakeDecryptionKeys = 1;
inline constexpr unsigned kEncryptBlock = 2;
inline constexpr unsigned kDecryptBlock = 3;

inline bool has_flags(const DSTU7624State& s, uint32_t need) noexcept { return (s.flags & need) == need; }

// Block bits of a state whose nb is set.
inline uint32_t block_bits(const DSTU7624State& s) noexcept { return 64 * s.nb; }

}  // namespace kelm::dstu7624
