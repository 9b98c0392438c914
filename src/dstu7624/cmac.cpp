// CMAC (a CBC chain whose last block is masked by E(0), or by E(1) after 1-bit padding) and the
// tag rules shared by every check.
#include "core/ct.h"
#include "core/record.h"
#include "dstu7624/auth.h"
#include "dstu7624/bits.h"
#include "dstu7624/cipher.h"

namespace kelm::dstu7624 {

// Computes a CMAC into the state and checks stored tags against expected ones. DSTU7624ComputeCMAC
// needs the block routine and round keys in place, since the chain and the mask both go through
// encrypt_block. It clears kFlagTagComputed on entry and sets it again only once s.tag holds the
// full block. Shortening to tag_bits happens later, in tag_matches, on a wiped local copy.
bool tag_length_ok(const DSTU7624State& s, uint32_t kind) noexcept {
  const uint32_t t = s.tag_bits;
  if (!tag_length_fits(t, block_bits(s))) return false;
  if (kind == kTagKindCmac) return cmac_tag_bits_ok(t);
  return t != 0;
}

int tag_matches(const DSTU7624State& s, const uint8_t* expected) noexcept {
  uint8_t computed[kMaxBlockBytes];
  WipeOnExit wipe_computed(computed, sizeof computed);
  const uint32_t n = (s.tag_bits + 7) / 8;
  std::memcpy(computed, s.tag, n);
  // With tag_bits = 12, n is 2 and only the computed tag loses its 4 unused bits, so expected must
  // have them zero to match.
  clear_tail(computed, s.tag_bits);
  return ct::equal(computed, expected, n);
}

void DSTU7624ComputeCMAC(const uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  DSTU7624State& s = *state;
  s.flags &= ~kFlagTagComputed;
  s.tag_kind = kTagKindCmac;
  const uint32_t nb = s.nb, bits = block_bits(s), bytes = 8 * nb;
  uint64_t acc[kMaxBlockWords] = {}, last[kMaxBlockWords], mask[kMaxBlockWords] = {};
  WipeOnExit wipe_acc(acc, sizeof acc);
  WipeOnExit wipe_last(last, sizeof last);
  WipeOnExit wipe_mask(mask, sizeof mask);
  // Rounds up: 300 bits in 128-bit blocks give 3. The loop chains the first two and leaves data at
  // the last, with r = 44.
  const uint64_t blocks = (length_bits + bits - 1) / bits;
  for (uint64_t b = 0; b + 1 < blocks; ++b, data += bytes) {
    for (uint32_t i = 0; i < nb; ++i) acc[i] ^= load_le64(data + 8 * i);
    encrypt_block(s, acc);
  }
  const uint32_t r = static_cast<uint32_t>(length_bits % bits);
  if (r == 0) {
    load_le64_words(last, data, nb);
  } else {
    mask[0] = 1;
    load_partial(last, data, r, nb);
    DSTU7624PadBits(last, r, nb);
  }
  encrypt_block(s, mask);
  for (uint32_t i = 0; i < nb; ++i) acc[i] ^= last[i] ^ mask[i];
  encrypt_block(s, acc);
  std::memset(s.tag, 0, sizeof s.tag);
  store_le64_words(s.tag, acc, nb);
  s.flags |= kFlagTagComputed;
}

}  // namespace kelm::dstu7624
