// The exported GOST 34.311-95 and HMAC functions: check handle, flags, type code and pointers,
// then call the routines of hash.cpp and hmac.cpp.
#include <cstring>

#include "core/record.h"
#include "gost34311/hash.h"
#include "gost34311/hmac.h"
#include "gost34311/state.h"
#include "kelmbase/gost34311.h"
#include "platform/platform.h"

using kelm::gost34311::has_flags;
using kelm::gost34311::kFlagHashReady;
using kelm::gost34311::kFlagSBox;
using kelm::gost34311::kHmacFlagKey;
using kelm::gost34311::kHmacFlagMacReady;
using kelm::gost34311::kHmacFlagSBox;
using kelm::gost34311::kHmacFlagSpent;

namespace {

// Data and finalisation need an S-box and no unread digest.
bool can_hash(const GOST34311State* state) {
  return state != nullptr && has_flags(*state, kFlagSBox) && !has_flags(*state, kFlagHashReady);
}

bool hmac_has(const GOST34311HMACState& s, uint32_t need) { return (s.flags & need) == need; }

// Data and finalisation need S-box and key and no unread MAC.
bool can_mac(const GOST34311HMACState* state) {
  return state != nullptr && hmac_has(*state, kHmacFlagSBox | kHmacFlagKey) &&
         !hmac_has(*state, kHmacFlagMacReady);
}

}  // namespace

// Declared in include/kelmbase/gost34311.h.
extern "C" GOST34311State* GOST34311AcquireState(void) noexcept {
  return kelm::acquire_record<GOST34311State>();
}

// Declared in include/kelmbase/gost34311.h.
extern "C" void GOST34311ReleaseState(GOST34311State* state) noexcept {
  kelm::release_record(state);
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311SetStateParameters(GOST34311State* state, const void* data,
                                               uint32_t type) noexcept {
  if (state == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  switch (type) {
    case GOST34311_PARAM_SBOX:
      if (bytes == nullptr) return 0;
      kelm::gost34311::set_sbox(*state, bytes);
      return 1;
    case GOST34311_PARAM_START_VECTOR:
      // The finished digest must be read first; a restart would overwrite it.
      if (has_flags(*state, kFlagHashReady)) return 0;
      kelm::gost34311::restart(*state, bytes);
      return 1;
    default:
      return 0;
  }
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311GetStateParameters(GOST34311State* state, void* out,
                                               uint32_t type) noexcept {
  if (state == nullptr || out == nullptr || type != GOST34311_PARAM_HASH ||
      !has_flags(*state, kFlagHashReady))
    return 0;
  kelm::gost34311::read_digest(*state, static_cast<uint8_t*>(out));
  return 1;
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311HashData(const uint8_t* data, uint32_t length,
                                     GOST34311State* state) noexcept {
  if (!can_hash(state) || (data == nullptr && length != 0)) return 0;
  kelm::gost34311::hash_data(*state, data, length);
  return 1;
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311FinalizeHash(uint32_t unused_bits, GOST34311State* state) noexcept {
  if (!can_hash(state) || unused_bits > 7) return 0;
  kelm::gost34311::finalize(*state, unused_bits);
  return 1;
}

// Declared in include/kelmbase/gost34311.h.
extern "C" GOST34311HMACState* GOST34311HMACAcquireState(void) noexcept {
  return kelm::gost34311::hmac_acquire();
}

// Declared in include/kelmbase/gost34311.h.
extern "C" void GOST34311HMACReleaseState(GOST34311HMACState* state) noexcept {
  kelm::gost34311::hmac_release(state);
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311HMACSetStateParameters(GOST34311HMACState* state, const void* data,
                                                   uint32_t type) noexcept {
  if (state == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  switch (type) {
    case GOST34311HMAC_PARAM_SBOX:
      if (bytes == nullptr) return 0;
      kelm::gost34311::set_sbox(*state->inner, bytes);
      state->flags |= kHmacFlagSBox;
      return 1;
    case GOST34311HMAC_PARAM_START_VECTOR:
      // A restart discards an absorbed inner pad, so the key must be set again after it.
      kelm::gost34311::restart(*state->inner, bytes);
      kelm::platform::wipe(state->ipad, sizeof state->ipad);
      kelm::platform::wipe(state->opad, sizeof state->opad);
      state->flags &= ~(kHmacFlagKey | kHmacFlagSpent);
      return 1;
    case GOST34311HMAC_PARAM_KEY:
      // A second key on top of an absorbed one would hash two pad blocks, and a key after a
      // finalisation would skip the start vector: restart first.
      if (bytes == nullptr || !hmac_has(*state, kHmacFlagSBox) ||
          (state->flags & (kHmacFlagKey | kHmacFlagSpent)) != 0)
        return 0;
      kelm::gost34311::hmac_set_key(*state, bytes);
      return 1;
    default:
      return 0;
  }
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311HMACGetStateParameters(GOST34311HMACState* state, void* out,
                                                   uint32_t type) noexcept {
  if (state == nullptr || out == nullptr || type != GOST34311HMAC_PARAM_MAC ||
      !hmac_has(*state, kHmacFlagMacReady))
    return 0;
  std::memcpy(out, state->mac, sizeof state->mac);
  state->flags &= ~kHmacFlagMacReady;
  return 1;
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311HMACUpdateData(const uint8_t* data, uint32_t length,
                                           GOST34311HMACState* state) noexcept {
  if (!can_mac(state) || (data == nullptr && length != 0)) return 0;
  kelm::gost34311::hash_data(*state->inner, data, length);
  return 1;
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311HMACFinalizeDataMac(GOST34311HMACState* state) noexcept {
  if (!can_mac(state)) return 0;
  kelm::gost34311::hmac_finalize(*state);
  return 1;
}
