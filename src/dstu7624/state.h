// The DSTU7624State record behind the opaque handle, the sizes it is built from, its flag bits and
// the tag-length rules. The record
// is plain data: a saved image holds no code address (the chosen routines are indices into const
// tables, see cipher.h), so an image handed back can select only routines of this library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu_tables/round_tables.h"

namespace kelm::dstu7624 {

// The largest block and key: 512 bits, eight 64-bit words. The state has room for these, and every
// buffer of a block (or of two, or of half a block) is sized from them.
inline constexpr uint32_t kMaxBlockWords = 8;
inline constexpr uint32_t kMaxBlockBytes = 8 * kMaxBlockWords;
inline constexpr uint32_t kMaxKeyWords = 8;

// Rounds N of the block/key pair (nb, nk) in words: 10 for 128/128, 14 for 128/256 and 256/256,
// 18 for 256/512 and 512/512; a state holds N + 1 round keys.
constexpr uint32_t rounds_for(uint32_t nb, uint32_t nk) noexcept {
  return nb == 2 ? (nk == 2 ? 10 : 14) : nb == 4 ? (nk == 4 ? 14 : 18) : 18;
}
inline constexpr uint32_t kMaxRoundKeys = rounds_for(kMaxBlockWords, kMaxKeyWords) + 1;
inline constexpr uint32_t kRoundKeyWords = kMaxRoundKeys * kMaxBlockWords;

// Tag kinds, DSTU7624State::tag_kind.
inline constexpr uint32_t kTagKindGmac = 0;  // GMAC and GCM
inline constexpr uint32_t kTagKindCmac = 1;  // CMAC and CCM

}  // namespace kelm::dstu7624

struct DSTU7624State {
  uint32_t flags;                // kFlag* bits below
  uint32_t nb;                   // block size in 64-bit words: 2, 4 or 8 (B = 64 * nb bits)
  uint32_t nk;                   // key size in 64-bit words: nb or 2 * nb
  uint32_t enc_key_count;        // encryption round keys N + 1 (rounds_for), 0 before a key size
  uint32_t dec_key_count;        // decryption round keys, the same count
  uint32_t stream_pos;           // keystream bits not yet used, 0..B (CTR and OFB; see modes.h)
  uint32_t tag_bits;             // tag length in bits, 0..B
  uint32_t tag_kind;             // kind of the last tag: kTagKindCmac (CMAC, CCM) or kTagKindGmac
  uint64_t key[kelm::dstu7624::kMaxKeyWords];             // the key as set, nk words used
  uint64_t enc_keys[kelm::dstu7624::kRoundKeyWords];      // K0..KN, nb words each, one after the other
  uint64_t dec_keys[kelm::dstu7624::kRoundKeyWords];      // D0..DN, laid out the same way
  uint64_t reg[kelm::dstu7624::kMaxBlockWords];           // IV, then the running value of the mode
  uint64_t keystream[kelm::dstu7624::kMaxBlockWords];     // the last CTR keystream block; its final
                                                          // bits are the leftover
  uint8_t tag[kelm::dstu7624::kMaxBlockBytes];            // the last computed tag, whole blocks
  uint8_t expected_tag[kelm::dstu7624::kMaxBlockBytes];   // the tag to compare against
  uint32_t routine[4];           // chosen routines, indices into the tables of cipher.h (0 = none)
  DSTUSBoxSet sboxes;            // substitution in force
  DSTUSBoxSet inverse_sboxes;    // its inverse
  DSTURoundTables forward;       // forward round tables built from sboxes
  DSTURoundTables inverse;       // inverse round tables built from sboxes
};
static_assert(std::is_standard_layout_v<DSTU7624State> && std::is_trivially_copyable_v<DSTU7624State>);
// The layout is the state image's format: fields one after the other with no padding.
static_assert(offsetof(DSTU7624State, flags) == 0);
static_assert(offsetof(DSTU7624State, key) == 32);
static_assert(offsetof(DSTU7624State, enc_keys) == offsetof(DSTU7624State, key) + sizeof(DSTU7624State::key));
static_assert(offsetof(DSTU7624State, dec_keys) ==
              offsetof(DSTU7624State, enc_keys) + sizeof(DSTU7624State::enc_keys));
static_assert(offsetof(DSTU7624State, reg) == offsetof(DSTU7624State, dec_keys) + sizeof(DSTU7624State::dec_keys));
static_assert(offsetof(DSTU7624State, tag) == offsetof(DSTU7624State, reg) + 2 * sizeof(DSTU7624State::reg));
static_assert(offsetof(DSTU7624State, routine) == offsetof(DSTU7624State, tag) + 2 * sizeof(DSTU7624State::tag));
static_assert(offsetof(DSTU7624State, sboxes) % 16 == 0);
static_assert(offsetof(DSTU7624State, forward) % 16 == 0);
static_assert(sizeof(DSTU7624State) ==
              offsetof(DSTU7624State, routine) + 16 + 2 * sizeof(DSTUSBoxSet) + 2 * sizeof(DSTURoundTables));
// A state image is this many bytes (DSTU7624_PARAM_IMAGE_SIZE); images of other builds must match.
static_assert(sizeof(DSTU7624State) == 37616);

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

// The tag lengths a state can hold: 0 .. block bits. Setting a tag length, every mode and the
// state image check apply this bound; a mode then accepts its own lengths within it (tag_length_ok
// in auth.h). An image cannot be held to a mode's lengths: a CMAC computed under a tag length of,
// say, 100 bits is kept, and its state's image must load.
inline constexpr bool tag_length_fits(uint32_t bits, uint32_t block_bits) noexcept { return bits <= block_bits; }
// The lengths a CMAC or CCM tag may have: 64, 128, 256, 384 or 512 bits (and at most the block).
inline constexpr bool cmac_tag_bits_ok(uint32_t bits) noexcept {
  return bits == 64 || bits == 128 || bits == 256 || bits == 384 || bits == 512;
}

}  // namespace kelm::dstu7624
