// Montgomery exponentiation on 64-bit limbs (coarsely integrated operand scanning) with a fixed
// four-bit window. Working values are wiped before return.
#include "dstu4145/integer/bigint_pow64.h"

#include <cstring>

#include "core/record.h"
#include "dstu4145/integer/bigint.h"

namespace kelm::dstu4145 {

#if defined(__SIZEOF_INT128__)

namespace {

using u128 = unsigned __int128;

// t >= n over `limbs` limbs.
bool at_least(const uint64_t* t, const uint64_t* n, uint32_t limbs) {
  for (uint32_t i = limbs; i-- > 0;)
    if (t[i] != n[i]) return t[i] > n[i];
  return true;
}

// t -= n over `limbs` limbs, the borrow dropped (the caller knows the true value is below n).
void subtract(uint64_t* t, const uint64_t* n, uint32_t limbs) {
  uint64_t borrow = 0;
  for (uint32_t i = 0; i < limbs; ++i) {
    const u128 d = static_cast<u128>(t[i]) - n[i] - borrow;
    t[i] = static_cast<uint64_t>(d);
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
}

// r = a b R^-1 mod n for a, b < n; r may alias a or b.
void mont_mul(uint64_t* r, const uint64_t* a, const uint64_t* b, const Mont64Modulus& m) {
  const uint32_t L = m.limbs;
  uint64_t t[kMont64MaxLimbs + 2] = {};
  for (uint32_t i = 0; i < L; ++i) {
    u128 c = 0;
    const uint64_t bi = b[i];
    for (uint32_t j = 0; j < L; ++j) {
      c = static_cast<u128>(a[j]) * bi + t[j] + static_cast<uint64_t>(c >> 64);
      t[j] = static_cast<uint64_t>(c);
    }
    c = static_cast<u128>(t[L]) + static_cast<uint64_t>(c >> 64);
    t[L] = static_cast<uint64_t>(c);
    t[L + 1] = static_cast<uint64_t>(c >> 64);

    const uint64_t q = t[0] * m.n0inv;
    c = static_cast<u128>(q) * m.n[0] + t[0];
    for (uint32_t j = 1; j < L; ++j) {
      c = static_cast<u128>(q) * m.n[j] + t[j] + static_cast<uint64_t>(c >> 64);
      t[j - 1] = static_cast<uint64_t>(c);
    }
    c = static_cast<u128>(t[L]) + static_cast<uint64_t>(c >> 64);
    t[L - 1] = static_cast<uint64_t>(c);
    t[L] = t[L + 1] + static_cast<uint64_t>(c >> 64);
  }
  // t < 2n: one conditional subtraction.
  if (t[L] != 0 || at_least(t, m.n, L)) subtract(t, m.n, L + 1);
  std::memcpy(r, t, L * sizeof(uint64_t));
  platform::wipe(t, sizeof t);
}

// x = 2x mod n for x < n.
void double_mod(uint64_t* x, const Mont64Modulus& m) {
  const uint32_t L = m.limbs;
  uint64_t carry = 0;
  for (uint32_t i = 0; i < L; ++i) {
    const uint64_t v = x[i];
    x[i] = (v << 1) | carry;
    carry = v >> 63;
  }
  if (carry != 0 || at_least(x, m.n, L)) subtract(x, m.n, L);
}

void load_limbs(uint64_t* out, const uint32_t* a, uint32_t limbs) {
  std::memset(out, 0, limbs * sizeof(uint64_t));
  for (uint32_t i = 0; i < a[0] && i < 2 * limbs; ++i)
    out[i / 2] |= static_cast<uint64_t>(a[1 + i]) << (32 * (i % 2));
}

// Bits 4w .. 4w + 3 of e.
uint32_t nibble(const uint32_t* e, uint32_t w) {
  const uint32_t word = w / 8 + 1;
  return word > e[0] ? 0 : (e[word] >> (4 * (w % 8))) & 0xF;
}

struct PowWork {
  uint64_t table[16][kMont64MaxLimbs];  // x^j R mod n
  uint64_t acc[kMont64MaxLimbs];
};

}  // namespace

bool mont64_available() { return true; }

bool mont64_prepare(Mont64Modulus* m, const uint32_t* n) {
  const uint32_t k = n[0];
  if (k == 0 || k > kBigMaxExportWords || (n[1] & 1) == 0 || (k == 1 && n[1] == 1)) return false;
  std::memset(m, 0, sizeof *m);
  m->words = k;
  m->limbs = (k + 1) / 2;
  load_limbs(m->n, n, m->limbs);
  // Newton's iteration doubles the correct low bits of the inverse: 3, 6, ..., 96.
  uint64_t inv = m->n[0];
  for (int i = 0; i < 5; ++i) inv *= 2 - m->n[0] * inv;
  m->n0inv = 0 - inv;
  // R mod n and R^2 mod n by doubling 1: 64 L and then 64 L more times.
  uint64_t x[kMont64MaxLimbs] = {1};
  for (uint32_t i = 0; i < 64 * m->limbs; ++i) double_mod(x, *m);
  std::memcpy(m->r1, x, sizeof x);
  for (uint32_t i = 0; i < 64 * m->limbs; ++i) double_mod(x, *m);
  std::memcpy(m->r2, x, sizeof x);
  return true;
}

void mont64_pow(const Mont64Modulus& m, const uint32_t* x, const uint32_t* e, uint32_t* out) {
  const uint32_t L = m.limbs;
  PowWork w;
  WipeOnExit wipe_work(&w, sizeof w);
  uint64_t base[kMont64MaxLimbs];
  WipeOnExit wipe_base(base, sizeof base);
  load_limbs(base, x, L);

  std::memcpy(w.table[0], m.r1, sizeof w.table[0]);
  mont_mul(w.table[1], base, m.r2, m);
  for (int j = 2; j < 16; ++j) mont_mul(w.table[j], w.table[j - 1], w.table[1], m);

  std::memcpy(w.acc, m.r1, sizeof w.acc);
  const uint32_t nibbles = 8 * e[0];
  for (uint32_t i = nibbles; i-- > 0;) {
    for (int s = 0; s < 4; ++s) mont_mul(w.acc, w.acc, w.acc, m);
    const uint32_t v = nibble(e, i);
    if (v != 0) mont_mul(w.acc, w.acc, w.table[v], m);
  }
  uint64_t one[kMont64MaxLimbs] = {1};
  mont_mul(w.acc, w.acc, one, m);

  out[0] = m.words;
  for (uint32_t i = 0; i < m.words; ++i)
    out[1 + i] = static_cast<uint32_t>(w.acc[i / 2] >> (32 * (i % 2)));
}

#else  // no 128-bit product: the 32-bit reference serves

bool mont64_available() { return false; }
bool mont64_prepare(Mont64Modulus*, const uint32_t*) { return false; }
void mont64_pow(const Mont64Modulus&, const uint32_t*, const uint32_t*, uint32_t*) {}

#endif

}  // namespace kelm::dstu4145
