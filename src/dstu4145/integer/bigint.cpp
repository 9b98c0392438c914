// Multi-precision integer basics: bit length, addition, subtraction, schoolbook squaring and
// multiplication, long division in 16-bit digits (Knuth's Algorithm D) and the Montgomery factor,
// conversion and reduction. Not constant time.
#include "dstu4145/integer/bigint.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "core/record.h"

namespace kelm::dstu4145 {

const uint32_t DSTU4145BitMask[32] = {
    0x00000001, 0x00000002, 0x00000004, 0x00000008, 0x00000010, 0x00000020, 0x00000040,
    0x00000080, 0x00000100, 0x00000200, 0x00000400, 0x00000800, 0x00001000, 0x00002000,
    0x00004000, 0x00008000, 0x00010000, 0x00020000, 0x00040000, 0x00080000, 0x00100000,
    0x00200000, 0x00400000, 0x00800000, 0x01000000, 0x02000000, 0x04000000, 0x08000000,
    0x10000000, 0x20000000, 0x40000000, 0x80000000,
};

namespace {

// Number of value words once zero top words are left off (at least 1).
uint32_t effective_words(const uint32_t* a) {
  uint32_t k = a[0];
  while (k > 1 && a[k] == 0) --k;
  return k;
}

// Swaps the operands when b has more words than a (a stays first on a tie).
void longer_first(const uint32_t*& a, const uint32_t*& b) {
  if (b[0] > a[0]) {
    const uint32_t* t = a;
    a = b;
    b = t;
  }
}

// 16-bit digits of a working value: twice the words, plus the digit a normalising shift adds.
constexpr uint32_t kDigits = 2 * kBigWorkWords + 2;

void unpack_digits(uint16_t* d, const uint32_t* a, uint32_t k) {
  for (uint32_t i = 0; i < k; ++i) {
    d[2 * i] = static_cast<uint16_t>(a[1 + i]);
    d[2 * i + 1] = static_cast<uint16_t>(a[1 + i] >> 16);
  }
}

// Writes num_digits digits (padded to whole words) into out as a normalised number.
void pack_digits(uint32_t* out, const uint16_t* d, uint32_t num_digits) {
  const uint32_t k = num_digits == 0 ? 1 : (num_digits + 1) / 2;
  for (uint32_t i = 0; i < k; ++i) {
    const uint32_t lo = 2 * i < num_digits ? d[2 * i] : 0;
    const uint32_t hi = 2 * i + 1 < num_digits ? d[2 * i + 1] : 0;
    out[1 + i] = lo | (hi << 16);
  }
  out[0] = k;
  big_normalise(out);
}

// u[j..j+nv] -= qhat * v[0..nv-1]; returns true when the result went negative.
bool multiply_subtract(uint16_t* u, const uint16_t* v, uint32_t nv, uint32_t qhat) {
  uint32_t carry = 0;   // high half of the running product
  uint32_t borrow = 0;  // 0 or 1
  for (uint32_t i = 0; i < nv; ++i) {
    const uint32_t p = qhat * v[i] + carry;
    carry = p >> 16;
    const uint32_t t = static_cast<uint32_t>(u[i]) - (p & 0xFFFF) - borrow;
    u[i] = static_cast<uint16_t>(t);
    borrow = t >> 31;
  }
  const uint32_t t = static_cast<uint32_t>(u[nv]) - carry - borrow;
  u[nv] = static_cast<uint16_t>(t);
  return (t >> 31) != 0;
}

}  // namespace

void big_normalise(uint32_t* a) {
  uint32_t k = a[0];
  while (k > 1 && a[k] == 0) --k;
  if (k == 0) {
    k = 1;
    a[1] = 0;
  }
  a[0] = k;
}

int big_compare(const uint32_t* a, const uint32_t* b) {
  const uint32_t ka = effective_words(a);
  const uint32_t kb = effective_words(b);
  if (ka != kb) return ka > kb ? 1 : -1;
  for (uint32_t i = ka; i >= 1; --i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  }
  return 0;
}

void big_copy(uint32_t* out, const uint32_t* a) {
  if (out != a) std::memmove(out, a, (static_cast<size_t>(a[0]) + 1) * sizeof(uint32_t));
}

bool big_equals_word(const uint32_t* a, uint32_t v) {
  return effective_words(a) == 1 && a[1] == v;
}

uint32_t DSTU4145BigBitLength(const uint32_t* a) {
  const uint32_t k = a[0];
  if (k == 0) return 0;
  return 32 * (k - 1) + static_cast<uint32_t>(std::bit_width(a[k]));
}

void DSTU4145BigAdd(const uint32_t* a, const uint32_t* b, uint32_t* out) {
  const uint32_t* longer = a;
  const uint32_t* shorter = b;
  longer_first(longer, shorter);
  const uint32_t kl = longer[0];
  const uint32_t ks = shorter[0];
  uint64_t carry = 0;
  uint32_t i = 1;
  for (; i <= ks; ++i) {
    const uint64_t s = static_cast<uint64_t>(longer[i]) + shorter[i] + carry;
    out[i] = static_cast<uint32_t>(s);
    carry = s >> 32;
  }
  for (; i <= kl; ++i) {
    const uint64_t s = static_cast<uint64_t>(longer[i]) + carry;
    out[i] = static_cast<uint32_t>(s);
    carry = s >> 32;
  }
  if (carry != 0) {
    out[kl + 1] = 1;
    out[0] = kl + 1;
  } else {
    out[0] = kl;
  }
}

void DSTU4145BigSub(const uint32_t* a, const uint32_t* b, uint32_t* out) {
  const uint32_t ka = a[0];
  const uint32_t kb = b[0];
  if (ka < kb) return;
  uint64_t borrow = 0;
  uint32_t i = 1;
  for (; i <= kb; ++i) {
    const uint64_t d = static_cast<uint64_t>(a[i]) - b[i] - borrow;
    out[i] = static_cast<uint32_t>(d);
    borrow = (d >> 32) & 1;
  }
  for (; i <= ka; ++i) {
    const uint64_t d = static_cast<uint64_t>(a[i]) - borrow;
    out[i] = static_cast<uint32_t>(d);
    borrow = (d >> 32) & 1;
  }
  out[0] = ka;
  big_normalise(out);
}

void DSTU4145BigSquare(const uint32_t* __restrict a, uint32_t* __restrict out) {
  const uint32_t k = a[0];
  std::memset(out + 1, 0, 2 * static_cast<size_t>(k) * sizeof(uint32_t));
  // Cross products a_i a_j, i < j, at word i + j - 1; each row's last carry lands in word i + k,
  // which no earlier row reached.
  for (uint32_t i = 1; i < k; ++i) {
    const uint64_t ai = a[i];
    uint64_t carry = 0;
    uint32_t* row = out + 2 * i;     // word i + j - 1 for j = i + 1
    const uint32_t* aj = a + i + 1;
    for (size_t j = 0; j < k - i; ++j) {
      const uint64_t p = ai * aj[j] + row[j];
      const uint64_t t = p + carry;
      row[j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    out[i + k] = static_cast<uint32_t>(carry);
  }
  // Double the cross sum.
  uint32_t top_bit = 0;
  for (uint32_t w = 1; w <= 2 * k; ++w) {
    const uint32_t v = out[w];
    out[w] = (v << 1) | top_bit;
    top_bit = v >> 31;
  }
  // Add the squares a_i^2 at words 2i - 1 and 2i.
  uint64_t carry = 0;
  for (uint32_t i = 1; i <= k; ++i) {
    const uint64_t sq = static_cast<uint64_t>(a[i]) * a[i];
    uint64_t t = static_cast<uint64_t>(out[2 * i - 1]) + static_cast<uint32_t>(sq) + carry;
    out[2 * i - 1] = static_cast<uint32_t>(t);
    carry = t >> 32;
    t = static_cast<uint64_t>(out[2 * i]) + (sq >> 32) + carry;
    out[2 * i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  out[0] = 2 * k;
  big_normalise(out);
}

void DSTU4145BigMul(const uint32_t* a, const uint32_t* b, uint32_t* __restrict out) {
  const uint32_t* row = a;
  const uint32_t* col = b;
  longer_first(row, col);
  const uint32_t kr = row[0];
  const uint32_t kc = col[0];
  std::memset(out + 1, 0, (static_cast<size_t>(kr) + kc) * sizeof(uint32_t));
  for (uint32_t j = 1; j <= kc; ++j) {
    const uint64_t cj = col[j];
    uint64_t carry = 0;
    uint32_t* acc = out + j;  // word i + j - 1 for i = 1
    const uint32_t* rw = row + 1;
    for (size_t i = 0; i < kr; ++i) {
      const uint64_t p = rw[i] * cj + acc[i];
      const uint64_t t = p + carry;
      acc[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    out[j + kr] = static_cast<uint32_t>(carry);
  }
  out[0] = kr + kc;
  big_normalise(out);
}

void DSTU4145BigDivMod(const uint32_t* a, const uint32_t* b, uint32_t* q, uint32_t* r) {
  const uint32_t ka = effective_words(a);
  const uint32_t kb = effective_words(b);
  assert(!(kb == 1 && b[1] == 0) && "division by zero");
  assert(ka < kBigWorkWords && kb < kBigWorkWords);
  if ((kb == 1 && b[1] == 0) || ka < kb) {  // q = 0, r = a
    std::memmove(r + 1, a + 1, ka * sizeof(uint32_t));
    r[0] = ka;
    big_set_word(q, 0);
    return;
  }
  if (ka == kb) {
    uint32_t i = ka;
    while (i > 1 && a[i] == b[i]) --i;
    if (a[i] == b[i]) {  // a = b
      big_set_word(q, 1);
      big_set_word(r, 0);
      return;
    }
    if (a[i] < b[i]) {
      std::memmove(r + 1, a + 1, ka * sizeof(uint32_t));
      r[0] = ka;
      big_set_word(q, 0);
      return;
    }
  }

  uint16_t u[kDigits] = {};   // the running remainder, r's digits
  uint16_t v[kDigits] = {};   // the divisor, shifted
  uint16_t qd[kDigits] = {};  // quotient digits
  uint16_t saved[kDigits];    // digits of u a trial subtraction may have to give back
  WipeOnExit wipe_u(u, sizeof u);
  WipeOnExit wipe_v(v, sizeof v);
  WipeOnExit wipe_q(qd, sizeof qd);
  WipeOnExit wipe_saved(saved, sizeof saved);
  unpack_digits(u, a, ka);
  unpack_digits(v, b, kb);
  uint32_t nu = 2 * ka;
  while (nu > 1 && u[nu - 1] == 0) --nu;
  uint32_t nv = 2 * kb;
  while (nv > 1 && v[nv - 1] == 0) --nv;
  const uint32_t nq = 2 * (ka - kb + 1);

  if (nv == 1) {
    // Short division by one digit.
    const uint32_t d = v[0];
    uint32_t rem = 0;
    for (uint32_t j = nu; j-- > 0;) {
      const uint32_t cur = (rem << 16) | u[j];
      qd[j] = static_cast<uint16_t>(cur / d);
      rem = cur % d;
    }
    pack_digits(q, qd, nq < nu ? nq : nu);
    r[0] = 1;
    r[1] = rem;
    return;
  }

  // Normalise so the divisor's top digit has its high bit set; u gains a digit.
  const uint32_t g = static_cast<uint32_t>(std::countl_zero(v[nv - 1]));
  if (g != 0) {
    for (uint32_t i = nv - 1; i > 0; --i)
      v[i] = static_cast<uint16_t>((static_cast<uint32_t>(v[i]) << g) | (v[i - 1] >> (16 - g)));
    v[0] = static_cast<uint16_t>(static_cast<uint32_t>(v[0]) << g);
    u[nu] = static_cast<uint16_t>(u[nu - 1] >> (16 - g));
    for (uint32_t i = nu - 1; i > 0; --i)
      u[i] = static_cast<uint16_t>((static_cast<uint32_t>(u[i]) << g) | (u[i - 1] >> (16 - g)));
    u[0] = static_cast<uint16_t>(static_cast<uint32_t>(u[0]) << g);
  } else {
    u[nu] = 0;
  }

  const uint32_t v1 = v[nv - 1];
  const uint32_t v2 = v[nv - 2];
  for (uint32_t j = nu - nv + 1; j-- > 0;) {
    const uint32_t top2 = (static_cast<uint32_t>(u[j + nv]) << 16) | u[j + nv - 1];
    uint32_t qhat = u[j + nv] == v1 ? 0xFFFF : top2 / v1;
    if (qhat != 0) {
      // Trial-digit correction against the divisor's second digit: what the top three digits
      // of u leave after qhat * v1 must cover qhat * v2.
      const uint64_t top3 = (static_cast<uint64_t>(top2) << 16) | u[j + nv - 2];
      while (static_cast<uint64_t>(qhat) * v2 > top3 - (static_cast<uint64_t>(qhat) * v1 << 16))
        --qhat;
      std::memcpy(saved, u + j, (nv + 1) * sizeof(uint16_t));
      if (multiply_subtract(u + j, v, nv, qhat)) {
        // One too many: give the digits back and subtract one divisor less.
        std::memcpy(u + j, saved, (nv + 1) * sizeof(uint16_t));
        --qhat;
        multiply_subtract(u + j, v, nv, qhat);
      }
    }
    qd[j] = static_cast<uint16_t>(qhat);
  }

  // The remainder is u[0..nv), shifted back by g bits.
  if (g != 0) {
    for (uint32_t i = 0; i < nv; ++i)
      u[i] = static_cast<uint16_t>((u[i] >> g) | (static_cast<uint32_t>(u[i + 1]) << (16 - g)));
  }
  pack_digits(q, qd, nu - nv + 1 < nq ? nu - nv + 1 : nq);
  pack_digits(r, u, nv);
}

uint32_t DSTU4145MontgomeryFactor(uint32_t w) {
  if (w == 1) return 0xFFFFFFFFu;
  // Euclid on (2^32, w): the first step divides 2^32 - 1 and adds one back to the remainder.
  uint32_t quot = 0xFFFFFFFFu / w;
  uint32_t rem = 0xFFFFFFFFu % w + 1;
  if (rem == w) {
    ++quot;
    rem = 0;
  }
  // r_prev, r_cur: consecutive remainders; c_prev, c_cur: magnitudes of their cofactors of w,
  // whose signs alternate.
  uint32_t r_prev = w, r_cur = rem;
  uint32_t c_prev = 1, c_cur = quot;
  uint32_t steps = 1;
  while (r_cur != 0) {
    const uint32_t qq = r_prev / r_cur;
    const uint32_t next_r = r_prev - qq * r_cur;
    const uint32_t next_c = c_prev + qq * c_cur;
    r_prev = r_cur;
    r_cur = next_r;
    c_prev = c_cur;
    c_cur = next_c;
    ++steps;
  }
  return (steps & 1) != 0 ? 0u - c_prev : c_prev;
}

void DSTU4145BigToMontgomery(const uint32_t* x, uint32_t k, const uint32_t* n, uint32_t* out) {
  const uint32_t kx = x[0];
  std::memset(out + 1, 0, k * sizeof(uint32_t));
  std::memcpy(out + 1 + k, x + 1, kx * sizeof(uint32_t));
  out[0] = kx + k;
  uint32_t quotient[kBigWorkWords];
  WipeOnExit wipe_q(quotient, sizeof quotient);
  DSTU4145BigDivMod(out, n, quotient, out);
}

void DSTU4145MontgomeryReduce(uint32_t* __restrict T, uint32_t k, const uint32_t* __restrict n,
                              uint32_t nprime) {
  assert(T[0] <= 2 * k + 1 && k <= kBigMaxModulusWords);
  const uint32_t top = 2 * k + 1;
  for (uint32_t i = T[0] + 1; i <= top; ++i) T[i] = 0;
  T[0] = k;
  for (uint32_t i = 0; i < k; ++i) {
    const uint64_t u = static_cast<uint32_t>(T[1 + i] * nprime);
    uint64_t carry = 0;
    uint32_t* row = T + i + 1;
    const uint32_t* nw = n + 1;
    for (size_t j = 0; j < k; ++j) {
      const uint64_t p = u * nw[j] + row[j];  // off the carry chain
      const uint64_t t = p + carry;
      row[j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    for (uint32_t w = 1 + i + k; carry != 0 && w <= top; ++w) {
      const uint64_t t = static_cast<uint64_t>(T[w]) + carry;
      T[w] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  }
  // The candidate T[k+1 .. 2k+1] is below 2n: subtract n once when it is at least n.
  bool at_least_n = T[top] != 0;
  if (!at_least_n) {
    uint32_t i = k;
    while (i > 1 && T[k + i] == n[i]) --i;
    at_least_n = T[k + i] >= n[i];
  }
  if (at_least_n) {
    uint64_t borrow = 0;
    for (uint32_t j = 1; j <= k; ++j) {
      const uint64_t d = static_cast<uint64_t>(T[k + j]) - n[j] - borrow;
      T[j] = static_cast<uint32_t>(d);
      borrow = (d >> 32) & 1;
    }
  } else {
    for (uint32_t j = 1; j <= k; ++j) T[j] = T[k + j];
  }
}

}  // namespace kelm::dstu4145
