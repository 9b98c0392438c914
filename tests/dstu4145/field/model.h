// An independent, deliberately plain model of GF(2^m) for the differential tests: elements are
// vectors of bits (one byte per coefficient), products are schoolbook convolutions. Nothing here
// shares code with the library.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace model {

using Bits = std::vector<uint8_t>;  // Bits[i] is the coefficient of x^i (or coordinate i)

// The library's 20-word form and back.
inline Bits FromWords(const uint32_t* w, unsigned nbits) {
  Bits b(nbits);
  for (unsigned i = 0; i < nbits; ++i) b[i] = (w[i / 32] >> (i % 32)) & 1;
  return b;
}
inline std::vector<uint32_t> ToWords(const Bits& b, unsigned nwords = 20) {
  std::vector<uint32_t> w(nwords, 0);
  for (unsigned i = 0; i < b.size(); ++i)
    if (b[i]) w[i / 32] |= 1u << (i % 32);
  return w;
}

// Big-endian hex number to 20 words.
inline std::vector<uint32_t> WordsFromHex(const std::string& hex) {
  std::vector<uint32_t> w(20, 0);
  unsigned bit = 0;
  for (size_t k = hex.size(); k-- > 0;) {
    const char c = hex[k];
    const unsigned v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    for (unsigned j = 0; j < 4; ++j, ++bit)
      if ((v >> j) & 1) w[bit / 32] |= 1u << (bit % 32);
  }
  return w;
}

inline Bits Random(std::mt19937_64& rng, unsigned m) {
  Bits b(m);
  for (auto& x : b) x = rng() & 1;
  return b;
}

inline Bits Xor(const Bits& a, const Bits& b) {
  Bits r(a);
  for (size_t i = 0; i < b.size(); ++i) r[i] ^= b[i];
  return r;
}

inline bool IsZero(const Bits& a) {
  for (auto x : a)
    if (x) return false;
  return true;
}

// Tr(a) = a + a^2 + ... + a^(2^(m-1)), which is 0 or one; its coordinate 0 (in polynomial basis
// the constant term, in normal basis any coordinate) says which.
template <typename Field>
unsigned TraceOf(const Field& f, const Bits& a) {
  Bits s = a, t = a;
  for (unsigned i = 1; i < f.m; ++i) {
    t = f.Sqr(t);
    s = Xor(s, t);
  }
  return s[0];
}

// H(a) = a + a^4 + ... + a^(4^((m-1)/2)).
template <typename Field>
Bits HalfTraceOf(const Field& f, const Bits& a) {
  Bits s = a, t = a;
  for (unsigned i = 1; i <= (f.m - 1) / 2; ++i) {
    t = f.Sqr(f.Sqr(t));
    s = Xor(s, t);
  }
  return s;
}

// GF(2)[x] / (x^m + sum of x^e for e in exps), polynomial basis.
struct PB {
  unsigned m;
  std::vector<unsigned> exps;  // the exponents below m with a set coefficient (0 included)

  Bits Reduce(Bits t) const {
    for (size_t i = t.size(); i-- > m;) {
      if (!t[i]) continue;
      t[i] = 0;
      for (unsigned e : exps) t[i - m + e] ^= 1;
    }
    t.resize(m);
    return t;
  }
  Bits Mul(const Bits& a, const Bits& b) const {
    Bits t(2 * m, 0);
    for (unsigned i = 0; i < m; ++i)
      if (a[i])
        for (unsigned j = 0; j < m; ++j) t[i + j] ^= b[j];
    return Reduce(t);
  }
  Bits Sqr(const Bits& a) const {
    Bits t(2 * m, 0);
    for (unsigned i = 0; i < m; ++i) t[2 * i] = a[i];
    return Reduce(t);
  }
  Bits One() const {
    Bits r(m, 0);
    r[0] = 1;
    return r;
  }
  unsigned Trace(const Bits& a) const { return TraceOf(*this, a); }
  Bits HalfTrace(const Bits& a) const { return HalfTraceOf(*this, a); }
};

// Type II optimal normal basis of GF(2^m), p = 2m + 1: coordinate i is the coefficient of
// beta^(2^(m-1-i)); products are formed in GF(2)[z]/(z^p - 1) with beta^(2^k) = z^e + z^(p-e),
// e = 2^k mod p, and coordinate i of a result is c_e + c_0.
struct NB {
  unsigned m, p;
  std::vector<unsigned> e;  // e[i] = 2^(m-1-i) mod p, the ring exponent of coordinate i

  explicit NB(unsigned degree) : m(degree), p(2 * degree + 1), e(degree) {
    unsigned v = 1;  // 2^k mod p for k = 0, 1, ...
    for (unsigned k = 0; k < m; ++k) {
      e[m - 1 - k] = v;
      v = (2 * v) % p;
    }
  }
  Bits ToRing(const Bits& a) const {
    Bits r(p, 0);
    for (unsigned i = 0; i < m; ++i) {
      r[e[i]] ^= a[i];
      r[p - e[i]] ^= a[i];
    }
    return r;
  }
  Bits FromRing(const Bits& r) const {
    Bits a(m, 0);
    for (unsigned i = 0; i < m; ++i) a[i] = r[e[i]] ^ r[0];
    return a;
  }
  Bits Mul(const Bits& a, const Bits& b) const {
    const Bits x = ToRing(a), y = ToRing(b);
    Bits c(p, 0);
    for (unsigned i = 0; i < p; ++i) {
      if (!x[i]) continue;
      for (unsigned j = 0; j < p; ++j) {
        const unsigned k = i + j < p ? i + j : i + j - p;
        c[k] ^= y[j];
      }
    }
    return FromRing(c);
  }
  // The Frobenius map in the ring: z^t -> z^(2t).
  Bits Sqr(const Bits& a) const {
    const Bits x = ToRing(a);
    Bits c(p, 0);
    for (unsigned t = 0; t < p; ++t) c[(2 * t) % p] ^= x[t];
    return FromRing(c);
  }
  Bits One() const { return Bits(m, 1); }
  unsigned Parity(const Bits& a) const {
    unsigned t = 0;
    for (auto x : a) t ^= x;
    return t;
  }
  unsigned Trace(const Bits& a) const { return TraceOf(*this, a); }
  Bits HalfTrace(const Bits& a) const { return HalfTraceOf(*this, a); }
};

}  // namespace model
