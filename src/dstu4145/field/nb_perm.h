// GF(2^m) of a type II optimal normal basis in its permuted form, for long computations (scalar,
// comb and joint multiplications) that map their operands in once and their results out once.
//
// With g a primitive (2m+1)-th root of unity, the normal basis is {g^(2^i) + g^(-2^i)}, and as
// 2^i runs through +-1..m modulo p = 2m + 1 it is also {s(j) = g^j + g^-j : j = 1..m}. The
// permuted form stores the coordinate of s(j) in bit j of 64-bit words (bit 0 and the bits above
// m zero): the same element, its coordinates in another order. Since
//   s(j) s(k) = s(j + k) + s(j - k),  s(-t) = s(t),  s(p - t) = s(t),  s(0) = 0,
// a product is two polynomial products of (m + 1)-bit vectors, the first factor times the second
// and times the second reversed, and a fold; squaring sends s(j) to s(2j), a spread of the bits
// and the same fold. Results are identical to the normal-basis operations of
// nb_field.h after mapping back.
//
// The products and squares run for the degree's word count whatever the operands; the inversion
// is an addition chain of fixed shape for the degree. Internal to the DSTU 4145 code.
#pragma once

#include <cstdint>

#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

inline constexpr uint32_t kNBPermWords = 8;  // m <= 509: bits 0..m fit in 8 words

// An element in permuted form: bit j (1 <= j <= m) is the coordinate of g^j + g^-j.
struct NBPermElement {
  uint64_t v[kNBPermWords];
};

struct NBPermField;
using NBPermMulFn = void (*)(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                             uint64_t* out);
using NBPermSqrFn = void (*)(const NBPermField& f, const uint64_t* a, uint64_t* out);

// The permuted form of one degree: sizes, the normal-basis index table it maps through, and the
// product and square chosen for this CPU. Filled by nb_perm_init; only read afterwards.
struct NBPermField {
  uint32_t m;                    // degree
  uint32_t n;                    // 64-bit words of an element, (m + 64) / 64
  const DSTU4145NBField* nb;     // the normal-basis field (its index table)
  NBPermMulFn mul;               // out = a b
  NBPermSqrFn sqr;               // out = a^2
};

// Fills f for the normal-basis field `field` (which must outlive f) with the carry-less product
// and square where the CPU has them, or with the portable ones when `portable` is true.
void nb_perm_init(const DSTU4145NBField& field, NBPermField* f, bool portable = false) noexcept;

// Mapping in and out: out (kNBPermWords words) = x (20-word normal-basis element) in permuted
// form, and back (20 words, zero above the element).
void nb_perm_from_nb(const NBPermField& f, const uint32_t* x, uint64_t* out) noexcept;
void nb_perm_to_nb(const NBPermField& f, const uint64_t* a, uint32_t* out) noexcept;

// The element one (every coordinate set).
void nb_perm_one(const NBPermField& f, uint64_t* out) noexcept;

// out = a b and out = a^2 by the chosen routines; out may be an operand.
inline void nb_perm_mul(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                        uint64_t* out) noexcept {
  f.mul(f, a, b, out);
}
inline void nb_perm_sqr(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept {
  f.sqr(f, a, out);
}
// out = a^(2^k), 0 <= k < m: a permutation of the coordinates (s(j) -> s(2^k j)).
void nb_perm_pow2k(const NBPermField& f, const uint64_t* a, uint32_t k, uint64_t* out) noexcept;
// out = a^-1 (0 for a = 0) by a^(2^m - 2) over an Itoh-Tsujii chain; out may be a.
void nb_perm_inv(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept;

// The routines behind mul and sqr, with the same bits. The portable ones use 64-bit words only;
// the carry-less ones exist where KELM_HAVE_CLMUL is 1 and need a CPU with PCLMULQDQ. Each is
// compiled per word count; these pick the one for f.n (nb_perm_init stores the picked ones).
void nb_perm_mul_portable(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                          uint64_t* out) noexcept;
void nb_perm_sqr_portable(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept;
void nb_perm_mul_clmul(const NBPermField& f, const uint64_t* a, const uint64_t* b,
                       uint64_t* out) noexcept;
void nb_perm_sqr_clmul(const NBPermField& f, const uint64_t* a, uint64_t* out) noexcept;
NBPermMulFn nb_perm_mul_portable_for(uint32_t n) noexcept;
NBPermSqrFn nb_perm_sqr_portable_for(uint32_t n) noexcept;
NBPermMulFn nb_perm_mul_clmul_for(uint32_t n) noexcept;
NBPermSqrFn nb_perm_sqr_clmul_for(uint32_t n) noexcept;

}  // namespace kelm::dstu4145
