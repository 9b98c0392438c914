// ECB, CTR, OFB and CBC: whole words are combined 64 bits at a time, only a partial last word byte
// by byte. The block routine is the one the state chose when its key size was set.
#include "dstu7624/modes.h"

#include <bit>
#include <cstdint>

#include "core/bytes.h"
#include "core/record.h"
#include "dstu7624/bits.h"
#include "dstu7624/cipher.h"

namespace kelm::dstu7624 {
namespace {

// True when the cipher's words can be read from data where it lies: a little-endian host and an
// 8-byte-aligned buffer. ECB and CBC decryption then run their whole groups on the caller's
// buffer; copying each group in and out took up to a tenth of ECB's time.
bool words_in_place(const uint8_t* data) noexcept {
  return std::endian::native == std::endian::little && reinterpret_cast<uintptr_t>(data) % alignof(uint64_t) == 0;
}

}  // namespace

// The three loops share b and data, so each continues where the one before stopped: groups in
// place, groups through w when the buffer cannot be read as words, then fewer than group single
// blocks.
void ecb_encrypt(const DSTU7624State& s, uint8_t* data, uint32_t num_blocks) noexcept {
  const uint32_t index = s.routine[kEncryptBlock];
  // One index selects the single-block routine, the group routine and the group size, so all three
  // must come from the same slot.
  const BlockFn encrypt = kEncryptBlockRoutines[index], encrypt_group = group_routines_for_this_cpu().encrypt[index];
  const uint32_t nb = s.nb, group = kGroupBlocks[index], group_words = group * nb;
  uint64_t w[kMaxGroupWords];
  uint32_t b = 0;
  if (words_in_place(data)) {
    for (; b + group <= num_blocks; b += group, data += 8 * group_words)
      encrypt_group(s.sboxes, s.forward, reinterpret_cast<uint64_t*>(data), s.enc_keys);
  }
  for (; b + group <= num_blocks; b += group, data += 8 * group_words) {
    load_le64_words(w, data, group_words);
    encrypt_group(s.sboxes, s.forward, w, s.enc_keys);
    store_le64_words(data, w, group_words);
  }
  for (; b < num_blocks; ++b, data += 8 * nb) {
    load_le64_words(w, data, nb);
    encrypt(s.sboxes, s.forward, w, s.enc_keys);
    store_le64_words(data, w, nb);
  }
  // w may still hold plaintext from the copied blocks.
  platform::wipe(w, sizeof w);
}

void ecb_decrypt(const DSTU7624State& s, uint8_t* data, uint32_t num_blocks) noexcept {
  // Decryption has its own routine slot, and it uses the inverse tables and dec_keys; otherwise
  // the loops run as in ecb_encrypt.
  const uint32_t index = s.routine[kDecryptBlock];
  const BlockFn decrypt = kDecryptBlockRoutines[index], decrypt_group = group_routines_for_this_cpu().decrypt[index];
  const uint32_t nb = s.nb, group = kGroupBlocks[index], group_words = group * nb;
  uint64_t w[kMaxGroupWords];
  uint32_t b = 0;
  if (words_in_place(data)) {
    for (; b + group <= num_blocks; b += group, data += 8 * group_words)
      decrypt_group(s.inverse_sboxes, s.inverse, reinterpret_cast<uint64_t*>(data), s.dec_keys);
  }
  for (; b + group <= num_blocks; b += group, data += 8 * group_words) {
    load_le64_words(w, data, group_words);
    decrypt_group(s.inverse_sboxes, s.inverse, w, s.dec_keys);
    store_le64_words(data, w, group_words);
  }
  for (; b < num_blocks; ++b, data += 8 * nb) {
    load_le64_words(w, data, nb);
    decrypt(s.inverse_sboxes, s.inverse, w, s.dec_keys);
    store_le64_words(data, w, nb);
  }
  platform::wipe(w, sizeof w);
}

void add_to_counter(DSTU7624State& s, uint64_t n) noexcept {
  for (uint32_t i = 0; i < s.nb / 2 && n != 0; ++i) {
    s.reg[i] += n;
    // An unsigned sum smaller than the addend has wrapped, so the carry is 1. Adding 1 to a word
    // of all ones gives 0, and 0 < 1 carries into the next word; without a carry n becomes 0 and
    // the loop ends.
    n = s.reg[i] < n ? 1 : 0;
  }
}

// With 128-bit blocks, a first call of 200 bits uses one whole block and 72 bits of the next,
// leaving stream_pos = 56. A following call of 100 bits takes those 56, then 44 bits of a new
// block, leaving 84.
void ctr_crypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept {
  if (length_bits == 0) return;
  const BlockFn encrypt = kEncryptBlockRoutines[s.routine[kEncryptBlock]];
  const uint32_t nb = s.nb, bits = block_bits(s);
  uint64_t ks[kMaxBlockWords];
  WipeOnExit wipe_ks(ks, sizeof ks);
  uint64_t done = 0;
  if (s.stream_pos == 0) {  // counter := E(IV)
    encrypt(s.sboxes, s.forward, s.reg, s.enc_keys);
    s.stream_pos = bits;
  }
  if (s.stream_pos < bits) {  // leftover of the saved keystream block first
    DSTU7624TakeLastBits(s.keystream, bits, ks, s.stream_pos);
    const uint32_t c = length_bits < s.stream_pos ? static_cast<uint32_t>(length_bits) : s.stream_pos;
    xor_bits(data, 0, ks, c);
    s.stream_pos -= c;
    // Zero would make the next call encrypt the register again as if it were a fresh IV, so a
    // used-up block is recorded as bits instead.
    if (s.stream_pos == 0) s.stream_pos = bits;
    done = c;
  }
  // The group path addresses data by whole bytes. If the leftover ended mid-byte, for example
  // after 3 bits, the rest goes through the single-block loop, where xor_bits takes a bit offset.
  if (done % 8 == 0) {
    const uint32_t index = s.routine[kEncryptBlock];
    const BlockFn encrypt_group = group_routines_for_this_cpu().encrypt[index];
    const uint32_t group = kGroupBlocks[index], group_words = group * nb;
    uint64_t w[kMaxGroupWords];
    WipeOnExit wipe_w(w, sizeof w);
    for (; length_bits - done >= 64 * group_words; done += 64 * group_words) {
      for (uint32_t k = 0; k < group; ++k) {
        // The counter is advanced before use, so the first keystream block is the encryption of
        // E(IV) + 1, not of E(IV) itself.
        add_to_counter(s, 1);
        for (uint32_t i = 0; i < nb; ++i) w[k * nb + i] = s.reg[i];
      }
      // w holds successive counter values and becomes group blocks of keystream in one call.
      encrypt_group(s.sboxes, s.forward, w, s.enc_keys);
      uint8_t* p = data + done / 8;
      for (uint32_t i = 0; i < group_words; ++i) store_le64(p + 8 * i, load_le64(p + 8 * i) ^ w[i]);
    }
  }
  for (; length_bits - done >= bits; done += bits) {
    add_to_counter(s, 1);
    for (uint32_t i = 0; i < nb; ++i) ks[i] = s.reg[i];
    encrypt(s.sboxes, s.forward, ks, s.enc_keys);
    xor_bits(data, done, ks, bits);
  }
  // When the call ended inside the leftover, done equals length_bits, so t is 0 and the saved
  // keystream and stream_pos stay as they are.
  const uint32_t t = static_cast<uint32_t>(length_bits - done);
  if (t > 0) {
    add_to_counter(s, 1);
    for (uint32_t i = 0; i < nb; ++i) ks[i] = s.reg[i];
    encrypt(s.sboxes, s.forward, ks, s.enc_keys);
    xor_bits(data, done, ks, t);
    // The whole block is kept, though only its last bits - t bits are still unused; the next call
    // takes them from the end.
    for (uint32_t i = 0; i < nb; ++i) s.keystream[i] = ks[i];
    s.stream_pos = bits - t;
  }
  clear_tail(data, length_bits);
}

// The register is both the feedback and the current keystream block, so no separate copy is saved.
// Each block needs the one before it, which rules out the group routines used by CTR.
void ofb_crypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept {
  if (length_bits == 0) return;
  const BlockFn encrypt = kEncryptBlockRoutines[s.routine[kEncryptBlock]];
  const uint32_t bits = block_bits(s);
  uint64_t done = 0;
  if (s.stream_pos > 0) {  // unused bits at the end of the register first
    uint64_t ks[kMaxBlockWords];
    WipeOnExit wipe_ks(ks, sizeof ks);
    DSTU7624TakeLastBits(s.reg, bits, ks, s.stream_pos);
    const uint32_t c = length_bits < s.stream_pos ? static_cast<uint32_t>(length_bits) : s.stream_pos;
    xor_bits(data, 0, ks, c);
    // Unlike in CTR, reaching 0 is the right resting value here: it means the next bits need a new
    // encryption of the register.
    s.stream_pos -= c;
    done = c;
  }
  for (; length_bits - done >= bits; done += bits) {
    encrypt(s.sboxes, s.forward, s.reg, s.enc_keys);
    xor_bits(data, done, s.reg, bits);
  }
  const uint32_t t = static_cast<uint32_t>(length_bits - done);
  if (t > 0) {
    // Reached only once the old leftover is used up, so overwriting the register loses no unused
    // keystream.
    encrypt(s.sboxes, s.forward, s.reg, s.enc_keys);
    xor_bits(data, done, s.reg, t);
    s.stream_pos = bits - t;
  }
  clear_tail(data, length_bits);
}

void cbc_encrypt(const DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept {
  const BlockFn encrypt = kEncryptBlockRoutines[s.routine[kEncryptBlock]];
  const uint32_t nb = s.nb, bits = block_bits(s);
  uint64_t chain[kMaxBlockWords], w[kMaxBlockWords];
  WipeOnExit wipe_w(w, sizeof w);
  WipeOnExit wipe_chain(chain, sizeof chain);
  // The chain starts from the register, which is not written back, so each call begins again from
  // the same IV.
  for (uint32_t i = 0; i < nb; ++i) chain[i] = s.reg[i];
  // Rounded up: 300 bits with 128-bit blocks give blocks = 3 and t = 44, and the third block is
  // padded from bit 44. A length that is already a multiple has t = 0 and gets no padding.
  const uint64_t blocks = (length_bits + bits - 1) / bits;
  const uint32_t t = static_cast<uint32_t>(length_bits % bits);
  for (uint64_t b = 0; b < blocks; ++b, data += 8 * nb) {
    load_le64_words(w, data, nb);
    if (b + 1 == blocks && t != 0) DSTU7624PadBits(w, t, nb);
    for (uint32_t i = 0; i < nb; ++i) w[i] ^= chain[i];
    encrypt(s.sboxes, s.forward, w, s.enc_keys);
    for (uint32_t i = 0; i < nb; ++i) chain[i] = w[i];
    store_le64_words(data, w, nb);
  }
}

// Each block is decrypted and XORed with the ciphertext block before it. Decrypting in place
// destroys that ciphertext, so it is copied to saved first.
int cbc_decrypt(const DSTU7624State& s, uint8_t* data, uint64_t length_bits, bool unpad,
                uint64_t* result_bits) noexcept {
  const uint32_t index = s.routine[kDecryptBlock];
  const BlockFn decrypt = kDecryptBlockRoutines[index], decrypt_group = group_routines_for_this_cpu().decrypt[index];
  const uint32_t nb = s.nb, bits = block_bits(s);
  const uint64_t blocks = length_bits / bits;
  uint64_t chain[kMaxBlockWords], w[kMaxGroupWords], saved[kMaxGroupWords];
  WipeOnExit wipe_w(w, sizeof w);
  WipeOnExit wipe_chain(chain, sizeof chain);
  WipeOnExit wipe_saved(saved, sizeof saved);
  for (uint32_t i = 0; i < nb; ++i) chain[i] = s.reg[i];
  uint8_t* p = data;
  uint64_t b = 0;
  if (words_in_place(data)) {  // whole groups decrypted where they lie, the ciphertext kept aside
    const uint32_t words = kGroupBlocks[index] * nb;
    for (; blocks - b >= kGroupBlocks[index]; b += kGroupBlocks[index], p += 8 * words) {
      load_le64_words(saved, p, words);
      decrypt_group(s.inverse_sboxes, s.inverse, reinterpret_cast<uint64_t*>(p), s.dec_keys);
      // The first block of the group takes the chain from before the group; word i of a later
      // block takes ciphertext word i - nb. With nb = 2, words 0 and 1 use chain, and word 2 uses
      // saved[0].
      for (uint32_t i = 0; i < words; ++i) store_le64(p + 8 * i, load_le64(p + 8 * i) ^ (i < nb ? chain[i] : saved[i - nb]));
      // The last ciphertext block of this group chains into the next group or single block.
      for (uint32_t i = 0; i < nb; ++i) chain[i] = saved[words - nb + i];
    }
  }
  // Handles what the in-place loop left, or everything when the buffer cannot be read as words.
  while (b < blocks) {
    // Whole groups while they fit, then single blocks; each ciphertext chains the next block.
    const bool whole_group = blocks - b >= kGroupBlocks[index];
    const uint32_t n = whole_group ? kGroupBlocks[index] : 1, words = n * nb;
    load_le64_words(w, p, words);
    for (uint32_t i = 0; i < words; ++i) saved[i] = w[i];
    (whole_group ? decrypt_group : decrypt)(s.inverse_sboxes, s.inverse, w, s.dec_keys);
    for (uint32_t i = 0; i < words; ++i) w[i] ^= i < nb ? chain[i] : saved[i - nb];
    for (uint32_t i = 0; i < nb; ++i) chain[i] = saved[words - nb + i];
    store_le64_words(p, w, words);
    b += n;
    p += 8 * words;
  }
  *result_bits = length_bits;
  if (!unpad) return 1;
  // Needs at least one block, since blocks - 1 would wrap at zero.
  uint8_t* last = data + (blocks - 1) * 8 * nb;
  load_le64_words(w, last, nb);
  uint64_t pad_pos = 0;
  // Only the last block is searched for the padding bit. For 384 bits in 128-bit blocks with the
  // bit found at position 44, the result is 384 - 128 + 44 = 300 bits. On failure the buffer
  // already holds the decrypted data and the result length stays at length_bits.
  if (DSTU7624UnpadBits(w, bits, &pad_pos, nb, bits) == 0) return 0;
  store_le64_words(last, w, nb);
  *result_bits = length_bits - bits + pad_pos;
  return 1;
}

}  // namespace kelm::dstu7624
