// Polynomials over GF(2) in the DSTU4145BigInt layout (bigint.h): word 0 holds the count k of value
// words, bit i of the value is the coefficient of x^i. The zero polynomial is k = 1 with word 1
// zero; zero tests also take k = 0 as zero. Shift-and-add products, squares by spreading bits,
// remainders bit by bit from the top (term by term for a sparse modulus); used only to decide
// whether a field polynomial is admissible. Not constant time (polynomials are public).
//
// Operands and reduced results have degree below 608 (at most 19 value words, 20-word buffers);
// a product before reduction, and the result of DSTU4145PolyMul, needs kPolyWideWords words.
#pragma once

#include <cstdint>

namespace kelm::dstu4145 {

// Buffer words (count word included) for reduced polynomials and for unreduced products.
inline constexpr uint32_t kPolyWords = 20;
inline constexpr uint32_t kPolyWideWords = 41;

// One standard field polynomial x^m + x^k1 [+ x^k2 + x^k3] + 1; k2 = k3 = 0 for a trinomial.
struct DSTU4145StandardPolynomial {
  uint32_t m;
  uint32_t k1;
  uint32_t k2;
  uint32_t k3;
};
inline constexpr int kNumStandardPolynomials = 60;
// The primitive polynomial of every prime degree from 163 to 509, in ascending degree.
extern const DSTU4145StandardPolynomial DSTU4145StandardPolynomials[kNumStandardPolynomials];

// The prime factors of 2^m - 1, ascending, each as often as it divides; the one "factor" of
// 2^1 - 1 is 1. Slots beyond count are zero.
struct DSTU4145MersenneRecord {
  uint32_t m;
  uint32_t count;             // 1..10
  uint32_t factors[10][20];   // each a DSTU4145BigInt (count word first)
};
inline constexpr int kNumMersenneRecords = 76;
// Degrees 1..16, then the degrees of DSTU4145StandardPolynomials in the same order.
extern const DSTU4145MersenneRecord DSTU4145MersenneFactors[kNumMersenneRecords];

// In place a := a mod f, f non-zero; a needs room for its own words.
void DSTU4145PolyMod(uint32_t* a, const uint32_t* f);

// out = a^2 mod f; out distinct from a and f, with room for 2 ka words.
void DSTU4145PolySquareMod(const uint32_t* a, const uint32_t* f, uint32_t* out);

// q = a div b, r = a mod b, b non-zero; r may be a; q distinct from a, b and r, with room for a's
// word count.
void DSTU4145PolyDivMod(const uint32_t* a, const uint32_t* b, uint32_t* q, uint32_t* r);

// out = a b; out distinct from a and b, with room for ka + kb words; out may keep zero top words.
void DSTU4145PolyMul(const uint32_t* a, const uint32_t* b, uint32_t* out);

// out = a b mod f; out distinct from a, b and f, with room for ka + kb words.
void DSTU4145PolyMulMod(const uint32_t* a, const uint32_t* b, const uint32_t* f, uint32_t* out);

// 0 when gcd(a, f) = 1, with out = a^-1 mod f (out may keep zero top words); 1 when the gcd is not
// 1 (out not written); 2 when a or f is zero, with out = 0. Extended Euclid with full quotients.
int DSTU4145PolyInvertMod(const uint32_t* a, const uint32_t* f, uint32_t* out);

// out = b^e mod f by right-to-left square-and-multiply; e is a DSTU4145BigInt, e = 0 gives 1 and
// e = 1 gives b as it is. out distinct from b, e and f.
void DSTU4145PolyPowMod(const uint32_t* b, const uint32_t* e, const uint32_t* f, uint32_t* out);

// out = x^m + x^k1 + 1, or x^m + x^k1 + x^k2 + x^k3 + 1 when k2 is non-zero; m / 32 + 2 words of
// room. The exponents are below m.
void DSTU4145MakeFieldPolynomial(uint32_t* out, uint32_t m, uint32_t k1, uint32_t k2, uint32_t k3);

// 1 when f (of degree m) is irreducible (Ben-Or) and x has order 2^m - 1 modulo f, checked
// against the factors of 2^m - 1 in DSTU4145MersenneFactors; 0 otherwise, also for a degree
// without a record.
int DSTU4145IsPrimitivePolynomial(uint32_t m, const uint32_t* f);

// 1 when x^m + x^k1 [+ x^k2 + x^k3] + 1 is admissible: m = 571 with (10, 5, 2); the table row of
// m exactly; or a well-formed polynomial of a listed degree that is primitive. 0 otherwise; the
// degree is checked (163..571) before any arithmetic.
int DSTU4145CheckFieldPolynomial(uint32_t m, uint32_t k1, uint32_t k2, uint32_t k3);

}  // namespace kelm::dstu4145
