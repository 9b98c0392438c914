// GF(2^m) in polynomial basis for the DSTU 4145 field polynomials x^m + x^k1 + 1 and
// x^m + x^k1 + x^k2 + x^k3 + 1: the field context, the squaring and fixed-operand tables, and the
// squares, products, reductions, inversion, powers, traces and quadratic solver on 20-word
// elements (see field_element.h) and 40-word unreduced values.
//
// Timing: the comb products, the 32-bit folds and the Euclidean inversion look for the highest
// non-zero word of their operands and the inversion branches on the data, so those are not
// constant time. The carry-less product and the spread square (with their 64-bit fold) and the
// general reduction run for a length fixed by the field whatever the operands: constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu4145/field/field_element.h"

// The field context of one polynomial basis. Filled once by DSTU4145PBFieldInit and only read
// afterwards, so one record serves any number of threads. Stored whole in the cache files: the
// field order and sizes are fixed.
struct DSTU4145PBField {
  uint32_t exp_inverse_cube[20];  // the integer 2^m - 4, least significant word first
  uint32_t exp_sqrt[20];          // the integer 2^(m-1)
  uint32_t exp_inverse[20];       // the integer 2^m - 2
  uint32_t f[20];                 // the field polynomial, bits m, k1 (k2, k3) and 0 set
  uint32_t m;                     // degree, odd, 163..571
  uint32_t k1;                    // middle exponent of a trinomial, first one of a pentanomial
  uint32_t k2;                    // second exponent of a pentanomial, 0 for a trinomial
  uint32_t k3;                    // third exponent of a pentanomial, 0 for a trinomial
  uint32_t reserved;              // never written by the initialisation
  uint32_t w;                     // word count (m + 31) / 32
  uint32_t s;                     // m mod 32: bit m is bit s of word w - 1 (never 0)
  uint32_t high_mask;             // ~(2^s - 1)
  uint32_t two_m;                 // 2m
  uint32_t low_mask;              // 2^s - 1: the bits of word w - 1 inside an element
};
static_assert(sizeof(DSTU4145PBField) == 360);
static_assert(offsetof(DSTU4145PBField, f) == 240 && offsetof(DSTU4145PBField, m) == 320 &&
              offsetof(DSTU4145PBField, reserved) == 336 && offsetof(DSTU4145PBField, w) == 340 &&
              offsetof(DSTU4145PBField, low_mask) == 356);
static_assert(std::is_standard_layout_v<DSTU4145PBField> &&
              std::is_trivially_copyable_v<DSTU4145PBField>);

// The 16 small multiples of one element b: entry k is k(x) b(x) unreduced (bit j of k is the
// coefficient of x^j), zero above its degree; entry 0 is zero and entry 1 is b. Stored whole in
// the cache files.
struct DSTU4145MulTable {
  uint32_t entry[16][20];
};
static_assert(sizeof(DSTU4145MulTable) == 1280);
static_assert(std::is_standard_layout_v<DSTU4145MulTable> &&
              std::is_trivially_copyable_v<DSTU4145MulTable>);

