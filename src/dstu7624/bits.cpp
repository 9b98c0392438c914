// Bit-string helpers of the DSTU 7624 modes; see bits.h for the bit and word order.
#include "dstu7624/bits.h"

#include "core/bytes.h"
#include "dstu7624/state.h"

namespace kelm::dstu7624 {

// With nb = 2 and p = 131, q is 3 and the block starts at words[2]: its first byte keeps its top
// three bits (mask 0xE0) and gains 0x10.
void DSTU7624PadBits(uint64_t* words, uint64_t p, uint32_t nb) noexcept {
  const uint64_t block_bits = 64ull * nb;
  const uint64_t q = p % block_bits;
  if (q == 0) return;
  uint64_t* block = words + (p / block_bits) * nb;
  const unsigned w = static_cast<unsigned>(q / 64);
  const unsigned k = static_cast<unsigned>((q / 8) % 8);  // byte of word w holding bit q
  const unsigned r = static_cast<unsigned>(q % 8);
  // Masks the k bytes of word w before the partial one; k = 0 is split off because a shift by 64
  // is undefined.
  const uint64_t below = k == 0 ? 0 : (~0ull >> (64 - 8 * k));
  uint64_t partial = (block[w] >> (8 * k)) & (0xFF00u >> r) & 0xFF;
  partial |= 0x80u >> r;
  block[w] = (block[w] & below) | (partial << (8 * k));
  for (unsigned i = w + 1; i < nb; ++i) block[i] = 0;
}

int DSTU7624UnpadBits(uint64_t* words, uint64_t length, uint64_t* result, uint32_t nb,
                      uint32_t unit_bits) noexcept {
  if (unit_bits == 0 || length < unit_bits) return 0;
  uint64_t* unit = words + (length / unit_bits - 1) * nb;
  // Later bytes sit in higher words, so the search runs downwards.
  for (unsigned m = nb; m-- > 0;) {
    if (unit[m] == 0) continue;
    // The highest nonzero byte of the word is the last in memory order. With 0xB0 in byte 2 of
    // word 1, b is 4 and the position 8 * 10 + 3 = 83.
    const unsigned k = static_cast<unsigned>((63 - __builtin_clzll(unit[m])) / 8);
    const unsigned byte = static_cast<unsigned>(unit[m] >> (8 * k)) & 0xFF;
    const unsigned b = static_cast<unsigned>(__builtin_ctz(byte));  // last 1 bit in reading order
    unit[m] &= ~(1ull << (8 * k + b));
    *result = 8ull * (8 * m + k) + (7 - b);
    return 1;
  }
  return 0;
}

void DSTU7624ShiftMultiwordRight(const uint64_t* src, uint32_t count, uint64_t* dst, unsigned s) noexcept {
  // Ascending order reads src[i + 1] before dst[i + 1] is written, which is what lets dst equal
  // src.
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t v = src[i] >> s;
    if (s != 0 && i + 1 < count) v |= src[i + 1] << (64 - s);
    dst[i] = v;
  }
}

void DSTU7624TakeLastBits(const uint64_t* src, uint32_t m, uint64_t* dst, uint32_t n) noexcept {
  // The word shift can only move whole bytes, as bits count from each byte's top; the loop then
  // moves the remaining r bits. For m = 128, n = 13: start = 115, word 1 shifts by 48, r = 3.
  const uint32_t start = m - n;
  const uint32_t first_word = start / 64;
  const uint32_t count = m / 64 - first_word;
  uint64_t tmp[kMaxBlockWords];
  DSTU7624ShiftMultiwordRight(src + first_word, count, tmp, 8 * ((start % 64) / 8));
  const unsigned r = start % 8;
  const uint32_t nbytes = (n + 7) / 8;
  const uint32_t avail = 8 * count - (start % 64) / 8;  // bytes of tmp that came from src
  for (uint32_t i = 0; i < nbytes; ++i) {
    unsigned v = byte_of(tmp, i);
    if (r != 0) {
      v = (v << r) & 0xFF;
      // Without the bound, the last byte could take bits from a word of tmp that was never
      // written.
      if (i + 1 < avail) v |= byte_of(tmp, i + 1) >> (8 - r);
    }
    set_byte(dst, i, static_cast<uint8_t>(v));
  }
}

void xor_bits(uint8_t* data, uint64_t offset, const uint64_t* ks, uint32_t n) noexcept {
  uint8_t* p = data + offset / 8;
  const unsigned r = static_cast<unsigned>(offset % 8);
  const uint32_t whole = n / 8;
  const unsigned rem = n % 8;
  if (r == 0) {
    uint32_t i = 0;
    for (; i + 8 <= whole; i += 8) store_le64(p + i, load_le64(p + i) ^ ks[i / 8]);
    for (; i < whole; ++i) p[i] ^= byte_of(ks, i);
    if (rem != 0) p[whole] ^= byte_of(ks, whole) & static_cast<uint8_t>(0xFF00u >> rem);
    return;
  }
  for (uint32_t i = 0; i < whole + (rem != 0); ++i) {
    const unsigned bits = i < whole ? 8 : rem;
    const unsigned v = byte_of(ks, i) & (0xFF00u >> bits) & 0xFF;
    p[i] ^= static_cast<uint8_t>(v >> r);
    // Offset 6 with n = 3 puts two bits in p[0] and one in p[1]; at offset 5 they end within p[0],
    // and p[1] must stay untouched.
    if (r + bits > 8) p[i + 1] ^= static_cast<uint8_t>(v << (8 - r));
  }
}

}  // namespace kelm::dstu7624
