// The exported DSTU 7564 HMAC / MAC functions: check the handle, flags and type code, then call
// the keyed steps.
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "dstu7564/hmac_state.h"
#include "kelmbase/dstu7564.h"

using namespace kelm::dstu7564;

// Declared in include/kelmbase/dstu7564.h.
extern "C" DSTU7564HMACState* DSTU7564HMACAcquireState() noexcept { return acquire_mac_state(); }

// Declared in include/kelmbase/dstu7564.h.
extern "C" void DSTU7564HMACReleaseState(DSTU7564HMACState* state) noexcept {
  release_mac_state(state);
}

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564HMACSetStateParameters(DSTU7564HMACState* state, const void* data,
                                                  uint32_t type) noexcept {
  if (state == nullptr) return 0;
  // A null pointer gets past this line only for the HMAC key, because a key of 0 bits is allowed.
  // That case decides about null itself once it knows the length.
  if (data == nullptr && type != DSTU7564HMAC_PARAM_HMAC_KEY) return 0;
  switch (type) {
    case DSTU7564HMAC_PARAM_SBOXES:
      set_sboxes(state->inner, *static_cast<const DSTUSBoxSet*>(data));
      return 1;
    case DSTU7564HMAC_PARAM_HASH_SIZE: {
      const uint32_t n = kelm::load_le32(static_cast<const uint8_t*>(data));
      if (!valid_hash_bits(n)) return 0;
      // Resets the flag word to kMacFlagSize alone, so a key or key length given earlier no longer
      // counts. The working order is size, then the optional key length, then the key.
      mac_set_size(state, n);
      return 1;
    }
    case DSTU7564HMAC_PARAM_MAC_KEY:
      if (!has_flags(*state, kMacFlagSize)) return 0;
      mac_set_key(state, static_cast<const uint8_t*>(data));
      return 1;
    case DSTU7564HMAC_PARAM_HMAC_KEY_BITS:
      state->key_bits = kelm::load_le32(static_cast<const uint8_t*>(data));
      state->flags |= kMacFlagKeyBits;
      return 1;
    case DSTU7564HMAC_PARAM_HMAC_KEY: {
      if (!has_flags(*state, kMacFlagSize)) return 0;
      // Without an explicit length the key is taken to be as long as the hash: after size 384 and
      // no key length, 48 bytes are read from data.
      const uint64_t bits = has_flags(*state, kMacFlagKeyBits) ? state->key_bits : state->hash_bits;
      if (bits != 0 && data == nullptr) return 0;
      hmac_set_key(state, static_cast<const uint8_t*>(data), bits);
      return 1;
    }
    default:
      return 0;
  }
}

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564HMACGetStateParameters(DSTU7564HMACState* state, void* out,
                                                  uint32_t type) noexcept {
  if (state == nullptr || out == nullptr || type != DSTU7564HMAC_PARAM_MAC) return 0;
  // The result can be read only after finalising. No buffer length is passed in, so out must have
  // room for hash_bits / 8 bytes, for example 64 for a 512-bit hash.
  if (!has_flags(*state, kMacFlagSize | kMacFlagDone)) return 0;
  std::memcpy(out, state->mac, state->hash_bits / 8);
  return 1;
}

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564HMACUpdateData(const uint8_t* data, uint64_t bits,
                                          DSTU7564HMACState* state) noexcept {
  if (state == nullptr || !has_flags(*state, kMacFlagKeyed) || has_flags(*state, kMacFlagDone))
    return 0;
  if (!accepts_data(*state->inner) || (bits != 0 && data == nullptr)) return 0;
  // A false result means the total would pass the hash's length limit. Nothing was absorbed then,
  // and the computation can still be finalised over the earlier data.
  const bool ok = hash_data(state->inner, data, bits);
  kelm::wipe_stack();  // the rounds spill words of the keyed blocks
  return ok ? 1 : 0;
}

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564HMACFinalizeDataMac(DSTU7564HMACState* state) noexcept {
  // Once kMacFlagDone is set another call returns 0 and leaves the stored MAC as it is.
  if (state == nullptr || !has_flags(*state, kMacFlagSize | kMacFlagKeyed) ||
      has_flags(*state, kMacFlagDone))
    return 0;
  const bool ok = mac_finalize(state);
  kelm::wipe_stack();
  return ok ? 1 : 0;
}
