// The substitution layer and MDS matrix that DSTU 7624 (Kalyna), DSTU 8845 (Strumok) and DSTU 7564
// (Kupyna) share, folded into 64-bit lookup tables: one table per byte position of a column,
// entry x of table t being the matrix column t scaled by the substituted byte. A 64-bit column
// holds row k in bits 8k..8k+7; row r is substituted by S-box pi(r mod 4). Tables 4..7 are tables
// 0..3 rotated by 32 bits. Lookups are indexed by data bytes: not constant time.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/bytes.h"

// Four 256-byte S-boxes pi0..pi3 in that order; entry x of pi_i is s[i][x]. Callers of every
// family that accepts S-boxes pass them in this form.
struct DSTUSBoxSet {
  uint8_t s[4][256];
};
static_assert(sizeof(DSTUSBoxSet) == 1024);

// Eight tables T0..T7 of 256 64-bit entries; entry x of table t is t[t][x].
struct DSTURoundTables {
  uint64_t t[8][256];
};
static_assert(sizeof(DSTURoundTables) == 16384);
static_assert(std::is_standard_layout_v<DSTURoundTables> && std::is_trivially_copyable_v<DSTURoundTables>);

namespace kelm::dstu {

// The first rows of the MDS matrix v = 01 01 05 01 08 06 07 04 and of its inverse
// w = AD 95 76 A8 2F 49 D7 CA, each stored rotated left by one byte (byte j = v[(j + 1) mod 8]).
inline constexpr uint8_t DSTUMDSRow[8] = {0x01, 0x05, 0x01, 0x08, 0x06, 0x07, 0x04, 0x01};
inline constexpr uint8_t DSTUInverseMDSRow[8] = {0x95, 0x76, 0xA8, 0x2F, 0x49, 0xD7, 0xCA, 0xAD};

// The S-boxes of DSTU 7624:2014 and their inverses.
extern const DSTUSBoxSet DSTUDefaultSBoxes;
extern const DSTUSBoxSet DSTU7624DefaultInverseSBoxes;

// Forward tables (SubBytes then MixColumns) and inverse tables (InvSubBytes then InvMixColumns)
// built from DSTUDefaultSBoxes; constants of the library, computed at compile time.
extern const DSTURoundTables DSTUDefaultRoundTables;
extern const DSTURoundTables DSTU7624DefaultInverseRoundTables;

// The inverse matrix without any substitution (InvMixColumns alone); independent of the S-boxes,
// read in place and never copied into a state.
extern const DSTURoundTables DSTU7624InverseMDSTables;

// Multiplication in GF(2^8) reduced by x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint8_t gf256_mul(uint8_t a, uint8_t b) noexcept {
  uint8_t p = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & 1) p ^= a;
    const bool carry = (a & 0x80) != 0;
    a = static_cast<uint8_t>(a << 1);
    if (carry) a ^= 0x1D;
    b >>= 1;
  }
  return p;
}

// The table entry whose byte k is x * row[(t - 1 - k) mod 8] (t = 0..3, row a stored MDS row).
constexpr uint64_t DSTUMakeRoundTableEntry(uint8_t x, const uint8_t row[8], unsigned t) noexcept {
  uint64_t e = 0;
  for (unsigned k = 0; k < 8; ++k)
    e |= static_cast<uint64_t>(gf256_mul(x, row[(t + 15 - k) % 8])) << (8 * k);
  return e;
}

// All eight tables for substitution `sub` and stored MDS row `row`: entry x of table t < 4 is
// DSTUMakeRoundTableEntry(sub[t][x], row, t), table t + 4 is table t rotated by 32 bits. Used at
// compile time for the default tables and at run time for a caller's S-boxes.
constexpr void DSTUFillRoundTables(const DSTUSBoxSet& sub, const uint8_t row[8], DSTURoundTables& out) noexcept {
  for (unsigned t = 0; t < 4; ++t)
    for (unsigned x = 0; x < 256; ++x) {
      const uint64_t e = DSTUMakeRoundTableEntry(sub.s[t][x], row, t);
      out.t[t][x] = e;
      out.t[t + 4][x] = rotl64(e, 32);
    }
}

// Fills all eight forward tables from `sboxes` with DSTUMDSRow.
void DSTUBuildRoundTables(const DSTUSBoxSet& sboxes, DSTURoundTables* tables) noexcept;

// Fills the inverse S-boxes, the forward tables and the inverse tables from `sboxes`. S-boxes
// that are not permutations are accepted: a value occurring several times takes the entry of its
// largest x, and entries of values that do not occur keep what they held.
void DSTU7624BuildRoundTables(const DSTUSBoxSet& sboxes, DSTUSBoxSet* inverse_sboxes,
                              DSTURoundTables* forward, DSTURoundTables* inverse) noexcept;

}  // namespace kelm::dstu
