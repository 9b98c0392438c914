// PKCS #5 PBKDF2 with the DSTU 7564 MAC as PRF, and the PKCS #12 derivation (ID 3, one block)
// with the DSTU 7564 hash. One hash or MAC state serves every iteration; the password-derived
// key, the U blocks, the concatenated salt and password and the intermediate values are wiped
// on every way out.
#include <algorithm>
#include <cstring>

#include "core/record.h"
#include "dstu7564/hmac_state.h"
#include "dstu7564/pbkdf.h"
#include "kelmbase/pkcs_dstu7564.h"

namespace kelm::dstu7564 {
namespace {

// Releases the state on every way out.
template <typename T, void (*Release)(T*) noexcept>
class StateGuard {
 public:
  // The pointer may be null: callers build the guard straight from the acquire call and test get()
  // afterwards.
  explicit StateGuard(T* s) noexcept : s_(s) {}
  ~StateGuard() { Release(s_); }
  // Copying is deleted because two guards on one state would release it twice.
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;
  T* get() const noexcept { return s_; }

 private:
  T* s_;
};
using HashGuard = StateGuard<DSTU7564State, &release_state>;
using MacGuard = StateGuard<DSTU7564HMACState, &release_mac_state>;

// Narrower than valid_hash_bits, which also lets through 0 and sizes such as 8 or 264.
bool standard_size(uint32_t n) { return n == 256 || n == 384 || n == 512; }

// Copies x repeated to whole v-byte blocks (nothing for an empty x) to out; returns the length.
size_t repeat_to_blocks(uint8_t* out, const uint8_t* x, size_t len, size_t v) {
  if (len == 0) return 0;
  // Rounds len up to whole blocks: with v = 64, 5 bytes give 64 and 70 bytes give 128. In the
  // second case out[70] starts again at x[0]. The caller must have checked that out has room for
  // the total.
  const size_t total = v * ((len + v - 1) / v);
  for (size_t i = 0; i < total; ++i) out[i] = x[i % len];
  return total;
}

}  // namespace

int32_t pkcs12_derive(Pkcs12Work* w, const uint8_t* password, uint32_t password_len,
                      const uint8_t* salt, uint32_t salt_len, uint32_t iterations,
                      const uint8_t* sboxes, uint32_t hash_bits, uint8_t* key,
                      uint32_t key_len) noexcept {
  // Comes before the argument checks so that a refused call also leaves *w wiped.
  WipeOnExit wipe_work(w, sizeof *w);
  // Exactly one hash value is produced, so key_len has to match it: 32, 48 or 64 bytes.
  if (iterations == 0 || !standard_size(hash_bits) || key_len != hash_bits / 8 || key == nullptr)
    return 0;
  if ((password_len != 0 && password == nullptr) || (salt_len != 0 && salt == nullptr)) return 0;
  const uint64_t v = hmac_block_len(hash_bits);
  // Works in 64 bits, so rounding up a length close to 2^32 cannot wrap and slip under the limit
  // below.
  const auto blocks_of = [v](uint64_t len) { return v * ((len + v - 1) / v); };
  // 384 is the size of w->x. With a 512-bit hash v is 128, so D leaves 256 bytes: one block each
  // for salt and password, or two for one of them if the other is empty. With a 256-bit hash v is
  // 64 and five blocks remain.
  if (v + blocks_of(salt_len) + blocks_of(password_len) > 384) return 0;

  uint8_t* x = w->x;  // D || S || P
  uint8_t* a = w->a;
  // D is one full block of the ID byte 3.
  std::memset(x, 3, v);
  size_t len = v;
  len += repeat_to_blocks(x + len, salt, salt_len, v);
  len += repeat_to_blocks(x + len, password, password_len, v);

  HashGuard guard(acquire_state());
  DSTU7564State* s = guard.get();
  if (s == nullptr) return 0;
  // A null sboxes keeps the default set that acquire_state installed.
  if (sboxes != nullptr) set_sboxes(s, *reinterpret_cast<const DSTUSBoxSet*>(sboxes));
  const size_t h = hash_bits / 8;
  restart(s, hash_bits);
  if (!hash_data(s, x, 8ull * len)) return 0;
  finalize(s);
  std::memcpy(a, hash_value(*s), h);
  // The concatenated salt and password are needed for the first hash only, so they are cleared
  // before the long loop and not just on return.
  platform::wipe(w->x, sizeof w->x);
  // Starts at 1 because the hash over D || S || P was the first iteration. With iterations = 1 the
  // loop is skipped.
  for (uint32_t i = 1; i < iterations; ++i) {
    // A finished state takes no more data, so each round restarts it. The value was copied to a
    // beforehand, because restart sets h anew.
    restart(s, hash_bits);
    if (!hash_data(s, a, hash_bits)) return 0;
    finalize(s);
    std::memcpy(a, hash_value(*s), h);
  }
  // The caller's key is written only here, so every failure above leaves it untouched.
  std::memcpy(key, a, h);
  return 1;
}

int32_t pbkdf2_derive(Pbkdf2Work* w, const uint8_t* password, uint32_t password_len,
                      const uint8_t* salt, uint32_t salt_len, uint32_t iterations,
                      const uint8_t* sboxes, uint32_t hash_bits, uint8_t* key,
                      uint32_t key_len) noexcept {
  WipeOnExit wipe_work(w, sizeof *w);
  // Unlike pkcs12_derive, this derivation refuses an empty password.
  if (password == nullptr || password_len == 0 || iterations == 0 || !standard_size(hash_bits))
    return 0;
  // key_len = 0 is accepted with any key pointer: the block loop does not run and the result is 1.
  if ((key_len != 0 && key == nullptr) || (salt_len != 0 && salt == nullptr)) return 0;
  const DSTUSBoxSet* sb = reinterpret_cast<const DSTUSBoxSet*>(sboxes);
  const uint32_t h = hash_bits / 8;

  uint8_t* k = w->k;  // the MAC key: the password zero-padded, or its hash
  std::memset(k, 0, sizeof w->k);
  // The MAC takes a key of exactly h bytes. For a 256-bit hash a 32-byte password is used as it
  // is, a 33-byte one is replaced by its 32-byte hash, and a shorter one keeps the zeros set above
  // as padding.
  if (password_len > h) {
    // Scoped to this branch, so the hash state is released before the MAC state is acquired.
    HashGuard guard(acquire_state());
    DSTU7564State* s = guard.get();
    if (s == nullptr) return 0;
    if (sb != nullptr) set_sboxes(s, *sb);
    restart(s, hash_bits);
    if (!hash_data(s, password, 8ull * password_len)) return 0;
    finalize(s);
    std::memcpy(k, hash_value(*s), h);
  } else {
    std::memcpy(k, password, password_len);
  }

  MacGuard guard(acquire_mac_state());
  DSTU7564HMACState* m = guard.get();
  if (m == nullptr) return 0;
  // Must come before the first mac_set_key, which already absorbs the key through these tables.
  if (sb != nullptr) set_sboxes(m->inner, *sb);
  mac_set_size(m, hash_bits);

  uint8_t* u = w->u;
  const bool has_salt = salt_len != 0;
  uint32_t done = 0;
  // Block numbers start at 1. For key_len = 70 and h = 32 the blocks contribute 32, 32 and 6
  // bytes.
  for (uint32_t block = 1; done < key_len; ++block) {
    const uint32_t take = std::min(key_len - done, h);
    // The block number goes in with its high byte first: block 1 is 00 00 00 01.
    const uint8_t index[4] = {static_cast<uint8_t>(block >> 24), static_cast<uint8_t>(block >> 16),
                              static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
    // Finalising ends a MAC computation, so every PRF call keys the state again from k.
    mac_set_key(m, k);
    // Salt and index are absorbed one after the other into a single message, salt || index. An
    // empty salt is skipped, since its pointer may be null.
    if (has_salt && !hash_data(m->inner, salt, 8ull * salt_len)) return 0;
    if (!hash_data(m->inner, index, 32) || !mac_finalize(m)) return 0;
    std::memcpy(u, m->mac, h);
    std::memcpy(key + done, u, take);
    // Iterations 2..iterations, counted so that 2^32 - 1 iterations end.
    for (uint32_t j = 1; j < iterations; ++j) {
      mac_set_key(m, k);
      // The next U is the MAC of the whole previous U, all h bytes, even when the last block
      // contributes fewer bytes to the key.
      if (!hash_data(m->inner, u, hash_bits) || !mac_finalize(m)) return 0;
      std::memcpy(u, m->mac, h);
      for (uint32_t i = 0; i < take; ++i) key[done + i] ^= u[i];
    }
    done += take;
  }
  return 1;
}

}  // namespace kelm::dstu7564

// Declared in include/kelmbase/pkcs_dstu7564.h.
extern "C" int32_t PKCS5PBKDF2DSTU7564DeriveKey(const uint8_t* password, uint32_t password_len,
                                                const uint8_t* salt, uint32_t salt_len,
                                                uint32_t iterations, const uint8_t* sboxes,
                                                uint32_t hash_bits, uint8_t* key,
                                                uint32_t key_len) noexcept {
  // Left uninitialised: the derivation fills each part before reading it and wipes the whole on
  // return.
  kelm::dstu7564::Pbkdf2Work work;
  const int32_t ok = kelm::dstu7564::pbkdf2_derive(&work, password, password_len, salt, salt_len,
                                                   iterations, sboxes, hash_bits, key, key_len);
  kelm::wipe_stack();  // the rounds spill words of key and password blocks
  return ok;
}

// Declared in include/kelmbase/pkcs_dstu7564.h.
extern "C" int32_t PKCS12PBKDFDSTU7564DeriveKey(const uint8_t* password, uint32_t password_len,
                                                const uint8_t* salt, uint32_t salt_len,
                                                uint32_t iterations, const uint8_t* sboxes,
                                                uint32_t hash_bits, uint8_t* key,
                                                uint32_t key_len) noexcept {
  kelm::dstu7564::Pkcs12Work work;
  const int32_t ok = kelm::dstu7564::pkcs12_derive(&work, password, password_len, salt, salt_len,
                                                   iterations, sboxes, hash_bits, key, key_len);
  kelm::wipe_stack();  // the rounds spill words of key and password blocks
  return ok;
}
