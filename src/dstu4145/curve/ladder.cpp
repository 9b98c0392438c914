// The x-only Montgomery ladder in Lopez-Dahab coordinates (x = X/Z). Constant time in the
// scalar: it runs from a fixed top bit (32 w, public) with (X1, Z1) = infinity (1, 0) and
// (X2, Z2) = Q (x, 1), so leading zero bits change nothing; each bit costs one conditional swap,
// one add step and one double step; the field operations are those of pb_ct.h.
#include "dstu4145/curve/ladder.h"

#include <cstring>

#include "core/record.h"
#include "dstu4145/field/pb_ct.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {

namespace {

constexpr unsigned kWords = kElementWords;

// Every value that depends on the scalar, kept in one record that is wiped at the end.
struct LadderWork {
  uint32_t k[kWords];
  uint32_t X1[kWords], Z1[kWords], X2[kWords], Z2[kWords];
  uint32_t T1[kWords], T2[kWords], T3[kWords];
  uint32_t out[kWords];
};

// Swaps (a, b) over w words when swap is 1, leaves them when 0, without a branch.
inline void cswap(uint32_t* a, uint32_t* b, uint32_t swap, uint32_t w) {
  const uint32_t mask = 0u - swap;
  for (uint32_t i = 0; i < w; ++i) {
    const uint32_t t = mask & (a[i] ^ b[i]);
    a[i] ^= t;
    b[i] ^= t;
  }
}

inline void add_to(uint32_t* r, const uint32_t* a) {
  for (unsigned i = 0; i < kWords; ++i) r[i] ^= a[i];
}

KELM_NOINLINE void ladder(LadderWork& v, const uint32_t* x, const uint32_t* B,
                          const DSTU4145PBField& f) {
  const uint32_t w = f.w;
  std::memset(v.X1, 0, sizeof v.X1);
  std::memset(v.Z1, 0, sizeof v.Z1);
  v.X1[0] = 1;  // infinity
  std::memcpy(v.X2, x, sizeof v.X2);
  std::memset(v.Z2, 0, sizeof v.Z2);
  v.Z2[0] = 1;  // Q
  uint32_t swapped = 0;
  for (uint32_t i = 32 * w; i-- > 0;) {
    const uint32_t bit = (v.k[i / 32] >> (i % 32)) & 1;
    // bit 1: the sum goes to (X1, Z1) and (X2, Z2) is doubled; bit 0 the other way round.
    cswap(v.X1, v.X2, bit ^ swapped, w);
    cswap(v.Z1, v.Z2, bit ^ swapped, w);
    swapped = bit;
    // Add step into (X2, Z2): T1 = X1 Z2, T2 = X2 Z1, Z2 = (T1 + T2)^2, X2 = x Z2 + T1 T2.
    pb_ct_mul(v.T1, v.X1, v.Z2, f);
    pb_ct_mul(v.T2, v.X2, v.Z1, f);
    std::memcpy(v.T3, v.T1, sizeof v.T3);
    add_to(v.T3, v.T2);
    pb_ct_sqr(v.Z2, v.T3, f);
    pb_ct_mul(v.T3, v.T1, v.T2, f);
    pb_ct_mul(v.X2, x, v.Z2, f);
    add_to(v.X2, v.T3);
    // Double step on (X1, Z1): Z1 = X1^2 Z1^2, X1 = X1^4 + B Z1^4.
    pb_ct_sqr(v.T1, v.X1, f);
    pb_ct_sqr(v.T2, v.Z1, f);
    pb_ct_mul(v.Z1, v.T1, v.T2, f);
    pb_ct_sqr(v.T1, v.T1, f);
    pb_ct_sqr(v.T2, v.T2, f);
    pb_ct_mul(v.T2, B, v.T2, f);
    std::memcpy(v.X1, v.T1, sizeof v.X1);
    add_to(v.X1, v.T2);
  }
  cswap(v.X1, v.X2, swapped, w);
  cswap(v.Z1, v.Z2, swapped, w);
  // x(k Q) = X1 / Z1, 0 when k Q is at infinity (Z1 = 0); (k + 1) Q at infinity (Z2 = 0) needs
  // no special case.
  pb_ct_invert(v.T1, v.Z1, f);
  pb_ct_mul(v.out, v.X1, v.T1, f);
}

// Overwrites the stack below the caller's frame twice as deep as wipe_stack: the ladder's frame
// and those of the field operations under it.
KELM_NOINLINE void wipe_ladder_stack() {
  unsigned char scratch[kStackWipeBytes];
  platform::wipe(scratch, sizeof scratch);
  wipe_stack();
}

}  // namespace

void DSTU4145PBLadderMul(const DSTU4145State* state, const DSTU4145Point& Q, const uint32_t* k,
                         uint32_t* out) noexcept {
  const DSTU4145PBField& f = state->curve.field;
  const uint32_t w = f.w;
  LadderWork v;
  std::memset(v.k, 0, sizeof v.k);
  std::memcpy(v.k, k, w * sizeof(uint32_t));
  // No test of k for zero: that would branch on the secret. The fixed scan of k = 0 ends with
  // Z1 = 0, and the inverse of 0 being 0, gives x = 0 (the point at infinity) all the same.
  uint32_t x[kWords] = {};
  std::memcpy(x, Q.X, w * sizeof(uint32_t));
  ladder(v, x, state->curve.B, f);
  std::memcpy(out, v.out, sizeof v.out);
  platform::wipe(&v, sizeof v);
  wipe_ladder_stack();
}

}  // namespace kelm::dstu4145
