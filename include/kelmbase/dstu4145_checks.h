/* DSTU 4145-2002 parameter checks: the order n of a base point (probable primality, the MOV
 * condition, its size for the field degree m) and the admissibility of a polynomial-basis field
 * polynomial.
 *
 * Numbers are passed as word arrays: word 0 holds the count k of value words (1 to 19), words 1
 * to k the value as 32-bit words, least significant first (a 76-byte field element and its count).
 * These checks read no more than k + 1 words and return 1 (accepted) or 0 (refused); a refused
 * argument is never read past its count. */
#ifndef KELMBASE_DSTU4145_CHECKS_H
#define KELMBASE_DSTU4145_CHECKS_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* DSTU4145IsPrime returns 1 when the number `n` (count word first) is 2, 3, or odd and passes 50
 * Miller-Rabin trials with bases drawn from the operating system's random source; 0 for 0, 1, an
 * even number above 2, a composite found by a trial, a count of 0 or above 19, a null pointer, or
 * when the random source fails. Zero top words are allowed. `n` is only read. */
KELM_EXPORT int32_t DSTU4145IsPrime(uint32_t *n) KELM_NOEXCEPT;

/* DSTU4145IsMOV returns 0 when 2^(m k) mod n = 1 for some k from 2 to 32 (the MOV condition
 * fails for the field degree `m`), else 1. It also returns 0 for n = 0, m above 571, a count of 0
 * or above 19, or a null pointer. `n` is only read. */
KELM_EXPORT int32_t DSTU4145IsMOV(uint32_t *n, uint32_t m) KELM_NOEXCEPT;

/* DSTU4145IsInRange returns 1 when n is at least the larger of 2^160 and 2^(floor(m/2) + 2) + 4,
 * else 0. For n = 0, m above 571, a count of 0 or above 19 or a null pointer it returns 0 with n
 * unchanged; otherwise it first drops zero top words from n's count in place. */
KELM_EXPORT int32_t DSTU4145IsInRange(uint32_t *n, uint32_t m) KELM_NOEXCEPT;

/* DSTU4145CheckN returns 1 when the number in `words` (`count` words, least significant first,
 * without a count word; zero top words allowed) passes DSTU4145IsPrime, DSTU4145IsMOV and
 * DSTU4145IsInRange for the degree `m`, else 0; 0 also for a count of 0 or above 19 or a null
 * pointer. `words` is only read. */
KELM_EXPORT int32_t DSTU4145CheckN(const uint32_t *words, uint32_t count, uint32_t m) KELM_NOEXCEPT;

/* DSTU4145IsPolynomPermissible returns 1 when the field polynomial x^m + x^k1 + 1 (k2 = k3 = 0)
 * or x^m + x^k1 + x^k2 + x^k3 + 1 may be used: the standard polynomial of a listed prime degree
 * from 163 to 509, x^571 + x^10 + x^5 + x^2 + 1, or another well-formed trinomial or pentanomial
 * of a listed degree (exponents distinct, non-zero and below m, in any order) that is primitive.
 * Any other degree, including 571 with other exponents, gives 0. A non-standard polynomial costs
 * a primitivity test (tens of milliseconds at the largest degrees). */
KELM_EXPORT int32_t DSTU4145IsPolynomPermissible(uint32_t m, uint32_t k1, uint32_t k2,
                                                 uint32_t k3) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU4145_CHECKS_H */
