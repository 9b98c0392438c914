// Unsigned multi-precision integers of the DSTU 4145 code: schoolbook arithmetic on 32-bit words,
// long division in 16-bit digits, and modular exponentiation by Montgomery multiplication with a
// sliding window. Not constant time: loop counts and branches follow the operands' lengths and
// values.
//
// A DSTU4145BigInt is a caller-owned word array: word 0 holds k, the number of value words
// (k >= 1); words 1..k hold the value, least significant first. Normalised form has a non-zero
// word k, except for zero, which is k = 1 with word 1 zero. Results are normalised and operands
// expected normalised unless a function says otherwise. The same layout carries GF(2) polynomials
// (gf2_poly.h). Every intermediate value fits a working buffer of kBigWorkWords words.
#pragma once

#include <cstdint>

namespace kelm::dstu4145 {

// Words of a working buffer, count word included: the largest value any operation here forms.
inline constexpr uint32_t kBigWorkWords = 60;
// Value words of a number on the export boundary (a 76-byte DSTU4145Element).
inline constexpr uint32_t kBigMaxExportWords = 19;
// Largest modulus word count of the Montgomery operations: 2k + 2 words must fit a work buffer.
inline constexpr uint32_t kBigMaxModulusWords = (kBigWorkWords - 2) / 2;

// Entry i is 2^i: single-bit masks for setting and testing bits of a word.
extern const uint32_t DSTU4145BitMask[32];

// One window of the exponent during DSTU4145BigPowMod.
struct DSTU4145ExponentWindow {
  int32_t position;  // index of the window's highest exponent bit
  int32_t value;     // the window's bits as a number; odd, or 0 for a run of zero bits
  int32_t width;     // exponent bits the window covers
};

// 32(k - 1) + the bit length of word k: the number's bit length when a is normalised, 0 for zero.
uint32_t DSTU4145BigBitLength(const uint32_t* a);

// out = a + b. out may be a or b (or both). out gets max(ka, kb) words, one more (holding 1) when a
// carry leaves the top word.
void DSTU4145BigAdd(const uint32_t* a, const uint32_t* b, uint32_t* out);

// out = a - b for a >= b, normalised; out may be a or b. Writes nothing when a has fewer words
// than b.
void DSTU4145BigSub(const uint32_t* a, const uint32_t* b, uint32_t* out);

// out = a^2; out distinct from a, with room for 2k value words. Cross products are formed once and
// doubled.
void DSTU4145BigSquare(const uint32_t* a, uint32_t* out);

// out = a * b; out distinct from both, with room for ka + kb value words. The longer operand is
// the row operand.
void DSTU4145BigMul(const uint32_t* a, const uint32_t* b, uint32_t* out);

// q = floor(a / b), r = a mod b, both normalised; ka < kBigWorkWords. r may be a; q is distinct
// from a, b and r. r needs room for ka + 1 value words, q for ka - kb + 1 (at least 1). b is only
// read. A zero divisor must not be passed (asserted in debug builds); it gives q = 0 and r = a.
void DSTU4145BigDivMod(const uint32_t* a, const uint32_t* b, uint32_t* q, uint32_t* r);

// n' = -(w^-1) mod 2^32 for odd w, by the extended Euclidean algorithm on (2^32, w).
uint32_t DSTU4145MontgomeryFactor(uint32_t w);

// out = x * 2^(32k) mod n, k = n's word count; x need not be normalised and has at most k words;
// out distinct from x, with room for 2k + 1 value words.
void DSTU4145BigToMontgomery(const uint32_t* x, uint32_t k, const uint32_t* n, uint32_t* out);

// In place T := T * 2^(-32k) mod n for T < n * 2^(32k), with n' = DSTU4145MontgomeryFactor(n[1])
// and k = n's word count (at most kBigMaxModulusWords). T needs room for 2k + 1 value words; the
// result has exactly k words, leading zero words kept. Words of T above k are left as scratch.
void DSTU4145MontgomeryReduce(uint32_t* T, uint32_t k, const uint32_t* n, uint32_t nprime);

// Advances window to the next piece of the exponent e, scanning from the top: a run of zero bits
// (value 0) after an odd window, else up to 5 bits trimmed to an odd value. Start with
// position = bitlen(e) - 1, value = 0, width = 0.
void DSTU4145NextWindow(DSTU4145ExponentWindow* window, const uint32_t* e);

// out = x^e mod n for odd n > 1 of at most kBigMaxModulusWords words and x < n (x need not be
// normalised, e must be); out may be x. The result has n's word count (leading zero words kept),
// except that e = 0 gives 1 and e = 1 gives x unchanged. Working values are wiped before return.
void DSTU4145BigPowMod(const uint32_t* x, const uint32_t* e, const uint32_t* n, uint32_t* out);

// Strips zero top words (all zero gives k = 1 with word 1 zero).
void big_normalise(uint32_t* a);

// Compares two values (need not be normalised): -1, 0 or 1.
int big_compare(const uint32_t* a, const uint32_t* b);

// Copies a's count word and value words into out.
void big_copy(uint32_t* out, const uint32_t* a);

// Sets out to the one-word value v.
inline void big_set_word(uint32_t* out, uint32_t v) {
  out[0] = 1;
  out[1] = v;
}

// True when a's value is the single word v (a need not be normalised).
bool big_equals_word(const uint32_t* a, uint32_t v);

}  // namespace kelm::dstu4145
