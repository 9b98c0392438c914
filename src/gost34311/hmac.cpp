// HMAC over GOST 34.311-95 with a 32-byte key (the hash's block size: neither hashed nor padded).
#include "gost34311/hmac.h"

#include "core/record.h"
#include "gost34311/hash.h"
#include "kelmbase/gost34311.h"
#include "platform/platform.h"

namespace kelm::gost34311 {

GOST34311HMACState* hmac_acquire() noexcept {
  auto* state = acquire_record<GOST34311HMACState>();
  if (state == nullptr) return nullptr;
  state->inner = acquire_record<GOST34311State>();
  if (state->inner == nullptr) {
    release_record(state);
    return nullptr;
  }
  return state;
}

void hmac_release(GOST34311HMACState* state) noexcept {
  if (state == nullptr) return;
  release_record(state->inner);
  release_record(state);
}

void hmac_set_key(GOST34311HMACState& state, const uint8_t* key) noexcept {
  for (int i = 0; i < 32; ++i) {
    state.ipad[i] = static_cast<uint8_t>(key[i] ^ 0x36);
    state.opad[i] = static_cast<uint8_t>(key[i] ^ 0x5C);
  }
  hash_data(*state.inner, state.ipad, sizeof state.ipad);
  state.flags |= kHmacFlagKey;
}

void hmac_finalize(GOST34311HMACState& state) noexcept {
  uint8_t inner_digest[32];
  WipeOnExit wipe_digest(inner_digest, sizeof inner_digest);
  GOST34311State& h = *state.inner;
  finalize(h, 0);
  read_digest(h, inner_digest);
  // The outer hash always starts from zero, whatever start vector the inner one had.
  restart(h, nullptr);
  hash_data(h, state.opad, sizeof state.opad);
  hash_data(h, inner_digest, sizeof inner_digest);
  finalize(h, 0);
  read_digest(h, state.mac);
  // The key is used up: its pads, and the outer hash's control sum and step keys (derived from the
  // outer pad), are no longer needed.
  platform::wipe(state.ipad, sizeof state.ipad);
  platform::wipe(state.opad, sizeof state.opad);
  restart(h, nullptr);
  state.flags = (state.flags & ~kHmacFlagKey) | kHmacFlagMacReady | kHmacFlagSpent;
}

}  // namespace kelm::gost34311
