// XTS: tweak T = E(register), multiplied by x before each block; C = E(P ^ T) ^ T. A partial last
// block steals the end of the last whole ciphertext block. The register keeps the last tweak.
#include "core/record.h"
#include "dstu7624/auth.h"
#include "dstu7624/cipher.h"

namespace kelm::dstu7624 {
namespace {

// block = E(block ^ t) ^ t, or with D.
void tweaked(const DSTU7624State& s, uint64_t* block, const uint64_t* t, bool decrypt) noexcept {
  for (uint32_t i = 0; i < s.nb; ++i) block[i] ^= t[i];
  if (decrypt) {
    decrypt_block(s, block);
  } else {
    encrypt_block(s, block);
  }
  for (uint32_t i = 0; i < s.nb; ++i) block[i] ^= t[i];
}

// The bytes of `block` (an 8-word array) with their first `bits` bits taken from `head` instead.
void replace_head(uint64_t* block, const uint8_t* head, uint32_t bits) noexcept {
  uint8_t tmp[kMaxBlockBytes];
  store_le64_words(tmp, block, 8);  // blocks here are 8-word arrays, nb of them used
  const uint32_t whole = bits / 8, r = bits % 8;
  std::memcpy(tmp, head, whole);
  if (r != 0) {
    const uint8_t keep = static_cast<uint8_t>(0xFF00u >> r);
    tmp[whole] = static_cast<uint8_t>((head[whole] & keep) | (tmp[whole] & ~keep));
  }
  load_le64_words(block, tmp, 8);
  platform::wipe(tmp, sizeof tmp);
}

// The first `bits` bits of block to out, bits of its last byte past them cleared.
void store_head(uint8_t* out, const uint64_t* block, uint32_t bits) noexcept {
  uint8_t tmp[kMaxBlockBytes];
  store_le64_words(tmp, block, 8);  // blocks here are 8-word arrays, nb of them used
  const uint32_t n = (bits + 7) / 8;
  std::memcpy(out, tmp, n);
  if (bits % 8 != 0) out[n - 1] &= static_cast<uint8_t>(0xFF00u >> (bits % 8));
  platform::wipe(tmp, sizeof tmp);
}

// For each of `count` whole blocks in order: T = T * x, block = E(block ^ T) ^ T (or with D).
void tweak_blocks(const DSTU7624State& s, uint64_t* tweak, uint8_t* data, uint64_t count, bool decrypt) noexcept {
  const uint32_t nb = s.nb, bytes = 8 * nb;
  uint64_t w[kMaxBlockWords];
  for (uint64_t b = 0; b < count; ++b, data += bytes) {
    DSTU7624GFMulX(tweak, nb);
    load_le64_words(w, data, nb);
    tweaked(s, w, tweak, decrypt);
    store_le64_words(data, w, nb);
  }
  platform::wipe(w, sizeof w);
}

}  // namespace

void xts_encrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept {
  const uint32_t nb = s.nb, bits = block_bits(s), bytes = 8 * nb;
  const uint64_t whole = length_bits / bits;
  const uint32_t t = static_cast<uint32_t>(length_bits % bits);
  uint64_t* tweak = s.reg;
  uint64_t w[kMaxBlockWords];
  WipeOnExit wipe_w(w, sizeof w);
  encrypt_block(s, tweak);
  tweak_blocks(s, tweak, data, whole, false);
  if (t == 0) return;
  uint8_t* last = data + (whole - 1) * bytes;
  uint8_t* tail = data + whole * bytes;
  uint64_t cc[kMaxBlockWords];
  WipeOnExit wipe_cc(cc, sizeof cc);
  load_le64_words(cc, last, nb);
  for (uint32_t i = 0; i < nb; ++i) w[i] = cc[i];
  replace_head(w, tail, t);   // X = P* || last B - t bits of CC
  store_head(tail, cc, t);    // the tail takes the first t bits of CC
  DSTU7624GFMulX(tweak, nb);
  tweaked(s, w, tweak, false);
  store_le64_words(last, w, nb);
}

void xts_decrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept {
  const uint32_t nb = s.nb, bits = block_bits(s), bytes = 8 * nb;
  const uint64_t whole = length_bits / bits;
  const uint32_t t = static_cast<uint32_t>(length_bits % bits);
  uint64_t* tweak = s.reg;
  uint64_t w[kMaxBlockWords], t1[kMaxBlockWords];
  WipeOnExit wipe_w(w, sizeof w);
  WipeOnExit wipe_t1(t1, sizeof t1);
  encrypt_block(s, tweak);
  tweak_blocks(s, tweak, data, t == 0 ? whole : whole - 1, true);
  if (t == 0) return;
  uint8_t* last = data + (whole - 1) * bytes;
  uint8_t* tail = data + whole * bytes;
  DSTU7624GFMulX(tweak, nb);
  for (uint32_t i = 0; i < nb; ++i) t1[i] = tweak[i];
  DSTU7624GFMulX(tweak, nb);      // T2, the register's final value
  load_le64_words(w, last, nb);
  tweaked(s, w, tweak, true);     // PP
  uint8_t head[kMaxBlockBytes];
  WipeOnExit wipe_head(head, sizeof head);
  std::memcpy(head, tail, (t + 7) / 8);
  store_head(tail, w, t);
  replace_head(w, head, t);   // Y = C* || last B - t bits of PP
  tweaked(s, w, t1, true);
  store_le64_words(last, w, nb);
}

}  // namespace kelm::dstu7624
