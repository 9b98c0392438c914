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

void sqr_unreduced_portable(const uint32_t* a, uint32_t* out, uint32_t n) {
  std::memset(out, 0, kDoubleWords * sizeof(uint32_t));
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t s = spread32(a[i]);
    out[2 * i] = static_cast<uint32_t>(s);
    out[2 * i + 1] = static_cast<uint32_t>(s >> 32);
  }
}

using MulUnreduced = void (*)(const uint32_t*, const uint32_t*, uint32_t*, uint32_t);
using SqrUnreduced = void (*)(const uint32_t*, uint32_t*, uint32_t);

// An unreduced product or square followed by the general fold.
template <MulUnreduced kMul>
void mul_reduced(uint32_t* r, const uint32_t* a, const uint32_t* b,
                 const DSTU4145PBField& f) noexcept {
  uint32_t t[kDoubleWords];
  kMul(a, b, t, f.w);
  pb_reduce_general(t, f, r);
}
template <SqrUnreduced kSqr>
void sqr_reduced(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  uint32_t t[kDoubleWords];
  kSqr(a, t, f.w);
  pb_reduce_general(t, f, r);
}

struct Chosen {
  PbMul mul;
  PbSqr sqr;
};

const Chosen& chosen() {
  static const Chosen c =
#if KELM_HAVE_CLMUL
      kelm::cpu::has_clmul() ? Chosen{&mul_reduced<&pb_mul_unreduced_clmul>,
                                      &sqr_reduced<&pb_square_unreduced_clmul>} :
#endif
                             Chosen{&pb_ct_mul_portable, &pb_ct_sqr_portable};
  return c;
}

}  // namespace

void pb_ct_mul_portable(uint32_t* r, const uint32_t* a, const uint32_t* b,
                        const DSTU4145PBField& f) noexcept {
  mul_reduced<&mul_unreduced_portable>(r, a, b, f);
}

void pb_ct_sqr_portable(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  sqr_reduced<&sqr_unreduced_portable>(r, a, f);
}

void pb_ct_mul(uint32_t* r, const uint32_t* a, const uint32_t* b,
               const DSTU4145PBField& f) noexcept {
  chosen().mul(r, a, b, f);
}

void pb_ct_sqr(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  chosen().sqr(r, a, f);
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
  pb_ct_invert_with(r, a, f, chosen().mul, chosen().sqr);
}

}  // namespace kelm::dstu4145
