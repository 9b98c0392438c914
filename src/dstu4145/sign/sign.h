// DSTU 4145 signing cores of both bases. DSTU4145SignHash (include/kelmbase/dstu4145.h) checks
// the state's flags and hands over to the core of its basis.
#pragma once

#include <cstdint>

#include "dstu4145/curve/state_record.h"

namespace kelm::dstu4145 {

// Signs the state's hash with d, taking the one-time key from, in this order, the stored pair,
// the first filled presignature slot, the preset e, or a fresh draw from the generator (at most
// kMaxDraws draws). A source whose pair gives r = 0 or s = 0 is skipped and stays; a preset e
// that does so, or a zero preset e, fails the call. On success D holds (r, s) and the one-time key
// used is wiped (its x(eP) stays); returns 1, or 0 with nothing visible changed. The caller has
// checked flags 0x97; the cores check L (0x800).
uint32_t DSTU4145PBSign(DSTU4145State* state) noexcept;
uint32_t DSTU4145NBSign(DSTU4145State* state) noexcept;

}  // namespace kelm::dstu4145
