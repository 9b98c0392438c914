// The shared DSTU round tables: the compile-time defaults against the builders, the structural
// facts of the tables, and the MDS matrix against its inverse.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "dstu_tables/round_tables.h"

namespace {

using namespace kelm::dstu;

// Checks the lookup tables by rebuilding them from the default S-boxes, by comparing known
// entries, and by algebra on the matrix and its inverse. A column is one uint64_t whose byte k
// sits at bits 8k, and table t is indexed by byte t, so XORing eight lookups substitutes and mixes
// a whole column. The later tests rely on that layout, reading single bytes back through Byte. The
// last test feeds the builders S-boxes other than the defaults, including one that has no inverse.
uint8_t Byte(uint64_t w, unsigned k) { return static_cast<uint8_t>(w >> (8 * k)); }

TEST(DstuRoundTables, BuildersReproduceTheDefaults) {
  auto forward = std::make_unique<DSTURoundTables>();
  DSTUBuildRoundTables(DSTUDefaultSBoxes, forward.get());
  EXPECT_EQ(0, std::memcmp(forward.get(), &DSTUDefaultRoundTables, sizeof(DSTURoundTables)));

  auto fwd = std::make_unique<DSTURoundTables>();
  auto inv = std::make_unique<DSTURoundTables>();
  DSTUSBoxSet inv_sboxes{};
  DSTU7624BuildRoundTables(DSTUDefaultSBoxes, &inv_sboxes, fwd.get(), inv.get());
  EXPECT_EQ(0, std::memcmp(fwd.get(), &DSTUDefaultRoundTables, sizeof(DSTURoundTables)));
  EXPECT_EQ(0, std::memcmp(inv.get(), &DSTU7624DefaultInverseRoundTables, sizeof(DSTURoundTables)));
  EXPECT_EQ(0, std::memcmp(&inv_sboxes, &DSTU7624DefaultInverseSBoxes, sizeof(DSTUSBoxSet)));
}

TEST(DstuRoundTables, SBoxesArePermutationsWithTheStandardsLeadingBytes) {
  const uint8_t leading[4][4] = {{0xA8, 0x43, 0x5F, 0x06},
                                 {0xCE, 0xBB, 0xEB, 0x92},
                                 {0x93, 0xD9, 0x9A, 0xB5},
                                 {0x68, 0x8D, 0xCA, 0x4D}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(0, std::memcmp(DSTUDefaultSBoxes.s[i], leading[i], 4)) << i;
    // Getting every x back from S(x) means no two inputs share an output, which proves the S-box
    // is a permutation.
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(x, DSTU7624DefaultInverseSBoxes.s[i][DSTUDefaultSBoxes.s[i][x]]) << i << " " << x;
  }
}

TEST(DstuRoundTables, KnownEntries) {
  // S-box 0 maps 0 to 0xA8, so this entry is 0xA8 times matrix column 0, which is 01 04 07 06 08
  // 01 05 01 from row 0 down. The coefficient 1 leaves 0xA8 at bytes 0, 5 and 7.
  const uint8_t t0[8] = {0xA8, 0x9A, 0x7F, 0xD7, 0x29, 0xA8, 0x32, 0xA8};
  const uint8_t t4[8] = {0x29, 0xA8, 0x32, 0xA8, 0xA8, 0x9A, 0x7F, 0xD7};
  const uint8_t im0_1[8] = {0xAD, 0xCA, 0xD7, 0x49, 0x2F, 0xA8, 0x76, 0x95};
  for (unsigned k = 0; k < 8; ++k) {
    EXPECT_EQ(t0[k], Byte(DSTUDefaultRoundTables.t[0][0], k));
    EXPECT_EQ(t4[k], Byte(DSTUDefaultRoundTables.t[4][0], k));
    EXPECT_EQ(im0_1[k], Byte(DSTU7624InverseMDSTables.t[0][1], k));
  }
  // The matrix is circulant and the S-boxes repeat every four bytes, so table t + 4 is table t
  // with its column moved by four rows, a 32-bit rotation.
  for (unsigned t = 0; t < 4; ++t)
    for (unsigned x = 0; x < 256; ++x) {
      ASSERT_EQ(kelm::rotl64(DSTUDefaultRoundTables.t[t][x], 32), DSTUDefaultRoundTables.t[t + 4][x]);
      ASSERT_EQ(kelm::rotl64(DSTU7624InverseMDSTables.t[t][x], 32),
                DSTU7624InverseMDSTables.t[t + 4][x]);
    }
}

TEST(DstuRoundTables, MatrixTimesInverseIsIdentity) {
  const uint8_t v[8] = {0x01, 0x01, 0x05, 0x01, 0x08, 0x06, 0x07, 0x04};
  const uint8_t w[8] = {0xAD, 0x95, 0x76, 0xA8, 0x2F, 0x49, 0xD7, 0xCA};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      uint8_t sum = 0;
      // Entry (r, k) of a circulant matrix is its first row at k - r. The + 8 keeps the index
      // non-negative: r = 1, k = 0 gives v[7] = 0x04. Addition in the field is XOR.
      for (int k = 0; k < 8; ++k) sum ^= gf256_mul(v[(k - r + 8) % 8], w[(c - k + 8) % 8]);
      EXPECT_EQ(r == c ? 1 : 0, sum) << r << "," << c;
    }
}

