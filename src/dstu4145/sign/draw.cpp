// Draws from the attached generator into 20-word elements.
#include "dstu4145/sign/draw.h"

#include <cstring>

#include "dstu4145/field/field_element.h"
#include "kelmbase/dstu4145_prng.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {

// Turns generator output into 20-word numbers. A scalar is drawn with one bit less than n, so it
// is below n without any modular reduction, and the wipe removes a one-time key together with the
// columns derived from it.
void DSTU4145DrawBits(DSTU4145PseudoRNGState* generator, uint32_t bits, uint32_t* out) noexcept {
  std::memset(out, 0, kElementWords * sizeof(uint32_t));
  if (bits == 0) return;
  // 608 bits fill 19 words, so the top word of an element stays zero.
  if (bits > 32 * (kElementWords - 1)) bits = 32 * (kElementWords - 1);
  DSTU4145PseudoRNGGenerateSequenceInBits(reinterpret_cast<uint8_t*>(out), bits, generator);
}

uint32_t DSTU4145DrawNonZeroScalar(const DSTU4145State* state, uint32_t* out) noexcept {
  // With n_bits 0, each draw is zero and the call ends in failure.
  const uint32_t bits = state->n_bits == 0 ? 0 : state->n_bits - 1;
  for (uint32_t attempt = 0; attempt < kMaxDraws; ++attempt) {
    DSTU4145DrawBits(state->generator, bits, out);
    if (DSTU4145IsZero(out, kElementWords) == 0) return 1;
  }
  return 0;
}

void DSTU4145WipeOneTimeKey(DSTU4145State* state) noexcept {
  platform::wipe(state->e, sizeof state->e);
  platform::wipe(state->comb_e, sizeof state->comb_e);
  state->flags &= ~kFlagOneTimeKey;
}

}  // namespace kelm::dstu4145
