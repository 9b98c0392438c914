// The DSTU 7564 HMAC / MAC state record and the keyed steps that the exported functions and
// PBKDF2 share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu7564/state.h"

// One keyed computation, HMAC (mode 1) or the DSTU 7564 MAC H(pad(K) || pad(M) || ~K) (mode 0),
// run through an owned inner hash state.
struct DSTU7564HMACState {
  uint32_t flags;          // kMacFlag* bits below
  uint32_t mode;           // 1: HMAC; 0: DSTU 7564 MAC
  uint32_t hash_bits;      // n, also the MAC length
  uint32_t key_bits;       // HMAC key length from type 4, for the next HMAC key only
  DSTU7564State* inner;    // owned; released (wiped) with the record
  uint8_t key_block[128];  // HMAC: K' ^ opad over the block; MAC: ~K, n / 8 bytes
  uint8_t mac[64];         // the result, n / 8 bytes
};
static_assert(offsetof(DSTU7564HMACState, flags) == 0);
static_assert(std::is_standard_layout_v<DSTU7564HMACState> &&
              std::is_trivially_copyable_v<DSTU7564HMACState>);

namespace kelm::dstu7564 {

inline constexpr uint32_t kMacFlagSize = 0x1;      // hash size set
inline constexpr uint32_t kMacFlagKeyBits = 0x2;   // an HMAC key length was given
inline constexpr uint32_t kMacFlagKeyed = 0x4;     // key set, message being absorbed
inline constexpr uint32_t kMacFlagDone = 0x8;      // MAC computed

inline bool has_flags(const DSTU7564HMACState& s, uint32_t need) { return (s.flags & need) == need; }

// HMAC block length in bytes for an n-bit hash: that of the compression the size selects.
inline uint32_t hmac_block_len(uint32_t hash_bits) { return hash_bits > 256 ? 128 : 64; }

// A zero-filled record with its inner state (default S-boxes), or null.
DSTU7564HMACState* acquire_mac_state() noexcept;
void release_mac_state(DSTU7564HMACState* s) noexcept;

// Sets the size (n valid): inner restart, flag word 0x1. The mode is kept.
void mac_set_size(DSTU7564HMACState* s, uint32_t hash_bits) noexcept;

// Keys the DSTU 7564 MAC with n / 8 bytes of `key`: restart, absorb K, close the segment, keep
// ~K. Needs kMacFlagSize.
void mac_set_key(DSTU7564HMACState* s, const uint8_t* key) noexcept;

// Keys HMAC with `key_bits` bits of `key`; the unused low bits of a partial last byte count as
// zero. Needs kMacFlagSize.
void hmac_set_key(DSTU7564HMACState* s, const uint8_t* key, uint64_t key_bits) noexcept;

// Completes the MAC into s->mac and sets kMacFlagDone. Needs kMacFlagSize | kMacFlagKeyed and
// not kMacFlagDone; false when a hash step fails.
bool mac_finalize(DSTU7564HMACState* s) noexcept;

}  // namespace kelm::dstu7564
