// CFB with 1-bit, 8-bit and whole-word segments. The register is never shifted: each segment
// encrypts it in place and then replaces only its last s bits by the ciphertext segment. A tail
// shorter than a segment takes the last bits of the encrypted register and feeds nothing back.
// Decryption with whole-block segments runs whole groups of blocks side by side.
#include "dstu7624/bits.h"
#include "dstu7624/cipher.h"
#include "dstu7624/modes.h"

#include "core/bytes.h"
#include "core/record.h"

namespace kelm::dstu7624 {
namespace {

// The last byte of the register in memory order: the top byte of word nb - 1.
inline uint8_t last_byte(const DSTU7624State& s) noexcept { return static_cast<uint8_t>(s.reg[s.nb - 1] >> 56); }
inline void set_last_byte(DSTU7624State& s, uint8_t v) noexcept {
  s.reg[s.nb - 1] = (s.reg[s.nb - 1] & 0x00FFFFFFFFFFFFFFull) | (static_cast<uint64_t>(v) << 56);
}

// The tail of t < s bits at bit `offset`: keystream = the last t bits of E(register).
void cfb_tail(DSTU7624State& s, uint8_t* data, uint64_t offset, uint32_t t, BlockFn encrypt) noexcept {
  encrypt(s.sboxes, s.forward, s.reg, s.enc_keys);
  uint64_t ks[kMaxBlockWords];
  WipeOnExit wipe_ks(ks, sizeof ks);
  DSTU7624TakeLastBits(s.reg, block_bits(s), ks, t);
  xor_bits(data, offset, ks, t);
  clear_tail(data, offset + t);
}

// Both directions run the block cipher forwards, since CFB only needs its output as keystream.
// kDecrypt decides nothing but which bit is fed back: the register must receive the ciphertext
// bit, which is the input when decrypting and the output when encrypting. Each bit of data costs a
// full block encryption.
template <bool kDecrypt>
void bit_segments(uint8_t* data, uint64_t length_bits, DSTU7624State& s) noexcept {
  const BlockFn encrypt = kEncryptBlockRoutines[s.routine[kEncryptBlock]];
  for (uint64_t i = 0; i < length_bits; ++i) {
    encrypt(s.sboxes, s.forward, s.reg, s.enc_keys);
    // Bit 10, for example, is in byte 1 at shift 5.
    const unsigned shift = 7 - static_cast<unsigned>(i % 8);
    const unsigned in = (data[i / 8] >> shift) & 1;
    const unsigned out = in ^ (last_byte(s) & 1);
    data[i / 8] = static_cast<uint8_t>((data[i / 8] & ~(1u << shift)) | (out << shift));
    const unsigned cipher_bit = kDecrypt ? in : out;
    // Only the last bit is replaced; the other bits of the register stay as the cipher left them
    // and enter the next encryption.
    set_last_byte(s, static_cast<uint8_t>((last_byte(s) & 0xFE) | cipher_bit));
  }
}

template <bool kDecrypt>
void byte_segments(uint8_t* data, uint64_t length_bits, DSTU7624State& s) noexcept {
  const BlockFn encrypt = kEncryptBlockRoutines[s.routine[kEncryptBlock]];
  const uint64_t whole = length_bits / 8;
  for (uint64_t i = 0; i < whole; ++i) {
    encrypt(s.sboxes, s.forward, s.reg, s.enc_keys);
    // Saved because data[i] is overwritten in place, while decryption still has to feed back the
    // ciphertext byte that came in.
    const uint8_t in = data[i];
    data[i] = static_cast<uint8_t>(in ^ last_byte(s));
    set_last_byte(s, kDecrypt ? in : data[i]);
  }
  // One to seven bits are left, starting right after the last whole byte.
  if (length_bits % 8 != 0) cfb_tail(s, data, 8 * whole, static_cast<uint32_t>(length_bits % 8), encrypt);
}

// Decryption with whole-block segments: the register before segment n is ciphertext block n - 1
// (the register itself for n = 0), all known in advance, so whole groups of blocks are encrypted
// side by side (the group routines, vector rounds where the CPU has them). Returns the segments
// done; the register then holds the last ciphertext block, as one segment at a time leaves it.
uint64_t block_segment_groups(uint8_t* data, uint64_t segments, DSTU7624State& s) noexcept {
  const uint32_t index = s.routine[kEncryptBlock], nb = s.nb;
  const BlockFn encrypt_group = group_routines_for_this_cpu().encrypt[index];
  const uint32_t group = kGroupBlocks[index], words = group * nb;
  uint64_t w[kMaxGroupWords], last[kMaxBlockWords];
  WipeOnExit wipe_w(w, sizeof w);
  uint64_t n = 0;
  for (; segments - n >= group; n += group, data += 8 * words) {
    for (uint32_t i = 0; i < nb; ++i) w[i] = s.reg[i];
    load_le64_words(w + nb, data, words - nb);
    load_le64_words(last, data + 8 * (words - nb), nb);
    encrypt_group(s.sboxes, s.forward, w, s.enc_keys);
    for (uint32_t i = 0; i < words; ++i) store_le64(data + 8 * i, load_le64(data + 8 * i) ^ w[i]);
    for (uint32_t i = 0; i < nb; ++i) s.reg[i] = last[i];
  }
  return n;
}

template <bool kDecrypt>
void word_segments(uint8_t* data, uint64_t length_bits, uint32_t segment_bits, DSTU7624State& s) noexcept {
  const BlockFn encrypt = kEncryptBlockRoutines[s.routine[kEncryptBlock]];
  const uint32_t seg_words = segment_bits / 64;
  uint64_t* feedback = s.reg + (s.nb - seg_words);  // the last s bits of the register
  const uint64_t segments = length_bits / segment_bits;
  uint8_t* p = data;
  uint64_t n = 0;
  if (kDecrypt && seg_words == s.nb) {
    n = block_segment_groups(data, segments, s);
    p += n * 8 * seg_words;
  }
  for (; n < segments; ++n) {
    encrypt(s.sboxes, s.forward, s.reg, s.enc_keys);
    for (uint32_t i = 0; i < seg_words; ++i, p += 8) {
      const uint64_t in = load_le64(p);
      const uint64_t out = in ^ feedback[i];
      store_le64(p, out);
      feedback[i] = kDecrypt ? in : out;
    }
  }
  const uint32_t t = static_cast<uint32_t>(length_bits % segment_bits);
  if (t != 0) cfb_tail(s, data, length_bits - t, t, encrypt);
}

}  // namespace

void DSTU7624EncryptCFBBitSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  bit_segments<false>(data, length_bits, *state);
}
void DSTU7624DecryptCFBBitSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  bit_segments<true>(data, length_bits, *state);
}
void DSTU7624EncryptCFBByteSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  byte_segments<false>(data, length_bits, *state);
}
void DSTU7624DecryptCFBByteSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  byte_segments<true>(data, length_bits, *state);
}
void DSTU7624EncryptCFBWordSegments(uint8_t* data, uint64_t length_bits, uint32_t segment_bits,
                                    DSTU7624State* state) noexcept {
  word_segments<false>(data, length_bits, segment_bits, *state);
}
void DSTU7624DecryptCFBWordSegments(uint8_t* data, uint64_t length_bits, uint32_t segment_bits,
                                    DSTU7624State* state) noexcept {
  word_segments<true>(data, length_bits, segment_bits, *state);
}

// Any size other than 1 and 8 goes to the word version, so the caller must have limited the rest
// to whole words within the block.
void cfb_encrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits, uint32_t segment_bits) noexcept {
  if (segment_bits == 1) DSTU7624EncryptCFBBitSegments(data, length_bits, &s);
  else if (segment_bits == 8) DSTU7624EncryptCFBByteSegments(data, length_bits, &s);
  else DSTU7624EncryptCFBWordSegments(data, length_bits, segment_bits, &s);
}
// Recovers the data only with the segment size and the starting register used for encryption,
// because both determine each keystream segment.
void cfb_decrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits, uint32_t segment_bits) noexcept {
  if (segment_bits == 1) DSTU7624DecryptCFBBitSegments(data, length_bits, &s);
  else if (segment_bits == 8) DSTU7624DecryptCFBByteSegments(data, length_bits, &s);
  else DSTU7624DecryptCFBWordSegments(data, length_bits, segment_bits, &s);
}

}  // namespace kelm::dstu7624
