// The normal-basis product from the rotations of both factors: 2m rows in the caller's working
// memory and a sum of 2m - 1 AND terms of rows chosen by the index table. Also the choice of the
// product this process uses.
#include <cstring>

#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

namespace {

// dst = src rotated one place towards bit m - 1 (a square root), w words.
inline void rotate_up(uint32_t* dst, const uint32_t* src, uint32_t w, uint32_t m, uint32_t mask) {
  const uint32_t top = (src[(m - 1) / 32] >> ((m - 1) % 32)) & 1;
  for (uint32_t i = w; i-- > 1;) dst[i] = (src[i] << 1) | (src[i - 1] >> 31);
  dst[0] = (src[0] << 1) | top;
  dst[w - 1] &= mask;
}

}  // namespace

void nb_mul_rows(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                 const uint32_t* y, uint32_t* out) noexcept {
  const uint32_t m = field.m;
  const uint32_t w = (m + 31) / 32;
  const uint32_t mask = (1u << (m % 32)) - 1;
  auto& rows = work->rows;
  std::memcpy(rows[0], x, sizeof rows[0]);
  std::memcpy(rows[m], y, sizeof rows[m]);
  for (uint32_t s = 1; s < m; ++s) {
    rotate_up(rows[s], rows[s - 1], w, m, mask);
    rotate_up(rows[m + s], rows[m + s - 1], w, m, mask);
  }
  const uint32_t* idx = field.index;
  uint32_t acc[kElementWords] = {};
  for (uint32_t t = 1; t < m; ++t) {
    const uint32_t* x1 = rows[idx[t + 1]];
    const uint32_t* y0 = rows[m + idx[t]];
    const uint32_t* y1 = rows[m + idx[t + 1]];
    const uint32_t* x0 = rows[idx[t]];
    for (uint32_t i = 0; i < w; ++i) acc[i] ^= (x1[i] & y0[i]) ^ (y1[i] & x0[i]);
  }
  const uint32_t* xm = rows[idx[m]];
  const uint32_t* ym = rows[m + idx[m]];
  for (uint32_t i = 0; i < w; ++i) acc[i] ^= xm[i] & ym[i];
  std::memcpy(out, acc, sizeof acc);
}

NbMul nb_mul_for_this_cpu() noexcept { return &nb_mul_perm; }

void DSTU4145NBMul(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                   const uint32_t* y, uint32_t* out) noexcept {
  nb_mul_for_this_cpu()(field, work, x, y, out);
}

}  // namespace kelm::dstu4145
