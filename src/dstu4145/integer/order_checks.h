// The Miller-Rabin test behind DSTU4145IsPrime, with its source of random bases as a parameter
// so tests can make the source fail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelm::dstu4145 {

// Fills out[0..n) with random bytes; false when it cannot.
using RandomSource = bool (*)(void* out, size_t n);

// 50 Miller-Rabin trials on a normalised n of at most kBigMaxExportWords words, bases drawn from
// random (4 bytes per word of n, redrawn while the base is 0 or 1). False for 0, 1, an even n
// above 2, a composite found by a trial, and whenever random fails; true for 2 and 3.
bool miller_rabin(const uint32_t* n, RandomSource random);

}  // namespace kelm::dstu4145
