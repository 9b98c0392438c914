// The permuted normal-basis form: mapping in and out, powers 2^k as coordinate permutations, the
// inversion chain, and the portable product (a 4-bit comb on 64-bit words) and square (bit
// spreading).
#include "dstu4145/field/nb_perm.h"

#include <cstring>

#include "core/cpu.h"
#include "dstu4145/field/nb_perm_core.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {

namespace {

// The 16 multiples of a by polynomials of degree below 4, N + 1 words each.
template <uint32_t N>
struct CombTable {
  uint64_t T[16][N + 1];
  explicit CombTable(const uint64_t* a) {
    for (uint32_t j = 0; j <= N; ++j) T[0][j] = 0;
    for (uint32_t j = 0; j < N; ++j) T[1][j] = a[j];
    T[1][N] = 0;
    for (uint32_t k = 2; k < 16; k += 2) {
      uint64_t carry = 0;
      for (uint32_t j = 0; j <= N; ++j) {  // T[k] = T[k/2] z
        T[k][j] = (T[k / 2][j] << 1) | carry;
        carry = T[k / 2][j] >> 63;
      }
      for (uint32_t j = 0; j <= N; ++j) T[k + 1][j] = T[k][j] ^ T[1][j];
    }
  }
  // r[0..2N) = a x, x of N words scanned from the top nibble down.
  void multiply(const uint64_t* x, uint64_t* r) const {
    for (uint32_t i = 0; i < 2 * N; ++i) r[i] = 0;
    for (uint32_t sh = 64; sh > 0;) {
      sh -= 4;
      for (uint32_t i = 0; i < N; ++i) {
        const uint64_t* e = T[(x[i] >> sh) & 15];
        for (uint32_t j = 0; j <= N && i + j < 2 * N; ++j) r[i + j] ^= e[j];
      }
      if (sh == 0) break;
      uint64_t carry = 0;
      for (uint32_t i = 0; i < 2 * N; ++i) {
        const uint64_t v = r[i];
        r[i] = (v << 4) | carry;
        carry = v >> 60;
      }
    }
  }
};

// The 32 bits of x spread to the even bits of the result.
inline uint64_t spread32(uint64_t x) {
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | (x << 2)) & 0x3333333333333333ull;
  x = (x | (x << 1)) & 0x5555555555555555ull;
  return x;
}

template <uint32_t N>
void mul_portable(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                  uint64_t* out) noexcept {
  uint64_t c[N], P1[2 * N], P2[2 * N];
  nb_perm::reverse_bits<N>(b, f.m, c);
  const CombTable<N> table(a);
  table.multiply(b, P1);
  table.multiply(c, P2);
  nb_perm::fold<N>(f.m, P1, P2, out, nb_perm::reverse_bits<N>);
}

template <uint32_t N>
void sqr_portable(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  uint64_t S[2 * N];
  for (uint32_t i = 0; i < N; ++i) {
    S[2 * i] = spread32(a[i] & 0xFFFFFFFFull);
    S[2 * i + 1] = spread32(a[i] >> 32);
  }
  nb_perm::fold<N>(f.m, S, nullptr, out, nb_perm::reverse_bits<N>);
}

constexpr NBPermMulFn kMulPortable[] = {mul_portable<1>, mul_portable<2>, mul_portable<3>,
                                        mul_portable<4>, mul_portable<5>, mul_portable<6>,
                                        mul_portable<7>, mul_portable<8>};
constexpr NBPermSqrFn kSqrPortable[] = {sqr_portable<1>, sqr_portable<2>, sqr_portable<3>,
                                        sqr_portable<4>, sqr_portable<5>, sqr_portable<6>,
                                        sqr_portable<7>, sqr_portable<8>};

}  // namespace

NBPermMulFn nb_perm_mul_portable_for(uint32_t n) noexcept { return kMulPortable[n - 1]; }
NBPermSqrFn nb_perm_sqr_portable_for(uint32_t n) noexcept { return kSqrPortable[n - 1]; }

