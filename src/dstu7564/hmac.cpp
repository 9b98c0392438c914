// DSTU 7564 HMAC (RFC 2104 over the hash, block of 64 or 128 bytes) and the standard's MAC
// H(pad(K) || pad(M) || ~K), both run through one inner hash state. Key pads and intermediate
// values are wiped on every way out.
#include <cstring>

#include "core/record.h"
#include "dstu7564/hmac_state.h"

namespace kelm::dstu7564 {

DSTU7564HMACState* acquire_mac_state() noexcept {
  DSTU7564HMACState* s = acquire_record<DSTU7564HMACState>();
  if (s == nullptr) return nullptr;
  s->inner = acquire_state();
  if (s->inner == nullptr) {
    release_record(s);
    return nullptr;
  }
  return s;
}

void release_mac_state(DSTU7564HMACState* s) noexcept {
  if (s == nullptr) return;
  release_state(s->inner);
  release_record(s);
}

void mac_set_size(DSTU7564HMACState* s, uint32_t hash_bits) noexcept {
  restart(s->inner, hash_bits);
  s->hash_bits = hash_bits;
  s->flags = kMacFlagSize;
}

void mac_set_key(DSTU7564HMACState* s, const uint8_t* key) noexcept {
  const uint32_t n = s->hash_bits;
  restart(s->inner, n);
  hash_data(s->inner, key, n);  // n bits after a restart: within the length limit
  DSTU7564PadMessage(s->inner);
  for (uint32_t i = 0; i < n / 8; ++i) s->key_block[i] = static_cast<uint8_t>(~key[i]);
  s->mode = 0;
  s->flags = (s->flags & kMacFlagSize) | kMacFlagKeyed;
}

void hmac_set_key(DSTU7564HMACState* s, const uint8_t* key, uint64_t key_bits) noexcept {
  const uint32_t n = s->hash_bits;
  const uint32_t b = hmac_block_len(n);
  uint8_t k[128];  // K', at most b bytes
  WipeOnExit wipe_k(k, sizeof k);
  uint64_t len = (key_bits + 7) / 8;
  if (len > b) {
    restart(s->inner, n);
    hash_data(s->inner, key, key_bits);
    finalize(s->inner);
    std::memcpy(k, hash_value(*s->inner), n / 8);
    len = n / 8;
  } else if (len > 0) {
    std::memcpy(k, key, static_cast<size_t>(len));
    if (key_bits % 8 != 0) k[len - 1] &= static_cast<uint8_t>(0xFF << (8 - key_bits % 8));
  }
  uint8_t ipad[128];
  WipeOnExit wipe_ipad(ipad, sizeof ipad);
  for (uint32_t i = 0; i < b; ++i) {
    const uint8_t x = i < len ? k[i] : 0;
    s->key_block[i] = static_cast<uint8_t>(x ^ 0x5C);
    ipad[i] = static_cast<uint8_t>(x ^ 0x36);
  }
  restart(s->inner, n);
  hash_data(s->inner, ipad, 8ull * b);  // one whole block: nothing stays buffered
  s->mode = 1;
  s->flags = (s->flags & kMacFlagSize) | kMacFlagKeyed;
}

bool mac_finalize(DSTU7564HMACState* s) noexcept {
  DSTU7564State* in = s->inner;
  const uint32_t n = s->hash_bits;
  if (!accepts_data(*in)) return false;
  if (s->mode == 1) {
    uint8_t inner_hash[64];
    WipeOnExit wipe_inner(inner_hash, sizeof inner_hash);
    finalize(in);
    std::memcpy(inner_hash, hash_value(*in), n / 8);
    restart(in, n);
    hash_data(in, s->key_block, 8ull * hmac_block_len(n));
    hash_data(in, inner_hash, n);
  } else {
    DSTU7564PadMessage(in);
    if (!hash_data(in, s->key_block, n)) return false;
  }
  finalize(in);
  std::memcpy(s->mac, hash_value(*in), n / 8);
  s->flags |= kMacFlagDone;
  return true;
}

}  // namespace kelm::dstu7564
