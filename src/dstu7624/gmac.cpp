// GMAC: absorption of associated data and message by multiplication with H = E(0) in GF(2^B),
// then the length block and one encryption. The product is the one chosen for this processor
// (carry-less or bit-serial, same results).
#include "core/record.h"
#include "dstu7624/auth.h"
#include "dstu7624/bits.h"
#include "dstu7624/cipher.h"
#include "dstu7624/modes.h"

namespace kelm::dstu7624 {

// Each call starts on a block boundary and pads its own last partial block, so data split over
// several calls gives the same accumulator only if every piece but the last is whole blocks. With
// nb = 2 and 300 bits, two blocks are absorbed, data moves on 32 bytes and r = 44 bits remain for
// the padded tail.
void DSTU7624GMACUpdate(const uint8_t* data, uint64_t length_bits, const uint64_t* h, uint64_t* acc,
                        uint32_t nb) noexcept {
  const uint64_t bits = 64ull * nb;
  const uint64_t blocks = length_bits / bits;
  gf_absorb_for_this_cpu()(acc, h, data, blocks, nb);
  data += blocks * 8 * nb;
  const uint64_t r = length_bits % bits;
  if (r == 0) return;
  uint64_t tail[kMaxBlockWords];
  WipeOnExit wipe_tail(tail, sizeof tail);
  load_partial(tail, data, r, nb);
  DSTU7624PadBits(tail, r, nb);
  for (uint32_t i = 0; i < nb; ++i) acc[i] ^= tail[i];
  // The accumulator is both factor and result, which the product allows.
  gf_mul_for_this_cpu()(acc, h, nb, acc);
}

void DSTU7624ComputeGMAC(const uint8_t* msg, uint64_t msg_bits, const uint8_t* ad, uint64_t ad_bits,
                         DSTU7624State* state) noexcept {
  DSTU7624State& s = *state;
  // The flag stays down until the new tag is stored, so an older tag is not taken for this one.
  s.flags &= ~kFlagTagComputed;
  s.tag_kind = kTagKindGmac;
  const uint32_t nb = s.nb;
  // h starts as the zero block and becomes H when encrypted in place below.
  uint64_t h[kMaxBlockWords] = {}, acc[kMaxBlockWords] = {};
  WipeOnExit wipe_h(h, sizeof h);
  WipeOnExit wipe_acc(acc, sizeof acc);
  encrypt_block(s, h);
  if (ad_bits > 0) DSTU7624GMACUpdate(ad, ad_bits, h, acc, nb);
  if (msg_bits > 0) DSTU7624GMACUpdate(msg, msg_bits, h, acc, nb);
  // The two bit lengths go into the low and high halves of the block: words 0 and 1 for nb = 2,
  // words 0 and 4 for nb = 8. No multiplication follows, only the final encryption.
  acc[0] ^= ad_bits;
  acc[nb / 2] ^= msg_bits;
  encrypt_block(s, acc);
  // Only 8 * nb bytes are written next, so clearing first leaves zeros after a tag from a smaller
  // block size.
  std::memset(s.tag, 0, sizeof s.tag);
  store_le64_words(s.tag, acc, nb);
  s.flags |= kFlagTagComputed;
}

}  // namespace kelm::dstu7624

namespace kelm::dstu7624 {

void gcm_encrypt(DSTU7624State& s, uint8_t* data, uint64_t data_bits, const uint8_t* ad, uint64_t ad_bits) noexcept {
  // The tag covers the ciphertext, so encryption has to come before the GMAC.
  if (data_bits > 0) ctr_crypt(s, data, data_bits);
  DSTU7624ComputeGMAC(data, data_bits, ad, ad_bits, &s);
}

int gcm_decrypt(DSTU7624State& s, uint8_t* data, uint64_t data_bits, const uint8_t* ad, uint64_t ad_bits) noexcept {
  DSTU7624ComputeGMAC(data, data_bits, ad, ad_bits, &s);
  // The tag is computed over the ciphertext and compared before any decryption; on a mismatch the
  // buffer still holds the ciphertext and the keystream position has not moved.
  if (tag_matches(s, s.expected_tag) == 0) return 0;
  ctr_crypt(s, data, data_bits);
  return 1;
}

}  // namespace kelm::dstu7624