void nb_perm_mul_portable(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                          uint64_t* out) noexcept {
  kMulPortable[f.n - 1](f, a, b, out);
}
void nb_perm_sqr_portable(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  kSqrPortable[f.n - 1](f, a, out);
}

void nb_perm_init(const DSTU4145NBField& field, NBPermField* f, bool portable) noexcept {
  f->m = field.m;
  f->n = (field.m + 64) / 64;
  f->nb = &field;
  f->mul = nb_perm_mul_portable_for(f->n);
  f->sqr = nb_perm_sqr_portable_for(f->n);
#if KELM_HAVE_CLMUL
  if (!portable && kelm::cpu::has_clmul()) {
    f->mul = nb_perm_mul_clmul_for(f->n);
    f->sqr = nb_perm_sqr_clmul_for(f->n);
  }
#else
  (void)portable;
#endif
}

namespace {

// out[k] = x[k] in permuted form for k < count (1 or 2), in one pass over the index table: bit j
// (1 <= j <= m) is the coordinate of beta^(2^idx[j]), held in bit m - 1 - idx[j].
template <uint32_t kCount>
void from_nb(const NBPermField& f, const uint32_t* const* x, uint64_t* const* out) {
  const uint32_t m = f.m;
  const uint32_t* idx = f.nb->index;
  for (uint32_t k = 0; k < kCount; ++k)
    for (uint32_t i = 0; i < kNBPermWords; ++i) out[k][i] = 0;
  for (uint32_t word = 0; 64 * word <= m; ++word) {
    uint64_t acc[kCount] = {};
    const uint32_t lo = word == 0 ? 1 : 64 * word;
    const uint32_t hi = 64 * word + 63 < m ? 64 * word + 63 : m;
    for (uint32_t j = lo; j <= hi; ++j) {
      const uint32_t b = m - 1 - idx[j];
      for (uint32_t k = 0; k < kCount; ++k)
        acc[k] |= static_cast<uint64_t>((x[k][b / 32] >> (b % 32)) & 1) << (j % 64);
    }
    for (uint32_t k = 0; k < kCount; ++k) out[k][word] = acc[k];
  }
}

}  // namespace

void nb_perm_from_nb(const NBPermField& f, const uint32_t* x, uint64_t* out) noexcept {
  from_nb<1>(f, &x, &out);
}

void nb_mul_perm(const DSTU4145NBField& field, DSTU4145NBWork*, const uint32_t* x,
                 const uint32_t* y, uint32_t* out) noexcept {
  NBPermField f;
  nb_perm_init(field, &f);
  uint64_t a[kNBPermWords], b[kNBPermWords];
  const uint32_t* in[2] = {x, y};
  uint64_t* mapped[2] = {a, b};
  from_nb<2>(f, in, mapped);
  nb_perm_mul(f, a, b, a);
  nb_perm_to_nb(f, a, out);
  kelm::platform::wipe(a, sizeof a);
  kelm::platform::wipe(b, sizeof b);
}

void nb_perm_to_nb(const NBPermField& f, const uint64_t* a, uint32_t* out) noexcept {
  const uint32_t m = f.m, p = 2 * m + 1, w = (m + 31) / 32;
  // Bit b is the coordinate of beta^(2^(m-1-b)) = s(e), e = 2^(m-1-b) mod p folded into 1..m.
  // Two independent chains, each building whole words in a register: words 0..w/2-1 from b = 0
  // up, where e halves modulo p starting from 2^(m-1) = +-(m + 1) (as 2^m = +-1); the others
  // from b = m - 1 down, where e doubles starting from 1.
  auto coordinate = [a, m, p](uint32_t e) {
    const uint32_t j = e <= m ? e : p - e;
    return static_cast<uint32_t>((a[j / 64] >> (j % 64)) & 1);
  };
  const uint32_t n_up = 32 * (w / 2), n_down = m - n_up;
  uint32_t e_up = m + 1, e_down = 1, acc_up = 0, acc_down = 0;
  const uint32_t steps = n_up > n_down ? n_up : n_down;
  for (uint32_t k = 0; k < steps; ++k) {
    if (k < n_up) {
      acc_up |= coordinate(e_up) << (k % 32);
      if (k % 32 == 31) {
        out[k / 32] = acc_up;
        acc_up = 0;
      }
      e_up = (e_up + (p & (0u - (e_up & 1)))) >> 1;
    }
    if (k < n_down) {
      const uint32_t b = m - 1 - k;
      acc_down |= coordinate(e_down) << (b % 32);
      if (b % 32 == 0) {
        out[b / 32] = acc_down;
        acc_down = 0;
      }
      e_down <<= 1;
      e_down -= p & (0u - static_cast<uint32_t>(e_down >= p));
    }
  }
  for (uint32_t i = w; i < kElementWords; ++i) out[i] = 0;
}

