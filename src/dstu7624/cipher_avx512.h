// Kalyna encryption with 512-bit vectors (AVX-512 byte permutes for the S-boxes, GF(2^8) affine
// products for the matrix), the same output as the table rounds of cipher.cpp. Built where the
// compiler targets x86-64 (KELM_HAVE_DSTU7624_AVX512); run only where the CPU has it. Not built for
// Windows: GCC there does not realign the stack for 64-byte vector spills.
#pragma once

#include <cstdint>

#include "dstu7624/round_tables.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define KELM_HAVE_DSTU7624_AVX512 1
#define KELM_TARGET_DSTU7624_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,gfni")))
#else
#define KELM_HAVE_DSTU7624_AVX512 0
#define KELM_TARGET_DSTU7624_AVX512
#endif

namespace kelm::dstu7624 {

// True when the CPU and OS run AVX-512 F, BW, VBMI and GFNI (false where not built); read once.
bool has_avx512_kalyna() noexcept;

// V * 8 words (8 / NB blocks of NB words per vector) encrypted in place with R rounds under K0..KR,
// substituting through `sboxes`. Defined for the five pairs with V = 4 (the
// groups of cipher.h).
template <unsigned NB, unsigned R, unsigned V>
void encrypt_words_avx512(const DSTUSBoxSet& sboxes, uint64_t* words, const uint64_t* rk) noexcept;

}  // namespace kelm::dstu7624
