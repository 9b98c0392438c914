// Bit strings of DSTU 7624: padding with a 1 bit, its removal, taking the last bits of a block,
// and exclusive-or of keystream at any bit offset. Bits are numbered from the most significant
// bit of each byte; words are little-endian 64-bit, so word j holds bytes 8j..8j+7.
#pragma once

#include <cstdint>

namespace kelm::dstu7624 {

// Within the nb-word block that holds bit p of `words`: keeps the bits before p, sets bit p and
// clears every later bit of that block. Nothing when p is a multiple of the block bits.
void DSTU7624PadBits(uint64_t* words, uint64_t p, uint32_t nb) noexcept;

// In the last unit (nb words, `unit_bits` bits) of the `length`-bit string in `words` (length a
// multiple of unit_bits): finds the last 1 bit, clears it and writes its position within the unit
// to *result. Returns 0, changing nothing, when the unit is all zero; else 1.
int DSTU7624UnpadBits(uint64_t* words, uint64_t length, uint64_t* result, uint32_t nb,
                      uint32_t unit_bits) noexcept;

// dst = the `count`-word little-endian number src shifted right by s bits (0..63). dst may equal src.
void DSTU7624ShiftMultiwordRight(const uint64_t* src, uint32_t count, uint64_t* dst, unsigned s) noexcept;

// Copies bits m-n .. m-1 of the m-bit string src (m a multiple of 64, at most 512; n <= m) to the
// start of dst, left-aligned. Bits of dst past n are undefined.
void DSTU7624TakeLastBits(const uint64_t* src, uint32_t m, uint64_t* dst, uint32_t n) noexcept;

// Exclusive-ors the first n bits of the left-aligned bit string ks (words) into data starting at
// bit `offset`. Bits of data outside [offset, offset + n) are unchanged; no byte past
// (offset + n + 7) / 8 is touched.
void xor_bits(uint8_t* data, uint64_t offset, const uint64_t* ks, uint32_t n) noexcept;

// Clears the bits of the last byte of an L-bit string past L (nothing when L is a multiple of 8).
inline void clear_tail(uint8_t* data, uint64_t length_bits) noexcept {
  const unsigned r = static_cast<unsigned>(length_bits % 8);
  if (r != 0) data[length_bits / 8] &= static_cast<uint8_t>(0xFF00u >> r);
}

// Byte i of a word string in memory order.
inline uint8_t byte_of(const uint64_t* w, uint64_t i) noexcept {
  return static_cast<uint8_t>(w[i / 8] >> (8 * (i % 8)));
}
inline void set_byte(uint64_t* w, uint64_t i, uint8_t v) noexcept {
  const unsigned sh = static_cast<unsigned>(8 * (i % 8));
  w[i / 8] = (w[i / 8] & ~(0xFFull << sh)) | (static_cast<uint64_t>(v) << sh);
}

}  // namespace kelm::dstu7624
