/* ECDH and ECDHUA key agreement on DSTU 4145 curves.
 *
 * Each call takes the domain parameters, the caller's private key d and the peer's compressed
 * public key Q (19 little-endian 32-bit words each, as in kelmbase/dstu4145.h), computes the
 * shared point d Q' and derives a 32-byte key from its x coordinate with GOST 34.311-95 under the
 * given packed S-box (64 bytes) and start vector (32 bytes, or null for zeros). Party A with d_A
 * and Q_B and party B with d_B and Q_A get the same key.
 *
 * A curve and base point that are not a standard curve with its standard base point are
 * validated first (the tests of check mode: admissible field polynomial, B, n prime and of the
 * right size, the base point on the curve and of order n), so parameters that come with a peer's
 * key cannot move the computation onto a weak curve or into a small subgroup; a standard curve
 * with its standard base point takes the precomputed tables. The peer's key must be a finite
 * point on the curve with n Q at infinity. The shared x, the derived key material and every copy
 * are wiped before return; `key` is written only on success. In polynomial basis the
 * multiplication by d is constant time (x-only Montgomery ladder); in normal basis it is not. */
#ifndef KELMBASE_ECDH_H
#define KELMBASE_ECDH_H

#include <stdint.h>

#include "kelmbase/dstu4145.h"
#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* ECDHCalculateSharedKey writes to `key` the hash of x (its bytes least significant first, up to
 * its highest non-zero byte) followed by the 8 bytes of `ukm`, where x is the x coordinate of
 * d Q, or of d (2Q) when the curve's cofactor word is non-zero (one doubling whatever its value).
 * Polynomial-basis curves only. Returns 1, or 0 with `key` untouched for a normal-basis curve, a
 * refused curve, base point, d (zero or of bitlen(n) bits or more) or Q (the point at infinity,
 * off the curve, or not of order n), a shared point at infinity or with x = 0, a failed
 * allocation, or a null pointer other than `start_vector`. */
KELM_EXPORT int32_t ECDHCalculateSharedKey(const DSTU4145CurveParameters *curve,
                                           const DSTU4145BasePoint *base,
                                           const uint32_t *private_key,
                                           const uint32_t *public_key, const uint8_t *ukm,
                                           const uint8_t *sbox, const uint8_t *start_vector,
                                           uint8_t *key) KELM_NOEXCEPT;

/* ECDHUACalculateSharedKey writes to `key` the hash of x (its bytes most significant first,
 * without leading zero bytes), the counter 00 00 00 01 and the `ukm_len` bytes of `ukm` (none
 * for 0; `ukm` must still not be null), where x is the x coordinate of d (h Q) when
 * `cofactor_flag` is non-zero and the curve's cofactor word h is not zero, else of d Q. h must
 * then be 2 or 4 (applied as one or two doublings); any other non-zero h is refused. Both bases.
 * Returns 1, or 0 with `key` untouched in the cases of ECDHCalculateSharedKey (other than the
 * basis) and for a refused cofactor. */
KELM_EXPORT int32_t ECDHUACalculateSharedKey(const DSTU4145CurveParameters *curve,
                                             const DSTU4145BasePoint *base,
                                             const uint32_t *private_key,
                                             const uint32_t *public_key, int32_t cofactor_flag,
                                             const uint8_t *ukm, uint32_t ukm_len,
                                             const uint8_t *sbox, const uint8_t *start_vector,
                                             uint8_t *key) KELM_NOEXCEPT;

/* ECDHSelfTest runs built-in ECDH known answers, both parties each: the first of four vectors
 * for `selector` 0, all four otherwise. Returns 1 when every case gives the expected key. */
KELM_EXPORT int32_t ECDHSelfTest(int32_t selector) KELM_NOEXCEPT;

/* ECDHUASelfTest runs built-in ECDHUA known answers (both parties each, affine public keys
 * compressed on a state of its own) and GOST 28147-89 key wrap and unwrap known answers: one
 * agreement case and one wrap vector for `selector` 0, three and two otherwise. Returns 1 when
 * every case passes. */
KELM_EXPORT int32_t ECDHUASelfTest(int32_t selector) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_ECDH_H */
