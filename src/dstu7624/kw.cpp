// The DSTU 7624 key wrap: data padded (when not whole blocks) with its bit length and a 1 bit,
// followed by a zero check block, then 6 (n - 1) encryptions over its n half-blocks.
#include "core/ct.h"
#include "core/record.h"
#include "dstu7624/auth.h"
#include "dstu7624/bits.h"
#include "dstu7624/cipher.h"

namespace kelm::dstu7624 {
namespace {

// Padding blocks after the whole blocks for a tail of g > 0 bits: the tail, the B/2-bit length
// half-block and one 1 bit must fit.
uint32_t padding_blocks(uint32_t g, uint32_t bits) noexcept { return g + bits / 2 < bits ? 1 : 2; }

// A = half-block 0, ring R1..R(n-1): W = E(A || Rj), Rj := first half, A := second half ^ step.
void wrap_steps(const DSTU7624State& s, uint8_t* data, uint64_t n) noexcept {
  const uint32_t nb = s.nb, half = nb / 2, half_bytes = 4 * nb;
  uint64_t a[kMaxBlockWords / 2], w[kMaxBlockWords];
  WipeOnExit wipe_a(a, sizeof a);
  WipeOnExit wipe_w(w, sizeof w);
  load_le64_words(a, data, half);
  const uint64_t steps = 6 * (n - 1);
  uint64_t j = 1;
  for (uint64_t step = 1; step <= steps; ++step) {
    uint8_t* r = data + j * half_bytes;
    for (uint32_t i = 0; i < half; ++i) w[i] = a[i];
    load_le64_words(w + half, r, half);
    encrypt_block(s, w);
    store_le64_words(r, w, half);
    for (uint32_t i = 0; i < half; ++i) a[i] = w[half + i];
    a[0] ^= step;
    j = j == n - 1 ? 1 : j + 1;
  }
  store_le64_words(data, a, half);
}

// The inverse of wrap_steps.
void unwrap_steps(const DSTU7624State& s, uint8_t* data, uint64_t n) noexcept {
  const uint32_t nb = s.nb, half = nb / 2, half_bytes = 4 * nb;
  uint64_t a[kMaxBlockWords / 2], w[kMaxBlockWords];
  WipeOnExit wipe_a(a, sizeof a);
  WipeOnExit wipe_w(w, sizeof w);
  load_le64_words(a, data, half);
  uint64_t j = n - 1;
  for (uint64_t step = 6 * (n - 1); step >= 1; --step) {
    uint8_t* r = data + j * half_bytes;
    load_le64_words(w, r, half);
    for (uint32_t i = 0; i < half; ++i) w[half + i] = a[i];
    w[half] ^= step;
    decrypt_block(s, w);
    for (uint32_t i = 0; i < half; ++i) a[i] = w[i];
    store_le64_words(r, w + half, half);
    j = j == 1 ? n - 1 : j - 1;
  }
  store_le64_words(data, a, half);
}

// Writes the m-bit string src (m a multiple of 8) into dst from bit `at`; dst's bits from `at`
// on are zero before.
void append_bits(uint8_t* dst, uint32_t at, const uint8_t* src, uint32_t m) noexcept {
  const uint32_t r = at % 8;
  uint8_t* p = dst + at / 8;
  for (uint32_t i = 0; i < m / 8; ++i) {
    p[i] |= static_cast<uint8_t>(src[i] >> r);
    if (r != 0) p[i + 1] |= static_cast<uint8_t>(src[i] << (8 - r));
  }
}

// dst = the n bits (a multiple of 8) of src starting at bit `at`.
void take_bits(uint8_t* dst, const uint8_t* src, uint32_t at, uint32_t n) noexcept {
  const uint32_t r = at % 8;
  const uint8_t* p = src + at / 8;
  for (uint32_t i = 0; i < n / 8; ++i)
    dst[i] = static_cast<uint8_t>(r == 0 ? p[i] : (p[i] << r) | (p[i + 1] >> (8 - r)));
}

}  // namespace

uint64_t kw_wrapped_bits(uint64_t length_bits, uint32_t nb) noexcept {
  const uint32_t bits = 64 * nb;
  const uint32_t g = static_cast<uint32_t>(length_bits % bits);
  if (g == 0) return length_bits + bits;
  return (length_bits - g) + uint64_t{padding_blocks(g, bits) + 1} * bits;
}

void kw_wrap(const DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept {
  const uint32_t nb = s.nb, bits = block_bits(s), bytes = 8 * nb;
  const uint32_t g = static_cast<uint32_t>(length_bits % bits);
  uint64_t data_bits = length_bits;
  if (g > 0) {
    const uint32_t c = padding_blocks(g, bits);
    uint8_t* tail = data + (length_bits - g) / 8;
    uint8_t pad[2 * kMaxBlockBytes] = {}, len_half[kMaxBlockBytes / 2] = {};
    uint64_t words[2 * kMaxBlockWords];
    WipeOnExit wipe_pad(pad, sizeof pad);
    WipeOnExit wipe_words(words, sizeof words);
    std::memcpy(pad, tail, (g + 7) / 8);
    clear_tail(pad, g);
    store_le64(len_half, length_bits);
    append_bits(pad, g, len_half, bits / 2);
    load_le64_words(words, pad, c * nb);
    DSTU7624PadBits(words, g + bits / 2, c * nb);  // the c blocks as one unit
    store_le64_words(tail, words, c * nb);
    data_bits = (length_bits - g) + uint64_t{c} * bits;
  }
  std::memset(data + data_bits / 8, 0, bytes);
  wrap_steps(s, data, (data_bits + bits) / (bits / 2));
}

int kw_unwrap(const DSTU7624State& s, uint8_t* data, uint64_t length_bits, bool unpad,
              uint64_t* result_bits) noexcept {
  const uint32_t nb = s.nb, bits = block_bits(s), bytes = 8 * nb;
  const uint64_t n = length_bits / (bits / 2);
  unwrap_steps(s, data, n);
  const uint64_t data_bits = length_bits - bits;
  static constexpr uint8_t kZero[kMaxBlockBytes] = {};
  if (ct::equal(data + data_bits / 8, kZero, bytes) == 0) {
    wrap_steps(s, data, n);  // leave the wrapped input, not unauthenticated data
    return 0;
  }
  *result_bits = data_bits;
  if (!unpad) return 1;
  const uint32_t window_bits = data_bits < 2ull * bits ? bits : 2 * bits;
  const uint64_t before = data_bits - window_bits;
  uint8_t window[2 * kMaxBlockBytes];
  uint64_t words[2 * kMaxBlockWords], len_words[kMaxBlockWords / 2];
  uint8_t len_half[kMaxBlockBytes / 2];
  WipeOnExit wipe_window(window, sizeof window);
  WipeOnExit wipe_words(words, sizeof words);
  WipeOnExit wipe_len(len_half, sizeof len_half);
  WipeOnExit wipe_len_words(len_words, sizeof len_words);
  load_le64_words(words, data + before / 8, window_bits / 64);
  uint64_t pos = 0;
  if (DSTU7624UnpadBits(words, window_bits, &pos, nb, bits) == 0) return 0;
  const uint64_t p = window_bits - bits + pos;  // the padding bit's position in the window
  if (p < bits / 2) return 0;
  store_le64_words(window, words, window_bits / 64);
  take_bits(len_half, window, static_cast<uint32_t>(p - bits / 2), bits / 2);
  load_le64_words(len_words, len_half, nb / 2);
  for (uint32_t i = 1; i < nb / 2; ++i)
    if (len_words[i] != 0) return 0;
  const uint64_t length = before + (p - bits / 2);
  if (len_words[0] != length) return 0;
  *result_bits = length;
  clear_tail(data, length);
  return 1;
}

}  // namespace kelm::dstu7624
