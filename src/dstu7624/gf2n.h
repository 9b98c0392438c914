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

using GfMul = decltype(&DSTU7624GFMul);
// Carry-less when built in and the processor has it, else the bit-serial form; chosen once.
GfMul gf_mul_for_this_cpu() noexcept;
// "clmul" or "portable": the product in use, for benchmarks and reports.
const char* gf_mul_provider() noexcept;

}  // namespace kelm::dstu7624
