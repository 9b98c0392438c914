// GF(2^m) in a type II optimal normal basis (2m + 1 prime): the field context, the caller's working
// memory, and the product, rotations, inversion, traces and quadratic solver on 20-word elements
// (see field_element.h). Coordinate i of an element is bit i; one is all m bits set; squaring
// rotates the m bits one place towards bit 0 (bit 0 moves to bit m - 1).
//
// The field record holds constants only once DSTU4145NBFieldInit has run: products and inversions
// work in a DSTU4145NBWork of the caller, so one record can be read by several threads at once
// while each uses its own working memory. Products run for the field's size whatever the
// operands; the inversion and the solver test their operands for zero and one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu4145/field/field_element.h"

// The field context of one normal basis, stored whole in the cache files (the field order and
// sizes are fixed). The working rows and chain intermediates are cleared by the initialisation
// and never written afterwards; DSTU4145NBWork is the working memory actually used.
struct DSTU4145NBField {
  uint32_t m;                            // degree
  uint32_t working_rows[862][20];        // unused working space, kept zero
  uint32_t index[2048];                  // entry t (1..2m): the i < m with 2^i = t or -t mod 2m+1
  uint32_t chain_position[32];           // the set bits of m - 1, highest first
  uint32_t chain_remainder[32];          // entry t: m - 1 less its top t + 1 set bits
  uint32_t chain_length;                 // number of set bits of m - 1
  uint32_t chain_intermediate[32][20];   // unused working space, kept zero
};
static_assert(sizeof(DSTU4145NBField) == 79976);
static_assert(offsetof(DSTU4145NBField, working_rows) == 4 &&
              offsetof(DSTU4145NBField, index) == 68964 &&
              offsetof(DSTU4145NBField, chain_position) == 77156 &&
              offsetof(DSTU4145NBField, chain_remainder) == 77284 &&
              offsetof(DSTU4145NBField, chain_length) == 77412 &&
              offsetof(DSTU4145NBField, chain_intermediate) == 77416);
static_assert(std::is_standard_layout_v<DSTU4145NBField> &&
              std::is_trivially_copyable_v<DSTU4145NBField>);

// Working memory of normal-basis products and inversions, sized for the largest supported degree
// (509): the 2m rotation rows of the two factors and the 32 inversion-chain intermediates. It
// carries nothing from one call to the next; it holds operand rotations, so whoever owns it wipes
// it before freeing it.
struct DSTU4145NBWork {
  uint32_t rows[1018][20];               // rows 0..m-1: the first factor rotated, m..2m-1: the second
  uint32_t chain_intermediate[32][20];   // entry t: x^(2^(2^chain_position[t]) - 1)
};
static_assert(std::is_standard_layout_v<DSTU4145NBWork> &&
              std::is_trivially_copyable_v<DSTU4145NBWork>);

namespace kelm::dstu4145 {

inline constexpr uint32_t kNBMaxDegree = 509;

// Fills `field` for degree m and returns 1. Returns 0 and writes nothing when the basis is not
// supported: m even or above 509, m - 1 with fewer than two set bits (which includes m - 1 a power
// of two), or 2m + 1 not giving a type II optimal normal basis (the powers of 2 and their
// negatives modulo 2m + 1 do not cover 1..2m).
uint32_t DSTU4145NBFieldInit(uint32_t m, DSTU4145NBField* field) noexcept;

// 1 when x is one (words 0..(m>>5)-1 all ones, word m>>5 equal to 2^(m mod 32) - 1), else 0.
uint32_t DSTU4145NBIsOne(const uint32_t* x, uint32_t m) noexcept;
// x = one, words above it up to word 19 zero.
void DSTU4145NBSetOne(uint32_t* x, uint32_t m) noexcept;
// out = x^(2^s), 0 <= s < m: out bit i = x bit (i + s) mod m. out may be x.
void DSTU4145NBRotate(const uint32_t* x, uint32_t* out, uint32_t m, uint32_t s) noexcept;
// out = x^2 (rotation one place towards bit 0); out may be x.
void DSTU4145NBSquare(const uint32_t* x, uint32_t* out, uint32_t m) noexcept;
// out = x^(1/2) (rotation one place towards bit m - 1); out may be x.
void DSTU4145NBSqrt(const uint32_t* x, uint32_t* out, uint32_t m) noexcept;
// out = x y; out may be x or y. Uses the product of this CPU (nb_mul_for_this_cpu); work is
// the caller's working memory.
void DSTU4145NBMul(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                   const uint32_t* y, uint32_t* out) noexcept;
// Writes work->chain_intermediate[t] = x^(2^(2^chain_position[t]) - 1) for every chain entry.
void DSTU4145NBInvertChain(const DSTU4145NBField& field, DSTU4145NBWork* work,
                           const uint32_t* x) noexcept;
// out = x^-1 (0 for x = 0); out may be x. Computed in the permuted form (nb_perm.h) by an
// addition chain of fixed shape; work is not used.
void DSTU4145NBInvert(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                      uint32_t* out) noexcept;
// 1 when Tr(x) = 1, else 0.
uint32_t DSTU4145NBTrace(const uint32_t* x, uint32_t m) noexcept;
// out = x + x^4 + ... + x^(4^((m-1)/2)); out may be x.
void DSTU4145NBHalfTrace(const uint32_t* x, uint32_t* out, uint32_t m) noexcept;
// Solves z^2 + u z = v: returns the number of solutions (0, 1 or 2) and one of them in z (zero
// when there is none; the other one is z + u). m is field.m.
uint8_t DSTU4145NBSolveQuad(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* v,
                            const uint32_t* u, uint32_t* z, uint32_t m) noexcept;

// The products behind DSTU4145NBMul, all with the same bits and contract. nb_mul_rows forms the
// 2m rotations of both factors in work->rows and sums AND terms of rows picked by the index table.
// The ring ones map the factors into GF(2)[z]/(z^(2m+1) - 1) (coordinate i of the basis element
// g^(2^i) + g^(-2^i) becomes the coefficients of z^e and z^(2m+1-e), e = 2^i mod 2m+1), multiply
// there as polynomials (a 64-bit comb, or PCLMULQDQ where KELM_HAVE_CLMUL is 1 and the CPU has
// it) and map back; they do not use work.
void nb_mul_rows(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                 const uint32_t* y, uint32_t* out) noexcept;
void nb_mul_ring_portable(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                          const uint32_t* y, uint32_t* out) noexcept;
void nb_mul_ring_clmul(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                       const uint32_t* y, uint32_t* out) noexcept;
// The product through the permuted form of nb_perm.h: both factors mapped in, one product there
// (carry-less where the CPU has it), the result mapped back; it does not use work. The product
// of this CPU, whatever it has.
void nb_mul_perm(const DSTU4145NBField& field, DSTU4145NBWork* work, const uint32_t* x,
                 const uint32_t* y, uint32_t* out) noexcept;
using NbMul = decltype(&nb_mul_rows);
NbMul nb_mul_for_this_cpu() noexcept;

}  // namespace kelm::dstu4145
