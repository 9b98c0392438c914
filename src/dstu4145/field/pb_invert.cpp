// Polynomial-basis inversion: the extended Euclidean algorithm on 64-bit limbs, compiled for each
// limb count. u and v start as a and f, g1 and g2 as 1 and 0; each step adds v x^j to u and
// g2 x^j to g1 with j = deg u - deg v (exchanging the pairs first when j < 0), until u is zero and
// v = gcd(a, f) = 1, g2 then being a^-1. The number of steps and the exchanges follow the operand:
// not constant time.
#include <cstring>

#include "dstu4145/field/pb_field.h"
#include "dstu4145/field/pb_limbs.h"

namespace kelm::dstu4145 {

namespace {

// dst ^= src x^j inside N limbs.
template <unsigned N>
inline void add_shifted(uint64_t* dst, const uint64_t* src, uint32_t j) {
  const uint32_t ws = j / 64, bs = j % 64;
  if (ws == 0) {  // the usual case: a shift by less than a limb
    for (unsigned i = N - 1; i > 0; --i) dst[i] ^= (src[i] << bs) | ((src[i - 1] >> 1) >> (63 - bs));
    dst[0] ^= src[0] << bs;
    return;
  }
  for (unsigned i = N; i-- > ws;) {
    const uint64_t below = i > ws ? (src[i - ws - 1] >> 1) >> (63 - bs) : 0;
    dst[i] ^= (src[i - ws] << bs) | below;
  }
}

// Bit length of u, which is below `bound` (at least 1).
template <unsigned N>
inline uint32_t bit_length(const uint64_t* u, uint32_t bound) {
  unsigned t = (bound - 1) / 64;
  while (t > 0 && u[t] == 0) --t;
  return u[t] == 0 ? 0 : 64 * t + 64 - static_cast<uint32_t>(__builtin_clzll(u[t]));
}

template <unsigned N>
void invert(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) {
  uint64_t ub[N], vb[N], g1b[N] = {1}, g2b[N] = {};
  limbs::load<N>(ub, a, field.w);
  limbs::load<N>(vb, field.f, field.w);
  uint64_t *u = ub, *v = vb, *g1 = g1b, *g2 = g2b;
  uint32_t du = bit_length<N>(u, 64 * N), dv = field.m + 1;
  while (du != 0) {
    // Exchange the pairs when deg u < deg v, by selection rather than a branch: the condition is
    // true about half the time and would be mispredicted as often.
    const bool swap = du < dv;
    uint64_t* const nu = swap ? v : u;
    uint64_t* const nv = swap ? u : v;
    uint64_t* const ng1 = swap ? g2 : g1;
    uint64_t* const ng2 = swap ? g1 : g2;
    const uint32_t ndu = swap ? dv : du, ndv = swap ? du : dv;
    u = nu, v = nv, g1 = ng1, g2 = ng2, du = ndu, dv = ndv;
    const uint32_t j = du - dv;
    add_shifted<N>(u, v, j);
    add_shifted<N>(g1, g2, j);
    du = bit_length<N>(u, du);
  }
  limbs::store<N>(out, g2);
}

}  // namespace

void DSTU4145PBInvert(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) noexcept {
  std::memset(out, 0, kElementWords * sizeof(uint32_t));  // stays for a degree above 640
  limbs::dispatch(limbs::field_limbs(field), [&](auto N) { invert<N()>(a, field, out); });
}

}  // namespace kelm::dstu4145