namespace kelm::dstu4145 {

// Entry i is the 16-bit polynomial i squared: bit j of i moved to bit 2j.
extern const uint32_t (&DSTU4145SquareTable)[65536];

// Fills `field` for x^m + x^k1 + 1 (k2 = k3 = 0) or x^m + x^k1 + x^k2 + x^k3 + 1 and returns 1.
// Returns 0 and writes nothing for a field the arithmetic does not support: m even or outside
// 163..571, k1 not in 1..m-1, k2 and k3 not both zero or both in 1..m-1, or two equal exponents.
// The exponents may come in any order; exponents of 32 or more are reduced by the general fold.
// The reserved word is left as it was.
uint32_t DSTU4145PBFieldInit(DSTU4145PBField* field, uint32_t m, uint32_t k1, uint32_t k2,
                             uint32_t k3) noexcept;

// Unreduced operations. n is the field's word count w (1..18); only words 0..n-1 of the operands
// are read, apart from the copying short cuts of the products, which copy 20 words. All 40 output
// words are written; out is distinct from the operands (and from the table).

// out = a^2 (table lookups per 16 bits).
void DSTU4145PBSquareUnreduced(const uint32_t* a, uint32_t* out, uint32_t n) noexcept;
// out = a b by the left-to-right comb with 4-bit windows; a is scanned, b tabulated.
void DSTU4145PBMulUnreduced(const uint32_t* a, const uint32_t* b, uint32_t* out,
                            uint32_t n) noexcept;
// Builds the DSTU4145MulTable of b (all 16 entries written).
void DSTU4145PBBuildMulTable(const uint32_t* b, DSTU4145MulTable* table, uint32_t n) noexcept;
// out = a b with b the table's entry 1; nothing is built.
void DSTU4145PBMulByTable(const DSTU4145MulTable& table, const uint32_t* a, uint32_t* out,
                          uint32_t n) noexcept;

// Reductions: out (20 words) = T mod f, reading words 0..2w-1 of T only; T is not changed and out
// is distinct from T. The trinomial and pentanomial folds take 32 bits at a time, which covers
// exponents up to 31; for a field with a larger exponent they hand over to pb_reduce_general,
// which handles any supported field. pb_reduce picks the routine for the field.
void DSTU4145PBReduceTrinomial(const uint32_t* T, const DSTU4145PBField& field,
                               uint32_t* out) noexcept;
void DSTU4145PBReducePentanomial(const uint32_t* T, const DSTU4145PBField& field,
                                 uint32_t* out) noexcept;
void pb_reduce_general(const uint32_t* T, const DSTU4145PBField& field, uint32_t* out) noexcept;
void pb_reduce(const uint32_t* T, const DSTU4145PBField& field, uint32_t* out) noexcept;

// Field operations on reduced elements (degree < m). Outputs are whole 20-word elements.

// out = a^-1 by the extended Euclidean algorithm on 64-bit limbs; 0 for a = 0. out distinct
// from a.
void DSTU4145PBInvert(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) noexcept;
// out = a^(2^m - 4) (a^-3 for non-zero a, 0 for 0) by an addition chain; out may be a.
void DSTU4145PBInverseCube(const uint32_t* a, const DSTU4145PBField& field,
                           uint32_t* out) noexcept;
// Tr(a): 0 or 1.
uint32_t DSTU4145PBTrace(const uint32_t* a, const DSTU4145PBField& field) noexcept;
// out = a + a^4 + ... + a^(4^((m-1)/2)); out distinct from a.
void DSTU4145PBHalfTrace(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) noexcept;
// out = a^(2^(m-1)), the square root; out may be a.
void DSTU4145PBSqrt(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) noexcept;
// Solves z^2 + u z = v: returns the number of solutions (0, 1 or 2) and one of them in z (zero
// when there is none; the other one is z + u). z distinct from u and v.
uint32_t DSTU4145PBSolveQuad(const uint32_t* v, const uint32_t* u, const DSTU4145PBField& field,
                             uint32_t* z) noexcept;

// Field products and squares, reduced: r = a b mod f, r = a^2 mod f. a, b reduced; r may alias a
// or b. The portable versions are the comb (or table square) followed by pb_reduce. The fast ones
// give the same bits and exist only where KELM_HAVE_CLMUL is 1 (calling them needs
// pb_fast_available()): the product by carry-less Karatsuba on 64-bit limbs with PCLMULQDQ, the
// square by spreading bits with SSSE3; both reduce with an SSE2 fold (exponents below 64, else
// pb_reduce) and are constant time (no branch or memory index depends on the operands).
void pb_mul_portable(uint32_t* r, const uint32_t* a, const uint32_t* b,
                     const DSTU4145PBField& f) noexcept;
void pb_sqr_portable(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept;
void pb_mul_clmul(uint32_t* r, const uint32_t* a, const uint32_t* b,
                  const DSTU4145PBField& f) noexcept;
void pb_sqr_spread(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept;
// The fast unreduced product and square, same contract as the portable ones (all 40 words
// written; words 0..n-1 of the operands read).
void pb_mul_unreduced_clmul(const uint32_t* a, const uint32_t* b, uint32_t* out,
                            uint32_t n) noexcept;
void pb_square_unreduced_spread(const uint32_t* a, uint32_t* out, uint32_t n) noexcept;

using PbMul = decltype(&pb_mul_portable);
using PbSqr = decltype(&pb_sqr_portable);
// True when the fast product and square are built in and the CPU runs them (PCLMULQDQ, SSSE3),
// unless KELM_CPU asks for the portable paths.
bool pb_fast_available() noexcept;
// The fast product and square where pb_fast_available(), else the comb and the table square;
// chosen once per process.
PbMul pb_mul_for_this_cpu() noexcept;
PbSqr pb_sqr_for_this_cpu() noexcept;

}  // namespace kelm::dstu4145
