// The DSTU 7624 confidentiality modes on a state whose flags the caller has checked (ECB: tables,
// block size, routines and key; the others also the IV). Lengths are bits unless named otherwise.
//
// Keystream position (stream_pos), B = block bits. CTR: 0 = the counter is not yet derived from
// the IV; 1..B-1 = that many bits at the end of the saved keystream block are unused; B = started,
// nothing left over. OFB: 0 = nothing left over; 1..B-1 = unused bits at the end of the register.
// A CTR or OFB call may end mid-byte; a later call then continues the keystream bit by bit, its
// data starting at bit 0 of its own buffer.
#pragma once

#include <cstdint>

#include "dstu7624/state.h"

namespace kelm::dstu7624 {

// Lengths of one call are limited to fewer than 2^31 bytes; longer calls are refused whole.
inline constexpr uint64_t kMaxCallBytes = 1ull << 31;
inline bool length_ok(uint64_t bits) noexcept { return bits / 8 + (bits % 8 != 0) < kMaxCallBytes; }

// The argument checks every exported mode call makes before anything else: a non-null state with
// the flags `need` (kNeedKey: everything a block needs), and a buffer present unless its length is 0.
inline constexpr uint32_t kNeedKey = kFlagTables | kFlagBlockSize | kFlagRoutines | kFlagKey;
inline bool usable(const DSTU7624State* state, uint32_t need) noexcept {
  return state != nullptr && has_flags(*state, need);
}
inline bool buffer_ok(const void* p, uint64_t length) noexcept { return p != nullptr || length == 0; }

// ECB over num_blocks whole blocks in place.
void ecb_encrypt(const DSTU7624State& s, uint8_t* data, uint32_t num_blocks) noexcept;
void ecb_decrypt(const DSTU7624State& s, uint8_t* data, uint32_t num_blocks) noexcept;

// CTR and OFB (each its own inverse), continuing the stream in the state.
void ctr_crypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept;
void ofb_crypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept;

// CFB with segment_bits in {1, 8, 64, 128, 256, 512} and at most B (checked by the caller).
void cfb_encrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits, uint32_t segment_bits) noexcept;
void cfb_decrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits, uint32_t segment_bits) noexcept;
// The three segment kinds (word segments: 64..512 bits).
void DSTU7624EncryptCFBBitSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept;
void DSTU7624DecryptCFBBitSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept;
void DSTU7624EncryptCFBByteSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept;
void DSTU7624DecryptCFBByteSegments(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept;
void DSTU7624EncryptCFBWordSegments(uint8_t* data, uint64_t length_bits, uint32_t segment_bits,
                                    DSTU7624State* state) noexcept;
void DSTU7624DecryptCFBWordSegments(uint8_t* data, uint64_t length_bits, uint32_t segment_bits,
                                    DSTU7624State* state) noexcept;

// CBC encryption of length_bits > 0 into a buffer of exactly ceil(length / B) whole blocks
// (checked by the caller): the last partial block is padded with a 1 bit and zeros.
void cbc_encrypt(const DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept;
// CBC decryption of length_bits, a positive multiple of B (checked by the caller). Writes the
// result length; with unpad, strips the last 1 bit and what follows it, returning 0 (result
// length = length_bits) when the last block is all zero.
int cbc_decrypt(const DSTU7624State& s, uint8_t* data, uint64_t length_bits, bool unpad,
                uint64_t* result_bits) noexcept;

// Adds n to the counter: the low nb/2 words of the register as one little-endian number, the
// carry out of the top counter word dropped.
void add_to_counter(DSTU7624State& s, uint64_t n) noexcept;

}  // namespace kelm::dstu7624
