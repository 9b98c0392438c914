// CCM: a CBC-MAC over the first block B0 (nonce, message length, flags), the length-prefixed
// associated data and the 0x80-padded message, then CTR over message and tag.
#include "core/ct.h"
#include "core/record.h"
#include "dstu7624/auth.h"
#include "dstu7624/cipher.h"
#include "dstu7624/modes.h"

namespace kelm::dstu7624 {
namespace {

// R = E(R ^ block) for one block of bytes.
void chain(const DSTU7624State& s, uint64_t* r, const uint8_t* block) noexcept {
  for (uint32_t i = 0; i < s.nb; ++i) r[i] ^= load_le64(block + 8 * i);
  encrypt_block(s, r);
}

uint32_t tag_code(uint32_t tag_bits) noexcept {
  switch (tag_bits) {
    case 64: return 2;
    case 128: return 3;
    case 256: return 4;
    case 384: return 5;
    case 512: return 6;
    default: return 0;
  }
}

}  // namespace

void DSTU7624ComputeCCMMAC(const uint8_t* msg, uint32_t msg_len, const uint8_t* ad, uint32_t ad_len,
                           uint32_t length_field, DSTU7624State* state) noexcept {
  DSTU7624State& s = *state;
  s.flags &= ~kFlagTagComputed;
  s.tag_kind = kTagKindCmac;
  const uint32_t f = 8 * s.nb, L = length_field;
  uint8_t block[2 * kMaxBlockBytes];
  uint64_t r[kMaxBlockWords] = {};
  WipeOnExit wipe_block(block, sizeof block);
  WipeOnExit wipe_r(r, sizeof r);
  // B0: the first f - L - 1 bytes of the register, the message length in L bytes, the flags.
  std::memset(block, 0, sizeof block);
  store_le64_words(block, s.reg, s.nb);
  std::memset(block + f - L - 1, 0, L);
  for (uint32_t i = 0; i < L && i < 4; ++i) block[f - L - 1 + i] = static_cast<uint8_t>(msg_len >> (8 * i));
  block[f - 1] = static_cast<uint8_t>((ad_len > 0 ? 0x80 : 0) | (tag_code(s.tag_bits) << 4) | (L - 1));
  load_le64_words(r, block, s.nb);
  encrypt_block(s, r);
  if (ad_len > 0) {
    // Header: the length in its first min(L, 4) bytes, zeros, then the first o = A mod f bytes
    // of associated data ending at the header's end, so the rest falls on whole blocks.
    const uint32_t o = ad_len % f, e = o + L > f ? 2 : 1;
    std::memset(block, 0, sizeof block);
    for (uint32_t i = 0; i < L && i < 4; ++i) block[i] = static_cast<uint8_t>(ad_len >> (8 * i));
    if (o > 0) std::memcpy(block + e * f - o, ad, o);
    for (uint32_t b = 0; b < e; ++b) chain(s, r, block + b * f);
    for (uint32_t at = o; at < ad_len; at += f) chain(s, r, ad + at);
  }
  const uint32_t whole = msg_len / f, tail = msg_len % f;
  for (uint32_t b = 0; b < whole; ++b) chain(s, r, msg + uint64_t{b} * f);
  if (tail > 0) {
    std::memset(block, 0, f);
    std::memcpy(block, msg + uint64_t{whole} * f, tail);
    block[tail] = 0x80;
    chain(s, r, block);
  }
  std::memset(s.tag, 0, sizeof s.tag);
  store_le64_words(s.tag, r, s.nb);
  s.flags |= kFlagTagComputed;
}

void ccm_encrypt(DSTU7624State& s, uint8_t* data, uint32_t data_len, const uint8_t* ad, uint32_t ad_len,
                 uint32_t length_field) noexcept {
  DSTU7624ComputeCCMMAC(data, data_len, ad, ad_len, length_field, &s);
  const uint32_t tag_len = s.tag_bits / 8;
  std::memcpy(data + data_len, s.tag, tag_len);
  ctr_crypt(s, data, 8 * (uint64_t{data_len} + tag_len));
}

int ccm_decrypt(DSTU7624State& s, uint8_t* data, uint32_t data_len, const uint8_t* ad, uint32_t ad_len,
                uint32_t length_field) noexcept {
  const uint32_t tag_len = s.tag_bits / 8, msg_len = data_len - tag_len;
  const uint64_t bits = 8ull * data_len;
  uint64_t reg[kMaxBlockWords], keystream[kMaxBlockWords];
  WipeOnExit wipe_reg(reg, sizeof reg);
  WipeOnExit wipe_keystream(keystream, sizeof keystream);
  std::memcpy(reg, s.reg, sizeof reg);
  std::memcpy(keystream, s.keystream, sizeof keystream);
  const uint32_t pos = s.stream_pos;
  ctr_crypt(s, data, bits);
  std::memcpy(s.reg, reg, sizeof reg);
  DSTU7624ComputeCCMMAC(data, msg_len, ad, ad_len, length_field, &s);
  if (ct::equal(s.tag, data + msg_len, tag_len) == 1) return 1;
  // Wrong tag: the same keystream once more gives the caller back the ciphertext and leaves
  // position and saved keystream block as the first pass did.
  s.stream_pos = pos;
  std::memcpy(s.keystream, keystream, sizeof keystream);
  ctr_crypt(s, data, bits);
  std::memcpy(s.reg, reg, sizeof reg);
  return 0;
}

}  // namespace kelm::dstu7624
