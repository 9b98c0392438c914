// PBKDF2 with HMAC on GOST 34.311-95, and the PKCS #12 derivation of MAC key material on
// GOST 34.311-95 itself. Both give one 32-byte block. Every value derived from the password
// (HMAC key, U and accumulator blocks, intermediate hashes, the repeated password) lives in a
// wiped local or in a state that is released, and so wiped, on every way out.
#include <cstring>

#include "core/record.h"
#include "gost34311/hash.h"
#include "gost34311/hmac.h"
#include "gost34311/state.h"
#include "kelmbase/pbkdf_gost.h"

namespace kelm::gost34311 {
namespace {

// Releases the state on every way out.
template <typename T, void (*Release)(T*)>
class ReleaseOnExit {
 public:
  explicit ReleaseOnExit(T* p) noexcept : p_(p) {}
  ~ReleaseOnExit() { Release(p_); }
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

 private:
  T* p_;
};

void release_hash(GOST34311State* s) noexcept { release_record(s); }
using HashGuard = ReleaseOnExit<GOST34311State, release_hash>;
using HmacGuard = ReleaseOnExit<GOST34311HMACState, hmac_release>;

// Hashes ceil(len / 32) * 32 bytes repeating data cyclically (len > 0), one 32-byte block at a
// time through a wiped local instead of the whole repetition in memory.
void hash_repeated(GOST34311State& state, const uint8_t* data, uint32_t len) noexcept {
  uint8_t block[32];
  WipeOnExit wipe_block(block, sizeof block);
  const uint64_t num_blocks = (static_cast<uint64_t>(len) + 31) / 32;
  uint32_t pos = 0;
  for (uint64_t b = 0; b < num_blocks; ++b) {
    for (uint8_t& byte : block) {
      byte = data[pos];
      pos = pos + 1 == len ? 0 : pos + 1;
    }
    hash_data(state, block, sizeof block);
  }
}

// One HMAC message on a state holding the S-box: restart, key, data..., finalise into out.
void hmac_begin(GOST34311HMACState& hmac, const uint8_t* start_vector,
                const uint8_t* key) noexcept {
  restart(*hmac.inner, start_vector);
  hmac.flags &= ~(kHmacFlagKey | kHmacFlagSpent);
  hmac_set_key(hmac, key);
}
void hmac_end(GOST34311HMACState& hmac, uint8_t* out) noexcept {
  hmac_finalize(hmac);
  std::memcpy(out, hmac.mac, sizeof hmac.mac);
  hmac.flags &= ~kHmacFlagMacReady;
}

bool pbkdf2_derive(const uint8_t* password, uint32_t password_len, const uint8_t* salt,
                   uint32_t salt_len, uint32_t iterations, const uint8_t* sbox,
                   const uint8_t* start_vector, uint8_t* out) noexcept {
  GOST34311HMACState* hmac = hmac_acquire();
  if (hmac == nullptr) return false;
  HmacGuard release_hmac(hmac);
  uint8_t key[32] = {}, u[32], acc[32];
  WipeOnExit wipe_key(key, sizeof key), wipe_u(u, sizeof u), wipe_acc(acc, sizeof acc);
  if (password_len <= sizeof key) {
    std::memcpy(key, password, password_len);
  } else {
    GOST34311State* h = acquire_record<GOST34311State>();
    if (h == nullptr) return false;
    HashGuard release_h(h);
    set_sbox(*h, sbox);
    hash_message(*h, start_vector, password, password_len, key);
  }
  set_sbox(*hmac->inner, sbox);
  hmac->flags |= kHmacFlagSBox;
  hmac_begin(*hmac, start_vector, key);
  if (salt_len != 0) hash_data(*hmac->inner, salt, salt_len);
  static constexpr uint8_t kBlockIndex[4] = {0, 0, 0, 1};  // block 1, big-endian
  hash_data(*hmac->inner, kBlockIndex, sizeof kBlockIndex);
  hmac_end(*hmac, u);
  std::memcpy(acc, u, sizeof acc);
  for (uint32_t i = 2; i <= iterations && i != 0; ++i) {
    hmac_begin(*hmac, start_vector, key);
    hash_data(*hmac->inner, u, sizeof u);
    hmac_end(*hmac, u);
    for (size_t j = 0; j < sizeof acc; ++j) acc[j] ^= u[j];
  }
  std::memcpy(out, acc, sizeof acc);
  return true;
}

bool pbkdf_mac_derive(const uint8_t* password, uint32_t password_len, const uint8_t* salt,
                      uint32_t salt_len, uint32_t iterations, const uint8_t* sbox,
                      const uint8_t* start_vector, uint8_t* out) noexcept {
  GOST34311State* h = acquire_record<GOST34311State>();
  if (h == nullptr) return false;
  HashGuard release_h(h);
  set_sbox(*h, sbox);
  restart(*h, start_vector);
  uint8_t diversifier[32];
  std::memset(diversifier, 3, sizeof diversifier);  // identifier 3: MAC key material
  hash_data(*h, diversifier, sizeof diversifier);
  if (salt_len != 0) hash_repeated(*h, salt, salt_len);
  if (password_len != 0) hash_repeated(*h, password, password_len);
  uint8_t a[32];
  WipeOnExit wipe_a(a, sizeof a);
  finalize(*h, 0);
  read_digest(*h, a);
  for (uint32_t i = 2; i <= iterations && i != 0; ++i)
    hash_message(*h, start_vector, a, sizeof a, a);
  std::memcpy(out, a, sizeof a);
  return true;
}

}  // namespace
}  // namespace kelm::gost34311

// Declared in include/kelmbase/pbkdf_gost.h.
extern "C" int32_t PBKDF2DeriveKey(const uint8_t* password, uint32_t password_length,
                                   const uint8_t* salt, uint32_t salt_length, uint32_t iterations,
                                   const uint8_t* sbox, const uint8_t* start_vector,
                                   uint8_t* key) noexcept {
  if (password == nullptr || password_length == 0 || iterations == 0 ||
      (salt == nullptr && salt_length != 0) || sbox == nullptr || key == nullptr)
    return 0;
  return kelm::gost34311::pbkdf2_derive(password, password_length, salt, salt_length, iterations,
                                        sbox, start_vector, key);
}

// Declared in include/kelmbase/pbkdf_gost.h.
extern "C" int32_t PBKDFMACDeriveKey(const uint8_t* password, uint32_t password_length,
                                     const uint8_t* salt, uint32_t salt_length, uint32_t iterations,
                                     const uint8_t* sbox, const uint8_t* start_vector,
                                     uint8_t* key) noexcept {
  if ((password == nullptr && password_length != 0) || (salt == nullptr && salt_length != 0) ||
      sbox == nullptr || key == nullptr)
    return 0;
  return kelm::gost34311::pbkdf_mac_derive(password, password_length, salt, salt_length, iterations,
                                           sbox, start_vector, key);
}
