/* Diffie-Hellman key agreement on DSTU 4145-2002 curves: ECDH (polynomial basis) and ECDHUA (both
 * bases), each deriving a 32-byte key from the shared x coordinate with GOST 34.311-95.
 *
 * Curve, base point, keys and elements are the blocks of kelmbase/dstu4145.h (76-byte elements of
 * 19 little-endian 32-bit words); the S-box is a packed GOST 28147-89 S-box (64 bytes) and the
 * start vector 32 bytes or null for zeros. Each call works on states of its own, released (wiped)
 * before it returns together with the shared x and every value derived from it; calls may run in
 * any number of threads. A curve with base point that is not one of the standard ones is checked
 * as check mode checks it (admissible polynomial, B, n prime and large enough, the base point on
 * the curve with order n) before the private key is used; the peer's public key must be a point
 * of the curve, not at infinity, whose n-multiple is the point at infinity. Any null argument
 * other than the start vector, or a refused parameter, returns 0 with `out` untouched. */
#ifndef KELMBASE_ECDH_H
#define KELMBASE_ECDH_H

#include <stdint.h>

#include "kelmbase/dstu4145.h"
#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* ECDHCalculateSharedKey: x = x(d Q'), Q' = 2Q when the curve's cofactor word is non-zero (one
 * doubling whatever the cofactor), else Q, computed with an x-only ladder; out = GOST 34.311-95 of
 * x's little-endian bytes up to its highest non-zero byte, then the 8 bytes of `ukm`. Polynomial
 * basis only. Returns 1, or 0 (a normal-basis curve, a shared point at infinity, any refusal). */
KELM_EXPORT int32_t ECDHCalculateSharedKey(const DSTU4145CurveParameters *curve,
                                           const DSTU4145BasePoint *base_point,
                                           const uint32_t *private_key,
                                           const uint32_t *public_key, const uint8_t *ukm,
                                           const uint8_t *sbox, const uint8_t *start_vector,
                                           uint8_t *out) KELM_NOEXCEPT;

/* ECDHUACalculateSharedKey: x = x(d Q'), Q' = h Q when `use_cofactor` is non-zero and the curve's
 * cofactor h is non-zero (h must then be 2 or 4, made by doublings; another h returns 0), else Q;
 * out = GOST 34.311-95 of x as big-endian bytes without leading zero bytes, the counter
 * 00 00 00 01 and the `ukm_len` bytes of `ukm` (ukm_len 0 adds nothing). Both bases. Returns 1,
 * or 0 as ECDHCalculateSharedKey. */
KELM_EXPORT int32_t ECDHUACalculateSharedKey(const DSTU4145CurveParameters *curve,
                                             const DSTU4145BasePoint *base_point,
                                             const uint32_t *private_key,
                                             const uint32_t *public_key, int32_t use_cofactor,
                                             const uint8_t *ukm, uint32_t ukm_len,
                                             const uint8_t *sbox, const uint8_t *start_vector,
                                             uint8_t *out) KELM_NOEXCEPT;

/* ECDHSelfTest runs the first known-answer vector (selector 0) or all four (any other selector)
 * in both directions; 1 when every key matches. */
KELM_EXPORT int32_t ECDHSelfTest(int32_t selector) KELM_NOEXCEPT;

/* ECDHUASelfTest runs the first agreement case and key-wrap vector (selector 0) or all three and
 * both (any other selector), the agreements in both directions, the wraps both ways; 1 when every
 * result matches. */
KELM_EXPORT int32_t ECDHUASelfTest(int32_t selector) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_ECDH_H */
