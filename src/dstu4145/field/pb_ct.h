// Polynomial-basis field operations whose running time does not depend on the operands' values,
// for computations on secrets (the x-only ladder): no branch, table index or loop bound follows
// an operand. Products use the carry-less instruction when the CPU has it and otherwise a
// portable product of fixed schedule (integer multiplications of bits spaced four apart); the
// square spreads bits with shifts and masks (no table); the reduction folds every word of the
// double-length value from the top down, its steps fixed by the field; the inversion is the
// power a^(2^m - 2) by a fixed addition chain. The results equal those of the field routines of
// pb_field.h bit for bit.
#pragma once

#include <cstdint>

#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

// r = a b mod f and r = a^2 mod f; a, b reduced; r may alias a or b.
void pb_ct_mul(uint32_t* r, const uint32_t* a, const uint32_t* b,
               const DSTU4145PBField& f) noexcept;
void pb_ct_sqr(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept;
// r = a^(2^m - 2): a^-1 for non-zero a, 0 for 0. r may alias a.
void pb_ct_invert(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept;

// The portable product, used by pb_ct_mul where the CPU has no carry-less product (exposed so
// that tests and benchmarks reach it on any CPU).
void pb_ct_mul_portable(uint32_t* r, const uint32_t* a, const uint32_t* b,
                        const DSTU4145PBField& f) noexcept;
// The inversion chain over a given product and square.
void pb_ct_invert_with(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f, PbMul mul,
                       PbSqr sqr) noexcept;

}  // namespace kelm::dstu4145
