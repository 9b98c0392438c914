// The order in which comb and joint entries are made as sums of two earlier ones, and the
// recoding of a scalar into comb columns.
#include <array>
#include <cstring>

#include "dstu4145/curve/tables.h"
#include "dstu4145/curve/tables_fast.h"

namespace kelm::dstu4145 {

namespace {

using Rows = std::array<std::array<uint32_t, 3>, kCombIndexPairRows>;

// (c, a, b) for every c in 5..255 that is not a power of two, a the highest power of two below
// c, b = c - a, then the stop row (257, 256, 1).
constexpr Rows MakeIndexPairs() {
  Rows rows{};
  uint32_t k = 0;
  for (uint32_t c = 5; c < 256; ++c) {
    if ((c & (c - 1)) == 0) continue;
    uint32_t a = 1;
    while (2 * a < c) a *= 2;
    rows[k++] = {c, a, c - a};
  }
  rows[k++] = {257, 256, 1};
  return k == kCombIndexPairRows ? rows : Rows{};
}

constexpr Rows kIndexPairs = MakeIndexPairs();

constexpr bool WellFormed(const Rows& rows) {
  for (uint32_t i = 0; i + 1 < kCombIndexPairRows; ++i) {
    const auto& r = rows[i];
    if (r[0] != r[1] + r[2] || r[1] >= r[0] || 2 * r[1] < r[0] || (r[1] & (r[1] - 1)) != 0)
      return false;
    if (rows[i + 1][0] <= r[0]) return false;
  }
  return rows[0][0] == 5 && rows[0][1] == 4 && rows[0][2] == 1 &&
         rows[kCombIndexPairRows - 2][0] == 255 && rows[kCombIndexPairRows - 2][1] == 128 &&
         rows[kCombIndexPairRows - 1][0] == 257 && rows[kCombIndexPairRows - 1][1] == 256 &&
         rows[kCombIndexPairRows - 1][2] == 1;
}
static_assert(WellFormed(kIndexPairs), "247 rows, c = a + b, a the top power of two below c");

struct IndexPairTable {
  uint32_t rows[kCombIndexPairRows][3];
};

constexpr IndexPairTable AsTable(const Rows& rows) {
  IndexPairTable t{};
  for (uint32_t i = 0; i < kCombIndexPairRows; ++i)
    for (uint32_t j = 0; j < 3; ++j) t.rows[i][j] = rows[i][j];
  return t;
}

constexpr IndexPairTable kIndexPairTable = AsTable(kIndexPairs);

}  // namespace

const uint32_t (&DSTU4145CombIndexPairs)[kCombIndexPairRows][3] = kIndexPairTable.rows;

uint32_t DSTU4145CombRecode(DSTU4145State* state, uint32_t which) noexcept {
  const uint32_t t = comb::Width(*state);
  uint32_t* cols = which != 0 ? state->comb_d : state->comb_e;
  comb::ColumnsOf(which != 0 ? state->d : state->e, t, cols);
  std::memset(cols + t, 0, (kCombColumns - t) * sizeof(uint32_t));
  return 1;
}

}  // namespace kelm::dstu4145
