// The 32-round cycle with all rounds in line and the key words in locals.
#include "gost28147/block.h"

#include "core/bytes.h"
#include "platform/platform.h"
#include "kelmbase/gost28147.h"

namespace kelm::gost28147 {
namespace {

// Two rounds: b ^= f(a + ka), then a ^= f(b + kb); the exchanges are implied by the naming.
#define KELM_GOST_ROUND2(ka, kb) \
  b ^= round_f(a + (ka), t);     \
  a ^= round_f(b + (kb), t)

}  // namespace

void load_key(uint32_t k[8], const uint8_t* key) noexcept {
  for (int i = 0; i < 8; ++i) k[i] = load_le32(key + 4 * i);
}

// The 32 encryption rounds on (a, b) under the key words k0..k7.
#define KELM_GOST_ENCRYPT_ROUNDS()                                                                \
  KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7); \
  KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7); \
  KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7); \
  KELM_GOST_ROUND2(k7, k6); KELM_GOST_ROUND2(k5, k4); KELM_GOST_ROUND2(k3, k2); KELM_GOST_ROUND2(k1, k0)

void encrypt_words(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* t) noexcept {
  uint32_t a = n1, b = n2;
  const uint32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const uint32_t k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7];
  KELM_GOST_ENCRYPT_ROUNDS();
  // Each pair ends with a and b back in the roles of A and B; the 32nd round has no exchange, so
  // undoing the last one gives N1 = b, N2 = a.
  n1 = b;
  n2 = a;
}

void feedback_encrypt_blocks(uint32_t& r1, uint32_t& r2, const uint32_t k[8], const uint32_t* t,
                             uint8_t* data, size_t num_blocks) noexcept {
  uint32_t a = r1, b = r2;
  const uint32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const uint32_t k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7];
  for (; num_blocks > 0; --num_blocks, data += 8) {
    KELM_GOST_ENCRYPT_ROUNDS();
    // E(register) = (b, a); the ciphertext block is the next register (a, b).
    const uint32_t c1 = b ^ load_le32(data), c2 = a ^ load_le32(data + 4);
    store_le32(data, c1);
    store_le32(data + 4, c2);
    a = c1;
    b = c2;
  }
  r1 = a;
  r2 = b;
}

void decrypt_words(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* t) noexcept {
  uint32_t a = n1, b = n2;
  const uint32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const uint32_t k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7];
  KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7);
  KELM_GOST_ROUND2(k7, k6); KELM_GOST_ROUND2(k5, k4); KELM_GOST_ROUND2(k3, k2); KELM_GOST_ROUND2(k1, k0);
  KELM_GOST_ROUND2(k7, k6); KELM_GOST_ROUND2(k5, k4); KELM_GOST_ROUND2(k3, k2); KELM_GOST_ROUND2(k1, k0);
  KELM_GOST_ROUND2(k7, k6); KELM_GOST_ROUND2(k5, k4); KELM_GOST_ROUND2(k3, k2); KELM_GOST_ROUND2(k1, k0);
  n1 = b;
  n2 = a;
}

void mac_rounds(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* t) noexcept {
  uint32_t a = n1, b = n2;
  const uint32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const uint32_t k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7];
  KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7);
  KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7);
  // Every one of the 16 rounds ends with the exchange, so N1 is again the half named a.
  n1 = a;
  n2 = b;
}

void mac_blocks(uint32_t& n1, uint32_t& n2, const uint32_t k[8], const uint32_t* t,
                const uint8_t* data, size_t num_blocks) noexcept {
  uint32_t a = n1, b = n2;
  const uint32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const uint32_t k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7];
  for (; num_blocks > 0; --num_blocks, data += 8) {
    a ^= load_le32(data);
    b ^= load_le32(data + 4);
    KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7);
    KELM_GOST_ROUND2(k0, k1); KELM_GOST_ROUND2(k2, k3); KELM_GOST_ROUND2(k4, k5); KELM_GOST_ROUND2(k6, k7);
  }
  n1 = a;
  n2 = b;
}

#undef KELM_GOST_ENCRYPT_ROUNDS
#undef KELM_GOST_ROUND2

void encrypt_block(uint8_t* block, const uint8_t* key, const uint32_t* tables) noexcept {
  uint32_t k[8];
  load_key(k, key);
  uint32_t n1 = load_le32(block), n2 = load_le32(block + 4);
  encrypt_words(n1, n2, k, tables);
  store_le32(block, n1);
  store_le32(block + 4, n2);
  platform::wipe(k, sizeof k);
}

void decrypt_block(uint8_t* block, const uint8_t* key, const uint32_t* tables) noexcept {
  uint32_t k[8];
  load_key(k, key);
  uint32_t n1 = load_le32(block), n2 = load_le32(block + 4);
  decrypt_words(n1, n2, k, tables);
  store_le32(block, n1);
  store_le32(block + 4, n2);
  platform::wipe(k, sizeof k);
}

}  // namespace kelm::gost28147

// Declared in include/kelmbase/gost28147.h.
extern "C" void GOST28147EncryptBlocks(uint8_t* block, const uint8_t* key,
                                       const uint32_t* tables) noexcept {
  kelm::gost28147::encrypt_block(block, key, tables);
}
