// Fixed-length modular arithmetic behind the signature's s (see scalar.h).
#include "dstu4145/sign/scalar.h"

#include <cstring>

#include "core/ct.h"
#include "core/record.h"
#include "dstu4145/integer/bigint.h"

namespace kelm::dstu4145 {
namespace {

// Computes products, sums and zero tests modulo n in k-word loops. ModNInit must run first: it
// fixes k and, for odd n, the two Montgomery constants that the product needs. An odd n then goes
// through two Montgomery passes and an even one through long division. Both the Montgomery product
// and the sum end in the same masked subtraction, which brings a value below 2n under n.
constexpr uint32_t kWords = 20;

// t[0..k] = t - n over k + 1 words when t >= n, else t unchanged; no branch on t.
void subtract_if_not_below(uint32_t* t, const uint32_t* n, uint32_t k) noexcept {
  uint32_t diff[kWords + 1];
  uint64_t borrow = 0;
  for (uint32_t j = 0; j < k; ++j) {
    const uint64_t d = static_cast<uint64_t>(t[j]) - n[j] - borrow;
    diff[j] = static_cast<uint32_t>(d);
    // A negative difference wraps in 64 bits, so bit 32 is the borrow: 3 - 5 gives low word
    // 0xFFFFFFFE and borrow 1.
    borrow = (d >> 32) & 1;
  }
  const uint64_t top = static_cast<uint64_t>(t[k]) - borrow;
  diff[k] = static_cast<uint32_t>(top);
  // No borrow out of the top word: t >= n, take the difference.
  const uint32_t keep_t = ct::value_barrier(static_cast<uint32_t>(0) - static_cast<uint32_t>((top >> 32) & 1));
  // Both candidates are read for each word, so the access pattern does not show which one was
  // kept.
  for (uint32_t j = 0; j <= k; ++j) t[j] = ct::select(keep_t, t[j], diff[j]);
  platform::wipe(diff, sizeof diff);
}

// out = a b 2^(-32k) mod n (CIOS), a < 2^(32k), b < n, n odd.
void montgomery_mul(const DSTU4145ModN& mod, const uint32_t* a, const uint32_t* b,
                    uint32_t* out) noexcept {
  const uint32_t k = mod.k;
  const uint32_t* n = mod.n;
  uint32_t t[kWords + 2] = {};
  WipeOnExit wipe_t(t, sizeof t);
  for (uint32_t i = 0; i < k; ++i) {
    uint64_t c = 0;
    for (uint32_t j = 0; j < k; ++j) {
      // The largest case, (2^32 - 1)^2 + 2(2^32 - 1) = 2^64 - 1, still fits in v.
      const uint64_t v = static_cast<uint64_t>(a[j]) * b[i] + t[j] + c;
      t[j] = static_cast<uint32_t>(v);
      c = v >> 32;
    }
    uint64_t v = static_cast<uint64_t>(t[k]) + c;
    t[k] = static_cast<uint32_t>(v);
    t[k + 1] = static_cast<uint32_t>(v >> 32);
    // m is chosen so that t + m n ends in a zero word. With n[0] = 3, n0 is 0x55555555; t[0] = 1
    // gives m = 0x55555555, and 3m + 1 = 2^32 leaves low word 0 and carry 1.
    const uint32_t m = t[0] * mod.n0;
    v = static_cast<uint64_t>(m) * n[0] + t[0];
    c = v >> 32;
    for (uint32_t j = 1; j < k; ++j) {
      v = static_cast<uint64_t>(m) * n[j] + t[j] + c;
      // Storing one place lower drops that zero word, which is the division by 2^32 of this round.
      t[j - 1] = static_cast<uint32_t>(v);
      c = v >> 32;
    }
    v = static_cast<uint64_t>(t[k]) + c;
    t[k - 1] = static_cast<uint32_t>(v);
    t[k] = t[k + 1] + static_cast<uint32_t>(v >> 32);
  }
  // t < 2n: one conditional subtraction.
  subtract_if_not_below(t, n, k);
  // The zeros from word k up make out a full 20-word number.
  uint32_t result[kWords] = {};
  std::memcpy(result, t, k * sizeof(uint32_t));
  std::memcpy(out, result, sizeof result);
  platform::wipe(result, sizeof result);
}

// The plain form for even n: product and long division on count-word numbers.
void divide_mul(const DSTU4145ModN& mod, const uint32_t* a, const uint32_t* b,
                uint32_t* out) noexcept {
  const uint32_t k = mod.k;
  uint32_t x[kBigWorkWords] = {}, y[kBigWorkWords] = {}, nn[kBigWorkWords] = {};
  uint32_t prod[kBigWorkWords] = {}, q[kBigWorkWords] = {}, rem[kBigWorkWords] = {};
  WipeOnExit w1(x, sizeof x), w2(y, sizeof y), w3(prod, sizeof prod), w4(q, sizeof q),
      w5(rem, sizeof rem);
  // Word 0 holds the word count and the digits start at word 1, lowest first.
  x[0] = k;
  y[0] = k;
  nn[0] = k;
  std::memcpy(x + 1, a, k * sizeof(uint32_t));
  std::memcpy(y + 1, b, k * sizeof(uint32_t));
  std::memcpy(nn + 1, mod.n, k * sizeof(uint32_t));
  big_normalise(x);
  big_normalise(y);
  big_normalise(nn);
  DSTU4145BigMul(x, y, prod);
  DSTU4145BigDivMod(prod, nn, q, rem);
  // a and b were copied into x and y above, so out may be one of them.
  std::memset(out, 0, kWords * sizeof(uint32_t));
  std::memcpy(out, rem + 1, rem[0] * sizeof(uint32_t));
}

}  // namespace

void DSTU4145ModNInit(DSTU4145ModN* mod, const uint32_t* n, uint32_t n_bits) noexcept {
  std::memset(mod, 0, sizeof *mod);
  std::memcpy(mod->n, n, sizeof mod->n);
  mod->k = (n_bits + 31) / 32;
  mod->odd = n[0] & 1u;
  // An even n has no inverse modulo 2^32, so n0 and rr stay zero and products take the division.
  if (mod->odd == 0) return;
  mod->n0 = DSTU4145MontgomeryFactor(n[0]);
  // rr = 2^(64k) mod n: n is public, so the plain division serves.
  uint32_t big[kBigWorkWords] = {}, nn[kBigWorkWords] = {}, q[kBigWorkWords] = {};
  uint32_t rem[kBigWorkWords] = {};
  // For a 163-bit n, k is 6: the count is 13 and the 1 in the last digit has weight 2^(32 * 12) =
  // 2^384.
  big[0] = 2 * mod->k + 1;
  big[2 * mod->k + 1] = 1;
  nn[0] = mod->k;
  std::memcpy(nn + 1, n, mod->k * sizeof(uint32_t));
  big_normalise(nn);
  DSTU4145BigDivMod(big, nn, q, rem);
  std::memcpy(mod->rr, rem + 1, rem[0] * sizeof(uint32_t));
}

void DSTU4145ModNMul(const DSTU4145ModN& mod, const uint32_t* a, const uint32_t* b,
                     uint32_t* out) noexcept {
  if (mod.odd == 0) {
    divide_mul(mod, a, b, out);
    return;
  }
  // a b R^-1, then times R^2 R^-1.
  uint32_t t[kWords];
  montgomery_mul(mod, a, b, t);
  montgomery_mul(mod, t, mod.rr, out);
  platform::wipe(t, sizeof t);
}

void DSTU4145ModNAdd(const DSTU4145ModN& mod, const uint32_t* a, const uint32_t* b,
                     uint32_t* out) noexcept {
  const uint32_t k = mod.k;
  uint32_t t[kWords + 1] = {};
  uint64_t c = 0;
  for (uint32_t j = 0; j < k; ++j) {
    const uint64_t v = static_cast<uint64_t>(a[j]) + b[j] + c;
    t[j] = static_cast<uint32_t>(v);
    c = v >> 32;
  }
  // The carry needs its own word: with k = 1, n = 0xFFFFFFFB and a = b = n - 1, t is {0xFFFFFFF4,
  // 1} and the subtraction leaves 0xFFFFFFF9.
  t[k] = static_cast<uint32_t>(c);
  subtract_if_not_below(t, mod.n, k);
  std::memset(out, 0, kWords * sizeof(uint32_t));
  std::memcpy(out, t, k * sizeof(uint32_t));
  platform::wipe(t, sizeof t);
}

uint32_t DSTU4145ModNIsZero(const DSTU4145ModN& mod, const uint32_t* a) noexcept {
  uint32_t acc = 0;
  for (uint32_t j = 0; j < mod.k; ++j) acc |= a[j];
  return ct::mask_if_zero(acc) & 1u;
}

}  // namespace kelm::dstu4145
