// The polynomial-basis field context and the constant squaring table.
#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

namespace {

// Bit j of the 16-bit x moved to bit 2j.
constexpr uint32_t spread16(uint32_t x) {
  // The upper half of each group moves up until single bits are apart: 3 stays 3 up to the last
  // step, where 3 | 6 = 7 is masked to 5.
  x = (x | (x << 8)) & 0x00FF00FFu;
  x = (x | (x << 4)) & 0x0F0F0F0Fu;
  x = (x | (x << 2)) & 0x33333333u;
  x = (x | (x << 1)) & 0x55555555u;
  return x;
}

struct SquareTable {
  uint32_t entry[65536];
  constexpr SquareTable() : entry() {
    for (uint32_t i = 0; i < 65536; ++i) entry[i] = spread16(i);
  }
};

alignas(64) constexpr SquareTable kSquareTable;

bool exponent_ok(uint32_t k, uint32_t m) { return k >= 1 && k < m; }

}  // namespace

// Computed at compile time.
const uint32_t (&DSTU4145SquareTable)[65536] = kSquareTable.entry;

uint32_t DSTU4145PBFieldInit(DSTU4145PBField* field, uint32_t m, uint32_t k1, uint32_t k2,
                             uint32_t k3) noexcept {
  // Odd m keeps s = m % 32 in 1..31, so bit m lies inside word w - 1; m = 163 gives w = 6, s = 3.
  if (m < 163 || m > 571 || (m & 1) == 0) return 0;
  if (!exponent_ok(k1, m)) return 0;
  // A lone zero among k2 and k3 is refused, so k2 != 0 alone marks a pentanomial below.
  if (k2 != 0 || k3 != 0) {
    if (!exponent_ok(k2, m) || !exponent_ok(k3, m)) return 0;
    if (k1 == k2 || k1 == k3 || k2 == k3) return 0;
  }

  const uint32_t w = (m + 31) / 32;
  const uint32_t s = m % 32;
  field->m = m;
  field->k1 = k1;
  field->k2 = k2;
  field->k3 = k3;
  field->w = w;
  field->s = s;
  field->two_m = 2 * m;
  field->low_mask = (1u << s) - 1;
  field->high_mask = ~field->low_mask;

  for (uint32_t i = 0; i < kElementWords; ++i) {
    field->f[i] = 0;
    field->exp_inverse[i] = 0;
    field->exp_inverse_cube[i] = 0;
    field->exp_sqrt[i] = 0;
  }
  field->f[w - 1] = 1u << s;
  field->f[k1 / 32] |= 1u << (k1 % 32);
  if (k2 != 0) {
    field->f[k2 / 32] |= 1u << (k2 % 32);
    field->f[k3 / 32] |= 1u << (k3 % 32);
  }
  field->f[0] |= 1;

  // 2^m - 2 has bits 1..m-1 set and 2^m - 4 bits 2..m-1: full middle words, then s ones on top (7
  // for m = 163).
  for (uint32_t i = 1; i + 1 < w; ++i) field->exp_inverse[i] = field->exp_inverse_cube[i] = ~0u;
  field->exp_inverse[w - 1] = field->exp_inverse_cube[w - 1] = (1u << s) - 1;
  field->exp_inverse[0] = 0xFFFFFFFEu;
  field->exp_inverse_cube[0] = 0xFFFFFFFCu;
  field->exp_sqrt[(m - 1) / 32] = 1u << ((m - 1) % 32);
  return 1;
}

}  // namespace kelm::dstu4145