void nb_perm_one(const NBPermField& f, uint64_t* out) noexcept {
  const uint32_t m = f.m;
  for (uint32_t i = 0; i < kNBPermWords; ++i) {
    const uint32_t lo = 64 * i, hi = 64 * i + 63;
    if (lo > m) {
      out[i] = 0;
    } else {
      out[i] = hi <= m ? ~0ull : (2ull << (m % 64)) - 1;
    }
  }
  out[0] &= ~1ull;
}

void nb_perm_pow2k(const NBPermField& f, const uint64_t* a, uint32_t k, uint64_t* out) noexcept {
  const uint32_t m = f.m, p = 2 * m + 1;
  // Output bit t is input bit j with 2^k j = +-t, that is j = +-c t, c = 2^-k mod p. Each output
  // word is built in a register; e = c t mod p steps by c.
  uint32_t c = 1;
  for (uint32_t i = 0; i < k; ++i) c = (c & 1) ? (c + p) / 2 : c / 2;
  uint64_t r[kNBPermWords] = {};
  uint32_t e = 0;
  for (uint32_t word = 0; 64 * word <= m; ++word) {
    const uint32_t lo = word == 0 ? 1 : 64 * word;
    const uint32_t hi = 64 * word + 63 < m ? 64 * word + 63 : m;
    uint64_t acc = 0;
    for (uint32_t t = lo; t <= hi; ++t) {
      e += c;
      e -= p & (0u - static_cast<uint32_t>(e >= p));
      const uint32_t j = e <= m ? e : p - e;
      acc |= ((a[j / 64] >> (j % 64)) & 1) << (t % 64);
    }
    r[word] = acc;
  }
  std::memcpy(out, r, sizeof r);
}

namespace {

// t = a^(2^k): single squares for short runs, one permutation for long ones.
void power2(const NBPermField& f, const uint64_t* a, uint32_t k, uint64_t* t) {
  constexpr uint32_t kPermuteFrom = 32;  // about the cost of one permutation in squares
  if (k >= kPermuteFrom) {
    nb_perm_pow2k(f, a, k, t);
    return;
  }
  std::memcpy(t, a, kNBPermWords * sizeof(uint64_t));
  for (uint32_t i = 0; i < k; ++i) nb_perm_sqr(f, t, t);
}

}  // namespace

void nb_perm_inv(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  // b(j) = a^(2^j - 1) over the bits of m - 1: b(2j) = b(j)^(2^j) b(j), b(j + 1) = b(j)^2 a;
  // a^-1 = b(m - 1)^2.
  const uint32_t e = f.m - 1;
  uint32_t top = 31;
  while (((e >> top) & 1) == 0) --top;
  uint64_t b[kNBPermWords], t[kNBPermWords], x[kNBPermWords];
  std::memcpy(x, a, sizeof x);
  std::memcpy(b, a, sizeof b);
  uint32_t j = 1;
  for (uint32_t i = top; i-- > 0;) {
    power2(f, b, j, t);
    nb_perm_mul(f, t, b, b);
    j *= 2;
    if ((e >> i) & 1) {
      nb_perm_sqr(f, b, b);
      nb_perm_mul(f, b, x, b);
      ++j;
    }
  }
  nb_perm_sqr(f, b, out);
  kelm::platform::wipe(b, sizeof b);
  kelm::platform::wipe(t, sizeof t);
  kelm::platform::wipe(x, sizeof x);
}

}  // namespace kelm::dstu4145