TEST(DstuRoundTables, ForwardThenInverseTablesRestoreAColumn) {
  // Sub+Mix by the forward tables, then InvSub+InvMix by the inverse ones: the inverse tables are
  // indexed by the mixed bytes, so apply InvMix first (IM tables) and then the inverse S-boxes.
  uint64_t column = 0x0123456789ABCDEFull;
  uint64_t mixed = 0;
  for (unsigned t = 0; t < 8; ++t) mixed ^= DSTUDefaultRoundTables.t[t][Byte(column, t)];
  uint64_t unmixed = 0;
  for (unsigned t = 0; t < 8; ++t) unmixed ^= DSTU7624InverseMDSTables.t[t][Byte(mixed, t)];
  uint64_t back = 0;
  for (unsigned t = 0; t < 8; ++t)
    back |= static_cast<uint64_t>(DSTU7624DefaultInverseSBoxes.s[t % 4][Byte(unmixed, t)]) << (8 * t);
  EXPECT_EQ(column, back);
  // And the inverse round tables undo a plain MixColumns after a substitution: InvMix(InvSub(x)).
  uint64_t sub = 0;
  for (unsigned t = 0; t < 8; ++t)
    sub |= static_cast<uint64_t>(DSTUDefaultSBoxes.s[t % 4][Byte(column, t)]) << (8 * t);
  uint64_t via_inverse = 0;
  // The inverse S-box inside these tables cancels the substitution held in sub, leaving only the
  // inverse mix of the original column.
  for (unsigned t = 0; t < 8; ++t) via_inverse ^= DSTU7624DefaultInverseRoundTables.t[t][Byte(sub, t)];
  uint64_t expect = 0;
  for (unsigned t = 0; t < 8; ++t) expect ^= DSTU7624InverseMDSTables.t[t][Byte(column, t)];
  EXPECT_EQ(expect, via_inverse);
}

TEST(DstuRoundTables, IdentitySBoxesAndNonPermutations) {
  DSTUSBoxSet id{};
  for (int t = 0; t < 4; ++t)
    for (int x = 0; x < 256; ++x) id.s[t][x] = static_cast<uint8_t>(x);
  auto tables = std::make_unique<DSTURoundTables>();
  DSTUBuildRoundTables(id, tables.get());
  // The diagonal coefficient is 1, so with an identity S-box byte 0 of the entry is x itself.
  for (unsigned x = 0; x < 256; ++x) ASSERT_EQ(x, Byte(tables->t[0][x], 0));

  // A constant S-box: every forward entry written, inverse entries of absent values untouched,
  // the repeated value takes the largest x.
  DSTUSBoxSet constant{};
  std::memset(&constant, 7, sizeof constant);
  auto fwd = std::make_unique<DSTURoundTables>();
  auto inv = std::make_unique<DSTURoundTables>();
  // The 0xEE fill makes entries the builder skips distinguishable from entries it writes as zero.
  std::memset(inv.get(), 0xEE, sizeof(DSTURoundTables));
  DSTUSBoxSet inv_s;
  std::memset(&inv_s, 0xEE, sizeof inv_s);
  DSTU7624BuildRoundTables(constant, &inv_s, fwd.get(), inv.get());
  // All 256 inputs map to 7, so each x in turn claims inverse slot 7 and 255 is what remains.
  EXPECT_EQ(255, inv_s.s[0][7]);
  EXPECT_EQ(0xEE, inv_s.s[0][8]);
  EXPECT_EQ(0xEEEEEEEEEEEEEEEEull, inv->t[0][8]);
  EXPECT_EQ(DSTUMakeRoundTableEntry(255, DSTUInverseMDSRow, 0), inv->t[0][7]);
  EXPECT_EQ(DSTUMakeRoundTableEntry(7, DSTUMDSRow, 2), fwd->t[2][100]);
}

}  // namespace
