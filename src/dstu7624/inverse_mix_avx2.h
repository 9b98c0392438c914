// The first step of 512-bit Kalyna decryption, X = InvMixColumns(C - DN), on 256-bit vectors:
// the BEXTR byte-walk decryption hands it to the vector unit, which its scalar rounds leave
// idle. Same output as the table form. Built where KELM_HAVE_AVX2 (core/cpu.h); run only where
// kelm::cpu::has_avx2().
#pragma once

#include <cstdint>

#include "core/cpu.h"

namespace kelm::dstu7624 {

// out[j] = InvMixColumns(word j of `blocks` - dn[j % 8]) for the 8 * Blocks words of Blocks
// 512-bit blocks; `blocks` holds them as bytes, at any alignment. Defined for Blocks = 2 where
// KELM_HAVE_AVX2.
template <unsigned Blocks>
void sub_key_inverse_mix_512_avx2(const uint64_t* blocks, const uint64_t* dn, uint64_t* out) noexcept;

}  // namespace kelm::dstu7624
