// Modular exponentiation on 64-bit limbs, for the Miller-Rabin trials: the same results as
// DSTU4145BigPowMod, which stays the reference (a test compares the two), about four times faster
// since a 64-bit product does the work of four 32-bit ones. Not constant time.
#pragma once

#include <cstdint>

namespace kelm::dstu4145 {

// Limbs of the largest modulus: kBigMaxExportWords (19) words.
inline constexpr uint32_t kMont64MaxLimbs = 10;

// A modulus prepared once for many exponentiations.
struct Mont64Modulus {
  uint64_t n[kMont64MaxLimbs];   // the modulus, least significant limb first
  uint64_t r1[kMont64MaxLimbs];  // R mod n, R = 2^(64 limbs): the Montgomery form of 1
  uint64_t r2[kMont64MaxLimbs];  // R^2 mod n
  uint64_t n0inv;                // -n^-1 mod 2^64
  uint32_t limbs;
  uint32_t words;                // n's 32-bit word count
};

// Whether this build has the 64-bit path (it needs a 128-bit product type).
bool mont64_available();

// Prepares `m` for the normalised odd n > 1 of at most 19 words; false (m unusable) otherwise.
bool mont64_prepare(Mont64Modulus* m, const uint32_t* n);

// out = x^e mod n for x < n (x need not be normalised) and a normalised e; out gets n's word count
// (leading zero words kept), like DSTU4145BigPowMod. out may be x.
void mont64_pow(const Mont64Modulus& m, const uint32_t* x, const uint32_t* e, uint32_t* out);

}  // namespace kelm::dstu4145
