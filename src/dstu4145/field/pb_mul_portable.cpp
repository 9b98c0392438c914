// Polynomial-basis squares and products without reduction, portable: the squaring table and the
// left-to-right comb with 4-bit windows over the significant words of the operands (so their
// timing depends on the operands' lengths).
#include <cstring>

#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

namespace {

// Index of the highest non-zero word among a[0..n), 0 when all are zero.
uint32_t top_word(const uint32_t* a, uint32_t n) {
  uint32_t t = n - 1;
  while (t > 0 && a[t] == 0) --t;
  return t;
}

void clear(uint32_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) p[i] = 0;
}

// The 16 multiples of b over words 0..L-1, entries zeroed first.
void build_table(const uint32_t* b, uint32_t (*T)[20], uint32_t L) {
  for (uint32_t k = 0; k < 16; ++k) clear(T[k], kElementWords);
  std::memcpy(T[1], b, sizeof T[1]);
  auto shl1 = [L](uint32_t* dst, const uint32_t* src) {
    uint32_t carry = 0;
    for (uint32_t i = 0; i < L; ++i) {
      dst[i] = (src[i] << 1) | carry;
      carry = src[i] >> 31;
    }
  };
  auto add = [L](uint32_t* dst, const uint32_t* x, const uint32_t* y) {
    for (uint32_t i = 0; i < L; ++i) dst[i] = x[i] ^ y[i];
  };
  shl1(T[2], T[1]);
  add(T[3], T[2], b);
  shl1(T[4], T[2]);
  add(T[5], T[4], b);
  add(T[6], T[4], T[2]);
  add(T[7], T[6], b);
  shl1(T[8], T[4]);
  add(T[9], T[8], b);
  add(T[10], T[8], T[2]);
  add(T[11], T[10], b);
  add(T[12], T[8], T[4]);
  add(T[13], T[12], b);
  add(T[14], T[12], T[2]);
  add(T[15], T[14], b);
}

// The comb itself: out (cleared) += a * T[1], a having la words and T's entries lb + 1 words.
void comb(const uint32_t (*T)[20], const uint32_t* a, uint32_t la, uint32_t lb, uint32_t* out) {
  for (uint32_t p = 7; p >= 1; --p) {
    for (uint32_t i = 0; i < la; ++i) {
      const uint32_t* e = T[(a[i] >> (4 * p)) & 15];
      for (uint32_t j = 0; j <= lb; ++j) out[i + j] ^= e[j];
    }
    uint32_t carry = 0;
    for (uint32_t i = 0; i < la + lb; ++i) {
      const uint32_t v = out[i];
      out[i] = (v << 4) | carry;
      carry = v >> 28;
    }
  }
  for (uint32_t i = 0; i < la; ++i) {
    const uint32_t* e = T[a[i] & 15];
    for (uint32_t j = 0; j <= lb; ++j) out[i + j] ^= e[j];
  }
}

// The short cuts shared by both products: one operand 1 copies the other, one operand 0 gives 0.
// Returns true when one of them applied.
bool short_cut(const uint32_t* a, uint32_t la, const uint32_t* b, uint32_t lb, uint32_t* out) {
  if (la == 1 && a[0] == 1) {
    std::memcpy(out, b, kElementWords * sizeof(uint32_t));
    return true;
  }
  if (lb == 1 && b[0] == 1) {
    std::memcpy(out, a, kElementWords * sizeof(uint32_t));
    return true;
  }
  return (la == 1 && a[0] == 0) || (lb == 1 && b[0] == 0);
}

}  // namespace

void DSTU4145PBSquareUnreduced(const uint32_t* a, uint32_t* out, uint32_t n) noexcept {
  clear(out, kDoubleWords);
  const uint32_t t = top_word(a, n);
  for (uint32_t i = 0; i <= t; ++i) {
    out[2 * i] = DSTU4145SquareTable[a[i] & 0xFFFF];
    out[2 * i + 1] = DSTU4145SquareTable[a[i] >> 16];
  }
}

void DSTU4145PBBuildMulTable(const uint32_t* b, DSTU4145MulTable* table, uint32_t n) noexcept {
  build_table(b, table->entry, top_word(b, n) + 2);
}

void DSTU4145PBMulUnreduced(const uint32_t* a, const uint32_t* b, uint32_t* out,
                            uint32_t n) noexcept {
  const uint32_t la = top_word(a, n) + 1;
  const uint32_t lb = top_word(b, n) + 1;
  clear(out, kDoubleWords);
  if (short_cut(a, la, b, lb, out)) return;
  uint32_t T[16][20];
  build_table(b, T, lb + 1);
  comb(T, a, la, lb, out);
}

void DSTU4145PBMulByTable(const DSTU4145MulTable& table, const uint32_t* a, uint32_t* out,
                          uint32_t n) noexcept {
  const uint32_t* b = table.entry[1];
  const uint32_t la = top_word(a, n) + 1;
  const uint32_t lb = top_word(b, n) + 1;
  clear(out, kDoubleWords);
  if (short_cut(a, la, b, lb, out)) return;
  comb(table.entry, a, la, lb, out);
}

void pb_mul_portable(uint32_t* r, const uint32_t* a, const uint32_t* b,
                     const DSTU4145PBField& f) noexcept {
  uint32_t t[kDoubleWords];
  DSTU4145PBMulUnreduced(a, b, t, f.w);
  pb_reduce(t, f, r);
}

void pb_sqr_portable(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  uint32_t t[kDoubleWords];
  DSTU4145PBSquareUnreduced(a, t, f.w);
  pb_reduce(t, f, r);
}

}  // namespace kelm::dstu4145
