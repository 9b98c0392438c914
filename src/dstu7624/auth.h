// The DSTU 7624 authentication modes (CMAC, GMAC, GCM, CCM), XTS and the key wrap KW, on a state
// whose flags and lengths the caller (auth_exports.cpp) has checked. Lengths are bits unless named
// otherwise; blocks are nb little-endian 64-bit words; bits are numbered from the most significant
// bit of each byte. Not constant time (the block cipher indexes tables); the tag comparisons and
// the field product are.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/bytes.h"
#include "dstu7624/gf2n.h"
#include "dstu7624/state.h"
#include "platform/platform.h"

namespace kelm::dstu7624 {

// The tag length rule of the checks: CMAC and CCM tags are 64, 128, 256, 384 or 512 bits and at
// most the block; GMAC and GCM tags are 1 .. block bits.
bool tag_length_ok(const DSTU7624State& s, uint32_t kind) noexcept;

// 1 when the first ceil(t/8) bytes of the computed tag, bits past t cleared, equal `expected`
// (t = the state's tag length); compared in constant time over all those bytes.
int tag_matches(const DSTU7624State& s, const uint8_t* expected) noexcept;

// CMAC of length_bits > 0: clears the tag flag, tag kind 1, stores the tag and sets the flag.
void DSTU7624ComputeCMAC(const uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept;

// acc = GHASH-style absorption of the bit string: acc ^= block, acc *= h per block; a partial
// last block is padded with a 1 bit and zeros first. The carry-less product spills words of H and
// of the products to its frame: the exports wipe the stack behind it (WipeStackOnExit).
void DSTU7624GMACUpdate(const uint8_t* data, uint64_t length_bits, const uint64_t* h, uint64_t* acc,
                        uint32_t nb) noexcept;
// GMAC tag of associated data ad and message msg (either may be empty): E(acc ^ lengths) with
// H = E(0); the IV plays no part. Clears the tag flag, tag kind 0, stores the tag, sets the flag.
void DSTU7624ComputeGMAC(const uint8_t* msg, uint64_t msg_bits, const uint8_t* ad, uint64_t ad_bits,
                         DSTU7624State* state) noexcept;

// CCM tag (CBC-MAC over B0, the length-prefixed associated data and the 0x80-padded message) of
// msg_len message bytes and ad_len associated bytes with an L-byte length field, 1 <= L <= 15,
// L < block bytes. Clears the tag flag, tag kind 1, stores the tag, sets the flag.
void DSTU7624ComputeCCMMAC(const uint8_t* msg, uint32_t msg_len, const uint8_t* ad, uint32_t ad_len,
                           uint32_t length_field, DSTU7624State* state) noexcept;

// GCM on checked arguments: CTR over the data (when not empty), then the GMAC of ciphertext and
// associated data. Decryption computes and checks the tag first and decrypts only on a match
// (returns 1), else returns 0 with the data untouched.
void gcm_encrypt(DSTU7624State& s, uint8_t* data, uint64_t data_bits, const uint8_t* ad, uint64_t ad_bits) noexcept;
int gcm_decrypt(DSTU7624State& s, uint8_t* data, uint64_t data_bits, const uint8_t* ad, uint64_t ad_bits) noexcept;

// CCM on checked arguments (tag length valid, buffer of data_len + t/8 bytes): the tag of the
// plaintext goes after it and both are CTR-encrypted from the register.
void ccm_encrypt(DSTU7624State& s, uint8_t* data, uint32_t data_len, const uint8_t* ad, uint32_t ad_len,
                 uint32_t length_field) noexcept;
// Decrypts data_len bytes (message and tag, data_len >= t/8) and checks the tag. On a mismatch
// returns 0 and puts the buffer back as given; the state is the same either way (register back
// at its value before the call, keystream position as the CTR pass left it).
int ccm_decrypt(DSTU7624State& s, uint8_t* data, uint32_t data_len, const uint8_t* ad, uint32_t ad_len,
                uint32_t length_field) noexcept;

// XTS of length_bits >= B with ciphertext stealing; the register ends at the last tweak used.
void xts_encrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept;
void xts_decrypt(DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept;

// KW padded size: data of length_bits > 0, padded (when not whole blocks) and followed by the
// check block.
uint64_t kw_wrapped_bits(uint64_t length_bits, uint32_t nb) noexcept;
// Wraps length_bits > 0 of data into kw_wrapped_bits(length_bits) bits of the buffer.
void kw_wrap(const DSTU7624State& s, uint8_t* data, uint64_t length_bits) noexcept;
// Unwraps length_bits (whole blocks, at least two). Returns 0 with the wrapped input back in the
// buffer when the check block is not zero; otherwise writes the result length and returns 1, or
// with unpad 0 when the padding is not valid (result length = length_bits - B).
int kw_unwrap(const DSTU7624State& s, uint8_t* data, uint64_t length_bits, bool unpad,
              uint64_t* result_bits) noexcept;

// Block helpers.
// Loads the first `bits` (< B) bits of p into a zeroed nb-word block, bits past them cleared.
inline void load_partial(uint64_t* w, const uint8_t* p, uint64_t bits, uint32_t nb) noexcept {
  uint8_t tmp[kMaxBlockBytes] = {};
  const uint32_t n = static_cast<uint32_t>((bits + 7) / 8);
  std::memcpy(tmp, p, n);
  if (bits % 8 != 0) tmp[n - 1] &= static_cast<uint8_t>(0xFF00u >> (bits % 8));
  load_le64_words(w, tmp, nb);
  platform::wipe(tmp, sizeof tmp);
}

}  // namespace kelm::dstu7624
