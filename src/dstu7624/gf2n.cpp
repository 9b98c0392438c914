// Portable GF(2^n) arithmetic (bit-serial, constant time) and the one-time choice of the product.
#include "dstu7624/gf2n.h"

#include "core/bytes.h"
#include "dstu7624/state.h"
#include "core/cpu.h"
#include "platform/platform.h"

namespace kelm::dstu7624 {

// Multiplies in GF(2^n) on little-endian words and picks the product and absorb routines once per
// process. DSTU7624GFMul adds up shifted copies of b, stepping them with DSTU7624GFMulX, and
// gf_absorb_portable folds data blocks into an accumulator through that product.
void DSTU7624GFMulX(uint64_t* words, uint32_t nb) noexcept {
  const uint64_t carry = words[nb - 1] >> 63;
  // Runs from the top word down so that words[i - 1] still has its unshifted top bit.
  for (uint32_t i = nb - 1; i > 0; --i) words[i] = (words[i] << 1) | (words[i - 1] >> 63);
  words[0] = (words[0] << 1) ^ (gf_reduction_constant(nb) & (0 - carry));
}

void DSTU7624GFMul(const uint64_t* a, const uint64_t* b, uint32_t nb, uint64_t* result) noexcept {
  // Working on copies lets result overlap an operand, as in gf_absorb_portable, where acc is both.
  uint64_t x[kMaxBlockWords], v[kMaxBlockWords], z[kMaxBlockWords] = {};
  for (uint32_t i = 0; i < nb; ++i) {
    x[i] = a[i];
    v[i] = b[i];
  }
  for (uint32_t i = 0; i < nb; ++i) {
    for (unsigned j = 0; j < 64; ++j) {
      // All ones or zero, so no branch depends on the operand. For x = 5, z collects v at steps 0
      // and 2.
      const uint64_t mask = 0 - ((x[i] >> j) & 1);
      for (uint32_t k = 0; k < nb; ++k) z[k] ^= v[k] & mask;
      DSTU7624GFMulX(v, nb);
    }
  }
  for (uint32_t i = 0; i < nb; ++i) result[i] = z[i];
  platform::wipe(x, sizeof x);
  platform::wipe(v, sizeof v);
  platform::wipe(z, sizeof z);
}

void gf_absorb_portable(uint64_t* acc, const uint64_t* h, const uint8_t* data, uint64_t num_blocks,
                        uint32_t nb) noexcept {
  for (uint64_t b = 0; b < num_blocks; ++b, data += 8 * nb) {
    for (uint32_t i = 0; i < nb; ++i) acc[i] ^= load_le64(data + 8 * i);
    DSTU7624GFMul(acc, h, nb, acc);
  }
}

GfAbsorb gf_absorb_for_this_cpu() noexcept {
  static const GfAbsorb chosen =
#if KELM_HAVE_CLMUL
      cpu::has_clmul() ? &gf_absorb_clmul :
#endif
      &gf_absorb_portable;
  return chosen;
}

GfMul gf_mul_for_this_cpu() noexcept {
  static const GfMul chosen =
#if KELM_HAVE_CLMUL
      cpu::has_clmul() ? &gf_mul_clmul :
#endif
      &DSTU7624GFMul;
  return chosen;
}

const char* gf_mul_provider() noexcept {
  return gf_mul_for_this_cpu() == &DSTU7624GFMul ? "portable" : "clmul";
}

}  // namespace kelm::dstu7624
