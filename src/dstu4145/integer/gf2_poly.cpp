// GF(2) polynomial arithmetic by shifted additions, the Ben-Or irreducibility and primitivity
// test, and the admissibility rules of field polynomials. Public data only; not constant time.
#include "dstu4145/integer/gf2_poly.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "dstu4145/integer/bigint.h"
#include "kelmbase/dstu4145_checks.h"

namespace kelm::dstu4145 {
namespace {

constexpr uint32_t kMaxFieldDegree = 571;
constexpr uint32_t kMinFieldDegree = 163;

// The first entry of a table keyed by degree whose m matches, or null.
template <typename Entry, size_t N>
const Entry* find_degree(const Entry (&table)[N], uint32_t m) {
  for (const Entry& e : table)
    if (e.m == m) return &e;
  return nullptr;
}

// Bit length (degree + 1) ignoring zero top words; 0 for zero, also for k = 0.
uint32_t poly_bits(const uint32_t* a) {
  uint32_t k = a[0];
  while (k > 0 && a[k] == 0) --k;
  if (k == 0) return 0;
  return 32 * (k - 1) + static_cast<uint32_t>(std::bit_width(a[k]));
}

bool poly_is_zero(const uint32_t* a) { return poly_bits(a) == 0; }

bool poly_is_one(const uint32_t* a) { return poly_bits(a) == 1; }

// Drops zero top words; zero becomes k = 1 with word 1 zero.
void poly_strip(uint32_t* a) {
  uint32_t k = a[0];
  while (k > 0 && a[k] == 0) --k;
  if (k == 0) {
    a[1] = 0;
    k = 1;
  }
  a[0] = k;
}

void poly_copy(uint32_t* out, const uint32_t* a) {
  if (out != a) std::memmove(out, a, (static_cast<size_t>(a[0]) + 1) * sizeof(uint32_t));
}

void poly_set_word(uint32_t* out, uint32_t v) {
  out[0] = 1;
  out[1] = v;
}

// acc ^= b * x^s. acc's count grows to the words the shifted b reaches (from its bit length).
void xor_shifted(uint32_t* acc, const uint32_t* b, uint32_t s) {
  const uint32_t b_bits = poly_bits(b);
  if (b_bits == 0) return;
  const uint32_t need = (b_bits + s + 31) / 32;
  if (acc[0] < need) {
    for (uint32_t i = acc[0] + 1; i <= need; ++i) acc[i] = 0;
    acc[0] = need;
  }
  const uint32_t kb = (b_bits + 31) / 32;
  const uint32_t word_shift = s / 32;
  const uint32_t bit_shift = s % 32;
  if (bit_shift == 0) {
    for (uint32_t i = 1; i <= kb; ++i) acc[i + word_shift] ^= b[i];
    return;
  }
  for (uint32_t i = 1; i <= kb; ++i) {
    acc[i + word_shift] ^= b[i] << bit_shift;
    if (i + word_shift + 1 <= acc[0]) acc[i + word_shift + 1] ^= b[i] >> (32 - bit_shift);
  }
}

// The scanned operand of a product: the one with fewer words, else with fewer set bits (a on a
// tie).
bool scan_first(const uint32_t* a, const uint32_t* b) {
  if (a[0] != b[0]) return a[0] < b[0];
  uint32_t wa = 0, wb = 0;
  for (uint32_t i = 1; i <= a[0]; ++i) {
    wa += static_cast<uint32_t>(std::popcount(a[i]));
    wb += static_cast<uint32_t>(std::popcount(b[i]));
  }
  return wa <= wb;
}

bool poly_bit(const uint32_t* a, uint32_t i) {
  return (a[1 + i / 32] & DSTU4145BitMask[i % 32]) != 0;
}
void poly_flip_bit(uint32_t* a, uint32_t i) { a[1 + i / 32] ^= DSTU4145BitMask[i % 32]; }

// out = scanned * other: other shifted to every set bit of scanned, added.
void shift_and_add(const uint32_t* scanned, const uint32_t* other, uint32_t* out) {
  poly_set_word(out, 0);
  for (uint32_t i = 1; i <= scanned[0]; ++i) {
    for (uint32_t w = scanned[i]; w != 0; w &= w - 1)
      xor_shifted(out, other, 32 * (i - 1) + static_cast<uint32_t>(std::countr_zero(w)));
  }
}

// Spreads the 16 bits of x to the even bit positions: the square of a 16-bit polynomial.
uint32_t spread16(uint32_t x) {
  x = (x | (x << 8)) & 0x00FF00FFu;
  x = (x | (x << 4)) & 0x0F0F0F0Fu;
  x = (x | (x << 2)) & 0x33333333u;
  x = (x | (x << 1)) & 0x55555555u;
  return x;
}

// gcd(g, f) = 1, by Euclid's remainders alone; false for g = 0. f non-zero.
bool coprime(const uint32_t* g, const uint32_t* f) {
  uint32_t buf0[kPolyWideWords], buf1[kPolyWideWords];
  uint32_t* r0 = buf0;
  uint32_t* r1 = buf1;
  poly_copy(r0, f);
  poly_copy(r1, g);
  poly_strip(r1);
  while (!poly_is_zero(r1)) {
    DSTU4145PolyMod(r0, r1);
    uint32_t* t = r0;
    r0 = r1;
    r1 = t;
  }
  return poly_is_one(r0);
}

// out = x^e mod f, left to right: a square per bit, a one-bit shift per set bit.
void x_pow_mod(const uint32_t* e, const uint32_t* f, uint32_t* out) {
  uint32_t t[kPolyWideWords];
  poly_set_word(out, 1);
  for (uint32_t i = DSTU4145BigBitLength(e); i-- > 0;) {
    DSTU4145PolySquareMod(out, f, t);
    poly_copy(out, t);
    if ((e[1 + i / 32] & DSTU4145BitMask[i % 32]) != 0) {
      const uint32_t k = out[0];
      out[k + 1] = out[k] >> 31;
      for (uint32_t j = k; j > 1; --j) out[j] = (out[j] << 1) | (out[j - 1] >> 31);
      out[1] <<= 1;
      out[0] = k + 1;
      DSTU4145PolyMod(out, f);
    }
  }
}

// out = a xor b, normalised.
void poly_xor(const uint32_t* a, const uint32_t* b, uint32_t* out) {
  const uint32_t ka = a[0], kb = b[0];
  const uint32_t k = ka > kb ? ka : kb;
  for (uint32_t i = 1; i <= k; ++i) out[i] = (i <= ka ? a[i] : 0) ^ (i <= kb ? b[i] : 0);
  out[0] = k;
  poly_strip(out);
}

}  // namespace

void DSTU4145PolyMod(uint32_t* a, const uint32_t* f) {
  const uint32_t f_bits = poly_bits(f);
  assert(f_bits != 0 && "reduction by the zero polynomial");
  poly_strip(a);
  const uint32_t a_bits = poly_bits(a);
  if (f_bits == 0 || a_bits < f_bits) return;
  const uint32_t df = f_bits - 1;
  // A sparse f (a field polynomial) is added term by term, a dense one word by word.
  uint32_t terms[8];
  uint32_t num_terms = 0;
  bool sparse = true;
  for (uint32_t i = 1; i <= f[0] && sparse; ++i) {
    for (uint32_t w = f[i]; w != 0; w &= w - 1) {
      const uint32_t pos = 32 * (i - 1) + static_cast<uint32_t>(std::countr_zero(w));
      if (pos == df) break;
      if (num_terms == 8) {
        sparse = false;
        break;
      }
      terms[num_terms++] = pos;
    }
  }
  // Clear the bits from the top down to the degree of f; the added terms land below each bit.
  for (uint32_t i = a_bits; i-- > df;) {
    if (!poly_bit(a, i)) continue;
    const uint32_t s = i - df;
    if (sparse) {
      poly_flip_bit(a, i);
      for (uint32_t t = 0; t < num_terms; ++t) poly_flip_bit(a, s + terms[t]);
    } else {
      xor_shifted(a, f, s);
    }
  }
  poly_strip(a);
}

void DSTU4145PolySquareMod(const uint32_t* a, const uint32_t* f, uint32_t* out) {
  // Squaring over GF(2) spreads the bits: coefficient i moves to 2i.
  const uint32_t k = a[0];
  for (uint32_t i = 1; i <= k; ++i) {
    const uint32_t lo = spread16(a[i] & 0xFFFF);
    const uint32_t hi = spread16(a[i] >> 16);
    out[2 * i - 1] = lo;
    out[2 * i] = hi;
  }
  out[0] = 2 * k;
  DSTU4145PolyMod(out, f);
}

void DSTU4145PolyDivMod(const uint32_t* a, const uint32_t* b, uint32_t* q, uint32_t* r) {
  const uint32_t b_bits = poly_bits(b);
  assert(b_bits != 0 && "division by the zero polynomial");
  const uint32_t kq = a[0] == 0 ? 1 : a[0];
  std::memset(q + 1, 0, kq * sizeof(uint32_t));
  q[0] = kq;
  poly_copy(r, a);
  poly_strip(r);
  if (b_bits == 0) return;
  for (uint32_t r_bits = poly_bits(r); r_bits >= b_bits; r_bits = poly_bits(r)) {
    const uint32_t s = r_bits - b_bits;
    q[1 + s / 32] |= DSTU4145BitMask[s % 32];
    xor_shifted(r, b, s);
    poly_strip(r);
  }
  poly_strip(q);
}

void DSTU4145PolyMul(const uint32_t* a, const uint32_t* b, uint32_t* out) {
  if (scan_first(a, b))
    shift_and_add(a, b, out);
  else
    shift_and_add(b, a, out);
}

void DSTU4145PolyMulMod(const uint32_t* a, const uint32_t* b, const uint32_t* f, uint32_t* out) {
  DSTU4145PolyMul(a, b, out);
  DSTU4145PolyMod(out, f);
}

int DSTU4145PolyInvertMod(const uint32_t* a, const uint32_t* f, uint32_t* out) {
  if (poly_is_zero(a) || poly_is_zero(f)) {
    poly_set_word(out, 0);
    return 2;
  }
  uint32_t r0[kPolyWideWords], r1[kPolyWideWords], rem[kPolyWideWords], q[kPolyWideWords];
  uint32_t t0[kPolyWideWords], t1[kPolyWideWords], prod[kPolyWideWords], t[kPolyWideWords];
  poly_copy(r0, f);
  poly_strip(r0);
  poly_copy(r1, a);
  poly_strip(r1);
  poly_set_word(t0, 0);
  poly_set_word(t1, 1);
  for (;;) {
    DSTU4145PolyDivMod(r0, r1, q, rem);
    if (poly_is_zero(rem)) break;
    DSTU4145PolyMul(t1, q, prod);
    poly_xor(t0, prod, t);
    poly_copy(t0, t1);
    poly_copy(t1, t);
    poly_copy(r0, r1);
    poly_copy(r1, rem);
  }
  if (!poly_is_one(r1)) return 1;
  poly_copy(out, t1);
  return 0;
}

void DSTU4145PolyPowMod(const uint32_t* b, const uint32_t* e, const uint32_t* f, uint32_t* out) {
  uint32_t p[kPolyWideWords], t[kPolyWideWords];
  const uint32_t e_bits = DSTU4145BigBitLength(e);
  if (e_bits != 0 && (e[1] & 1) != 0)
    poly_copy(out, b);
  else
    poly_set_word(out, 1);
  poly_copy(p, b);
  for (uint32_t i = 1; i < e_bits; ++i) {
    DSTU4145PolySquareMod(p, f, t);
    poly_copy(p, t);
    if ((e[1 + i / 32] & DSTU4145BitMask[i % 32]) != 0) {
      DSTU4145PolyMulMod(p, out, f, t);
      poly_copy(out, t);
    }
  }
}

void DSTU4145MakeFieldPolynomial(uint32_t* out, uint32_t m, uint32_t k1, uint32_t k2,
                                 uint32_t k3) {
  const uint32_t k = (m >> 5) + 1;
  std::memset(out + 1, 0, k * sizeof(uint32_t));
  out[0] = k;
  out[1 + m / 32] |= DSTU4145BitMask[m % 32];
  out[1 + k1 / 32] |= DSTU4145BitMask[k1 % 32];
  if (k2 != 0) {
    out[1 + k2 / 32] |= DSTU4145BitMask[k2 % 32];
    out[1 + k3 / 32] |= DSTU4145BitMask[k3 % 32];
  }
  out[1] |= 1;
}

int DSTU4145IsPrimitivePolynomial(uint32_t m, const uint32_t* f) {
  if (poly_is_zero(f) || (f[1] & 1) == 0) return 0;

  // Ben-Or: gcd(x^(2^i) - x, f) = 1 for i = 1 .. ceil(m / 2).
  uint32_t p[kPolyWideWords], t[kPolyWideWords], g[kPolyWideWords];
  poly_set_word(p, 2);
  const uint32_t rounds = (m >> 1) + (m & 1);
  for (uint32_t i = 1; i <= rounds; ++i) {
    DSTU4145PolySquareMod(p, f, t);
    poly_copy(p, t);
    poly_copy(g, p);
    g[1] ^= 2;
    poly_strip(g);
    if (!coprime(g, f)) return 0;
  }

  const DSTU4145MersenneRecord* record = find_degree(DSTU4145MersenneFactors, m);
  if (record == nullptr) return 0;

  // x^((2^m - 1) / p) must differ from 1 for every prime p dividing 2^m - 1.
  uint32_t order[kPolyWords] = {};
  const uint32_t full_words = m >> 5;
  for (uint32_t i = 1; i <= full_words; ++i) order[i] = 0xFFFFFFFFu;
  order[0] = full_words;
  if ((m & 31) != 0) {
    order[full_words + 1] = DSTU4145BitMask[m & 31] - 1;
    order[0] = full_words + 1;
  }
  uint32_t e[kBigWorkWords], rem[kBigWorkWords], r[kPolyWideWords];
  for (uint32_t j = 0; j < record->count; ++j) {
    DSTU4145BigDivMod(order, record->factors[j], e, rem);
    x_pow_mod(e, f, r);
    poly_strip(r);
    if (poly_is_one(r)) return 0;
  }
  return 1;
}

int DSTU4145CheckFieldPolynomial(uint32_t m, uint32_t k1, uint32_t k2, uint32_t k3) {
  if (m > kMaxFieldDegree || m < kMinFieldDegree) return 0;
  if (m == kMaxFieldDegree && k1 == 10 && k2 == 5 && k3 == 2) return 1;
  const DSTU4145StandardPolynomial* row = find_degree(DSTU4145StandardPolynomials, m);
  if (row == nullptr) return 0;
  if (row->k1 == k1 && row->k2 == k2 && row->k3 == k3) return 1;

  const bool well_formed = k1 < m && k2 < m && k3 < m && k1 != 0 && (k2 == 0) == (k3 == 0) &&
                           k1 != k2 && k1 != k3 && (k2 != k3 || k2 == 0);
  if (!well_formed) return 0;
  uint32_t f[kPolyWords];
  DSTU4145MakeFieldPolynomial(f, m, k1, k2, k3);
  return DSTU4145IsPrimitivePolynomial(m, f);
}

}  // namespace kelm::dstu4145

// Declared in include/kelmbase/dstu4145_checks.h.
extern "C" int32_t DSTU4145IsPolynomPermissible(uint32_t m, uint32_t k1, uint32_t k2,
                                                uint32_t k3) noexcept {
  return kelm::dstu4145::DSTU4145CheckFieldPolynomial(m, k1, k2, k3);
}
