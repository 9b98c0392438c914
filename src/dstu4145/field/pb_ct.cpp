// Value-independent-time polynomial-basis product, square and inversion (see pb_ct.h). The
// products leave their unreduced values on the stack; a caller holding secrets wipes the stack
// below its frame afterwards.
#include "dstu4145/field/pb_ct.h"

#include <cstring>

#include "core/cpu.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {

namespace {

// The 64-bit carry-less product of two 32-bit words by integer multiplications: with only every
// fourth bit kept in each factor, a column of an integer product sums at most eight set bits, so
// no carry reaches the next kept position and the kept bits of the integer products are those
// of the carry-less one.
inline uint64_t clmul32(uint32_t x, uint32_t y) {
  const uint64_t x0 = x & 0x11111111u, x1 = x & 0x22222222u, x2 = x & 0x44444444u,
                 x3 = x & 0x88888888u;
  const uint64_t y0 = y & 0x11111111u, y1 = y & 0x22222222u, y2 = y & 0x44444444u,
                 y3 = y & 0x88888888u;
  uint64_t z0 = (x0 * y0) ^ (x1 * y3) ^ (x2 * y2) ^ (x3 * y1);
  uint64_t z1 = (x0 * y1) ^ (x1 * y0) ^ (x2 * y3) ^ (x3 * y2);
  uint64_t z2 = (x0 * y2) ^ (x1 * y1) ^ (x2 * y0) ^ (x3 * y3);
  uint64_t z3 = (x0 * y3) ^ (x1 * y2) ^ (x2 * y1) ^ (x3 * y0);
  z0 &= 0x1111111111111111u;
  z1 &= 0x2222222222222222u;
  z2 &= 0x4444444444444444u;
  z3 &= 0x8888888888888888u;
  return z0 | z1 | z2 | z3;
}

// Bit j of the 32-bit x moved to bit 2j.
inline uint64_t spread32(uint32_t v) {
  uint64_t x = v;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFu;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Fu;
  x = (x | (x << 2)) & 0x3333333333333333u;
  x = (x | (x << 1)) & 0x5555555555555555u;
  return x;
}

using MulUnreduced = void (*)(const uint32_t*, const uint32_t*, uint32_t*, uint32_t);

// out (40 words) = a b unreduced over n words, schoolbook.
void mul_unreduced_portable(const uint32_t* a, const uint32_t* b, uint32_t* out, uint32_t n) {
  std::memset(out, 0, kDoubleWords * sizeof(uint32_t));
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      const uint64_t p = clmul32(a[i], b[j]);
      out[i + j] ^= static_cast<uint32_t>(p);
      out[i + j + 1] ^= static_cast<uint32_t>(p >> 32);
    }
  }
}

// A double-length value as 64-bit words (words 0..w-1 of it used, little-endian as the element
// layout is) with room for one zero word above.
using Wide = uint64_t[kDoubleWords / 2 + 1];

// out = c mod f, c of w 64-bit words (c[w] is overwritten). For exponents up to 31, 64 bits at a
// time from word w - 1 down to word W - 1, W = (m + 63) / 64, whatever the values (no search for
// the top word): each step takes the 64 bits from bit 64 i + s (s = m mod 64) and adds them at
// 64 (i - W + 1) times x^k for every exponent k of f below m, which lands below the bits taken
// (m > 94) and above them only in words still to come (W >= 3). Larger exponents use the general
// fold, also of fixed length.
template <bool kPentanomial>
void fold64(Wide& c, const DSTU4145PBField& f, uint32_t* out) {
  const uint32_t w = f.w, W = (f.m + 63) / 64, s = f.m % 64;  // s is never 0: m is odd
  const uint32_t k1 = f.k1, k2 = f.k2, k3 = f.k3;
  c[w] = 0;
  for (uint32_t i = w; i-- > W - 1;) {
    const uint64_t q = (c[i] >> s) | (c[i + 1] << (64 - s));
    uint64_t lo = q ^ (q << k1), hi = q >> (64 - k1);
    if (kPentanomial) {
      lo ^= (q << k2) ^ (q << k3);
      hi ^= (q >> (64 - k2)) ^ (q >> (64 - k3));
    }
    c[i - (W - 1)] ^= lo;
    c[i - (W - 1) + 1] ^= hi;
  }
  c[W - 1] &= (uint64_t{1} << s) - 1;
  std::memset(out, 0, kElementWords * sizeof(uint32_t));
  std::memcpy(out, c, w * sizeof(uint32_t));
}

