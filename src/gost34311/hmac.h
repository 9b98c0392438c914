// The GOST34311HMACState record and the HMAC routines the key derivation shares with the
// exported functions.
#pragma once

#include <cstdint>
#include <type_traits>

#include "gost34311/state.h"

// Owns its inner hash state: GOST34311HMACReleaseState wipes and frees it before the record.
struct GOST34311HMACState {
  GOST34311State* inner;  // inner hash; also serves as the outer hash during finalisation
  uint8_t mac[32];        // result of the last finalisation
  uint8_t ipad[32];       // key ^ 0x36 in every byte
  uint8_t opad[32];       // key ^ 0x5C in every byte
  uint32_t flags;         // kHmacFlag* bits below
};
static_assert(std::is_standard_layout_v<GOST34311HMACState> &&
              std::is_trivially_copyable_v<GOST34311HMACState>);

namespace kelm::gost34311 {
// A bit is set exactly while the field it names holds valid data.
inline constexpr uint32_t kHmacFlagSBox = 0x1;      // the inner state holds an S-box
inline constexpr uint32_t kHmacFlagKey = 0x2;       // pads stored, inner pad hashed since restart
inline constexpr uint32_t kHmacFlagMacReady = 0x4;  // mac holds a MAC not yet read
inline constexpr uint32_t kHmacFlagSpent = 0x8;     // a finalisation used up the key: a key
                                                    // needs a restart first

// Record and inner state, both zero-filled, or null (nothing left allocated) when either fails.
GOST34311HMACState* hmac_acquire() noexcept;
// Wipes and frees the inner state, then the record; null is ignored.
void hmac_release(GOST34311HMACState* state) noexcept;

// Stores both pads of the 32-byte key and hashes the inner pad into the inner state (which must
// hold an S-box and have been restarted); sets kHmacFlagKey.
void hmac_set_key(GOST34311HMACState& state, const uint8_t* key) noexcept;

// Finishes the inner hash, hashes opad || inner digest from the zero start vector into mac and
// sets kHmacFlagMacReady; wipes both pads and the inner state's working data, clears
// kHmacFlagKey and sets kHmacFlagSpent, so a key needs a restart first.
void hmac_finalize(GOST34311HMACState& state) noexcept;

}  // namespace kelm::gost34311
