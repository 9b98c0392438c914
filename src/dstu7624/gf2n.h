// GF(2^n) for n = 128, 256, 512, the field of GMAC, GCM and the XTS tweak. An element is a block
// of nb = n / 64 little-endian 64-bit words forming one n-bit integer: bit i is the coefficient
// of x^i, so bit 0 of the first byte is the constant term. Reduction polynomials
// x^128 + x^7 + x^2 + x + 1, x^256 + x^10 + x^5 + x^2 + 1, x^512 + x^8 + x^5 + x^2 + 1, whose low
// terms are the constants 0x87, 0x425, 0x125 folded into word 0.
#pragma once

#include <cstdint>

namespace kelm::dstu7624 {

// The low terms of the reduction polynomial for nb = 2, 4, 8 words.
inline uint64_t gf_reduction_constant(uint32_t nb) noexcept {
  return nb == 2 ? 0x87 : nb == 4 ? 0x425 : 0x125;
}

// words = words * x in place.
void DSTU7624GFMulX(uint64_t* words, uint32_t nb) noexcept;

// result = a * b, bit-serial shift-and-add over all n bits of a (constant time: masks, no
// branches on the data). result may alias a or b.
void DSTU7624GFMul(const uint64_t* a, const uint64_t* b, uint32_t nb, uint64_t* result) noexcept;

// The same product by carry-less multiplication; only where KELM_HAVE_CLMUL and the CPU has
// PCLMULQDQ. Same results as DSTU7624GFMul for every input.
void gf_mul_clmul(const uint64_t* a, const uint64_t* b, uint32_t nb, uint64_t* result) noexcept;

// acc = (..((acc ^ d_0) * h ^ d_1) * h .. ^ d_(k-1)) * h over k = num_blocks whole blocks of
// data (each nb little-endian words): the GMAC absorption step. The portable form multiplies
// with DSTU7624GFMul; the carry-less one (same results) handles 128-bit blocks four at a time
// with H^4..H, one reduction per four blocks.
void gf_absorb_portable(uint64_t* acc, const uint64_t* h, const uint8_t* data, uint64_t num_blocks,
                        uint32_t nb) noexcept;
void gf_absorb_clmul(uint64_t* acc, const uint64_t* h, const uint8_t* data, uint64_t num_blocks,
                     uint32_t nb) noexcept;

using GfMul = decltype(&DSTU7624GFMul);
using GfAbsorb = decltype(&gf_absorb_portable);
// Carry-less when built in and the processor has it, else the bit-serial form; chosen once.
GfMul gf_mul_for_this_cpu() noexcept;
GfAbsorb gf_absorb_for_this_cpu() noexcept;
// "clmul" or "portable": the product in use, for benchmarks and reports.
const char* gf_mul_provider() noexcept;

}  // namespace kelm::dstu7624
