// Kalyna encryption and decryption with 512-bit vectors (AVX-512 byte permutes for the S-boxes, GF(2^8) affine
// products for the matrix), the same output as the table rounds of cipher.cpp. Built where
// KELM_HAVE_AVX512_VBMI_GFNI (core/cpu.h); run only where kelm::cpu::has_avx512_vbmi_gfni().
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "dstu_tables/round_tables.h"

namespace kelm::dstu7624 {

// V * 8 words (8 / NB blocks of NB words per vector) encrypted in place with R rounds under K0..KR,
// substituting through `sboxes`. Defined for the five pairs with V = 4 (the groups of cipher.h)
// where KELM_HAVE_AVX512_VBMI_GFNI.
template <unsigned NB, unsigned R, unsigned V>
void encrypt_words_avx512(const DSTUSBoxSet& sboxes, uint64_t* words, const uint64_t* rk) noexcept;
// The same words decrypted in place under the decryption keys D0..DR (cipher.h), substituting
// through the inverse S-boxes.
template <unsigned NB, unsigned R, unsigned V>
void decrypt_words_avx512(const DSTUSBoxSet& inverse_sboxes, uint64_t* words, const uint64_t* dk) noexcept;

}  // namespace kelm::dstu7624
