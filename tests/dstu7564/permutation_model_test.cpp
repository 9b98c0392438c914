// DSTU 7564 compression and output transformation against a byte-level model of the two
// permutations (substitution, row shifts, matrix product in GF(2^8), round constants) on random
// S-boxes, random chaining values and random blocks, for 8 and 16 columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "common/hex.h"
#include "dstu7564/compress.h"
#include "util.h"

namespace {

// s[row][column], c columns.
struct ModelState {
  // Either 8 or 16; with 8, the upper columns of s stay zero.
  unsigned c;
  uint8_t s[8][16];
};

// First row of a circulant matrix. ModelRound reads row i as this one rotated right by i, so row 1
// is 04 01 01 05 01 08 06 07.
constexpr uint8_t kMatrixRow[8] = {0x01, 0x01, 0x05, 0x01, 0x08, 0x06, 0x07, 0x04};

// One round: constants first, then substitution together with the row shift, then the matrix
// product. The flag q selects how the constants go in, by addition or by XOR.
void ModelRound(ModelState& x, const DSTUSBoxSet& sb, bool q, unsigned v) {
  const unsigned c = x.c;
  for (unsigned j = 0; j < c; ++j) {
    if (q) {
      uint64_t w = 0;
      for (unsigned r = 0; r < 8; ++r) w |= static_cast<uint64_t>(x.s[r][j]) << (8 * r);
      // The column is one 64-bit number with row 0 lowest, so the addition carries from row to row
      // and wraps at 2^64. The constant's top byte is zero and the XOR fills it in: c = 8, j = 0,
      // v = 1 gives 0x71F0F0F0F0F0F0F3.
      w += 0x00F0F0F0F0F0F0F3ULL ^ (static_cast<uint64_t>((((c - 1 - j) << 4) ^ v) & 0xFF) << 56);
      for (unsigned r = 0; r < 8; ++r) x.s[r][j] = static_cast<uint8_t>(w >> (8 * r));
    } else {
      // Here just row 0 changes: column 3 in round 2 is XORed with 0x32.
      x.s[0][j] ^= static_cast<uint8_t>((j << 4) ^ v);
    }
  }
  // The shift writes to a copy; in place it would overwrite entries still to be read.
  ModelState y = x;
  for (unsigned r = 0; r < 8; ++r) {
    // Row r moves right by r columns, except that row 7 moves by 11 when there are 16.
    const unsigned shift = r == 7 && c == 16 ? 11 : r;
    for (unsigned j = 0; j < c; ++j) y.s[r][(j + shift) % c] = sb.s[r % 4][x.s[r][j]];
  }
  for (unsigned j = 0; j < c; ++j)
    for (unsigned i = 0; i < 8; ++i) {
      uint8_t acc = 0;
      for (unsigned k = 0; k < 8; ++k) acc ^= kelm::dstu::gf256_mul(kMatrixRow[(k + 8 - i) % 8], y.s[k][j]);
      x.s[i][j] = acc;
    }
}

ModelState ModelPermute(const uint8_t* in, unsigned c, const DSTUSBoxSet& sb, bool q) {
  ModelState x{c, {}};
  // Bytes fill the state column by column: byte 10 lands in row 2, column 1.
  for (unsigned i = 0; i < 8 * c; ++i) x.s[i % 8][i / 8] = in[i];
  for (unsigned v = 0; v < (c == 8 ? 10u : 14u); ++v) ModelRound(x, sb, q, v);
  return x;
}

// h (8c bytes) := P(h ^ m) ^ Q(m) ^ h, or P(h) ^ h without a block.
void ModelCompress(uint8_t* h, const uint8_t* m, unsigned c, const DSTUSBoxSet& sb) {
  uint8_t hm[128] = {};
  // The XOR goes to a separate buffer because the old h is needed again at the end.
  for (unsigned i = 0; i < 8 * c; ++i) hm[i] = m ? h[i] ^ m[i] : h[i];
  const ModelState p = ModelPermute(hm, c, sb, false);
  ModelState q{};
  if (m) q = ModelPermute(m, c, sb, true);
  for (unsigned i = 0; i < 8 * c; ++i) h[i] ^= p.s[i % 8][i / 8] ^ (m ? q.s[i % 8][i / 8] : 0);
}

// The state words as bytes, row k of column j at 8j + k.
std::vector<uint8_t> BytesOf(const uint64_t* h, unsigned c) {
  std::vector<uint8_t> out(8 * c);
  for (unsigned i = 0; i < 8 * c; ++i) out[i] = static_cast<uint8_t>(h[i / 8] >> (8 * (i % 8)));
  return out;
}

DSTUSBoxSet RandomSBoxes(std::mt19937& rng) {
  DSTUSBoxSet s;
  for (auto& box : s.s) {
    for (unsigned x = 0; x < 256; ++x) box[x] = static_cast<uint8_t>(x);
    // Shuffling the identity keeps each box a permutation of the 256 byte values.
    std::shuffle(std::begin(box), std::end(box), rng);
  }
  return s;
}

TEST(Dstu7564Permutations, MatchAByteModelOnRandomSBoxes) {
  std::mt19937 rng(7564);
  for (int trial = 0; trial < 6; ++trial) {
    const DSTUSBoxSet sb = trial == 0 ? kelm::dstu::DSTUDefaultSBoxes : RandomSBoxes(rng);
    DSTURoundTables tables;
    kelm::dstu::DSTUBuildRoundTables(sb, &tables);
    for (unsigned wide = 0; wide < 2; ++wide) {
      const unsigned c = wide ? 16 : 8;
      const auto block = test::RandomBytes(8 * c, 100 + trial);
      const auto chain = test::RandomBytes(8 * c, 200 + trial);
      uint64_t h[16] = {};
      for (unsigned i = 0; i < 8 * c; ++i) h[i / 8] |= static_cast<uint64_t>(chain[i]) << (8 * (i % 8));
      uint8_t model[128];
      std::memcpy(model, chain.data(), 8 * c);
      kelm::dstu7564::kCompress[wide](tables, block.data(), h);
      ModelCompress(model, block.data(), c, sb);
      EXPECT_EQ(std::vector<uint8_t>(model, model + 8 * c), BytesOf(h, c)) << "compress, columns " << c << ", trial " << trial;
      // Continues from the h that compression left, as the model does, so a mismatch above carries
      // over into this check.
      kelm::dstu7564::kOutputTransform[wide](tables, h);
      ModelCompress(model, nullptr, c, sb);
      EXPECT_EQ(std::vector<uint8_t>(model, model + 8 * c), BytesOf(h, c)) << "output, columns " << c << ", trial " << trial;
    }
  }
}

}  // namespace