void reduce(Wide& c, const DSTU4145PBField& f, uint32_t* out) {
  if (f.k1 > 31 || f.k2 > 31 || f.k3 > 31) {
    uint32_t t[kDoubleWords];
    std::memcpy(t, c, 2 * f.w * sizeof(uint32_t));
    pb_reduce_general(t, f, out);
  } else if (f.k2 != 0) {
    fold64<true>(c, f, out);
  } else {
    fold64<false>(c, f, out);
  }
}

// The unreduced product (carry-less or portable), then the fold.
template <MulUnreduced kMul>
void mul_reduced(uint32_t* r, const uint32_t* a, const uint32_t* b,
                 const DSTU4145PBField& f) noexcept {
  uint32_t t[kDoubleWords];
  kMul(a, b, t, f.w);
  Wide c;
  std::memcpy(c, t, 2 * f.w * sizeof(uint32_t));
  reduce(c, f, r);
}

PbMul chosen_mul() {
  static const PbMul chosen =
#if KELM_HAVE_CLMUL
      kelm::cpu::has_clmul() ? &mul_reduced<&pb_mul_unreduced_clmul> :
#endif
                             &pb_ct_mul_portable;
  return chosen;
}

}  // namespace

void pb_ct_mul_portable(uint32_t* r, const uint32_t* a, const uint32_t* b,
                        const DSTU4145PBField& f) noexcept {
  mul_reduced<&mul_unreduced_portable>(r, a, b, f);
}

void pb_ct_sqr(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  Wide c;  // 32-bit word i spreads to 64-bit word i
  for (uint32_t i = 0; i < f.w; ++i) c[i] = spread32(a[i]);
  reduce(c, f, r);
}

void pb_ct_mul(uint32_t* r, const uint32_t* a, const uint32_t* b,
               const DSTU4145PBField& f) noexcept {
  chosen_mul()(r, a, b, f);
}

void pb_ct_invert_with(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f, PbMul mul,
                       PbSqr sqr) noexcept {
  // b(j) = a^(2^j - 1) over the bits of m - 1 from the top: b(2j) = b(j)^(2^j) b(j) and
  // b(j + 1) = b(j)^2 a; then a^(2^m - 2) = b(m - 1)^2. The chain depends on m only.
  const uint32_t e = f.m - 1;
  uint32_t x[kElementWords], b[kElementWords], t[kElementWords];
  std::memcpy(x, a, sizeof x);
  std::memcpy(b, a, sizeof b);
  uint32_t top = 31;
  while (((e >> top) & 1) == 0) --top;
  uint32_t j = 1;
  for (uint32_t i = top; i-- > 0;) {
    std::memcpy(t, b, sizeof t);
    for (uint32_t s = 0; s < j; ++s) sqr(t, t, f);
    mul(b, t, b, f);
    j *= 2;
    if ((e >> i) & 1) {
      sqr(b, b, f);
      mul(b, b, x, f);
      ++j;
    }
  }
  sqr(r, b, f);
  platform::wipe(x, sizeof x);
  platform::wipe(b, sizeof b);
  platform::wipe(t, sizeof t);
}

void pb_ct_invert(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  pb_ct_invert_with(r, a, f, chosen_mul(), &pb_ct_sqr);
}

}  // namespace kelm::dstu4145
