/* Password key derivation on GOST 34.311-95: PBKDF2 with its HMAC, and the PKCS #12 derivation
 * of MAC key material. Both give one 32-byte key; S-box and start vector as in
 * kelmbase/gost34311.h (a null start vector stands for zeros). */
#ifndef KELMBASE_PBKDF_GOST_H
#define KELMBASE_PBKDF_GOST_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* PBKDF2DeriveKey writes to `key` the first 32-byte block of PBKDF2 with HMAC on GOST 34.311-95
 * (inner hash from `start_vector`, outer from zero) over `iterations` rounds. A password of at
 * most 32 bytes is zero-padded to the HMAC key; a longer one is replaced by its hash from the
 * start vector. A null salt or a salt length of 0 means no salt. Returns 1, or 0 with `key`
 * untouched for a null or empty password, a zero iteration count, a null salt with a non-zero
 * length, a null S-box or key, or an allocation failure. Every password-derived value is wiped. */
KELM_EXPORT int32_t PBKDF2DeriveKey(const uint8_t *password, uint32_t password_length,
                                    const uint8_t *salt, uint32_t salt_length,
                                    uint32_t iterations, const uint8_t *sbox,
                                    const uint8_t *start_vector, uint8_t *key) KELM_NOEXCEPT;

/* PBKDF2SelfTest runs six built-in known-answer cases; 1 when all pass. */
KELM_EXPORT int32_t PBKDF2SelfTest(void) KELM_NOEXCEPT;

/* PBKDFMACDeriveKey writes to `key` the PKCS #12 derivation (identifier 3, MAC key material,
 * u = v = 32, one block) on GOST 34.311-95 from `start_vector`: A = H(D || S' || P') hashed again
 * `iterations` - 1 times, where D is 32 bytes of 3 and S', P' repeat salt and password (raw bytes)
 * to whole 32-byte blocks; an empty salt or password is left out, and 0 iterations act as 1.
 * Returns 1, or 0 with `key` untouched for a null salt or password with a non-zero length, a
 * null S-box or key, or an allocation failure. Every password-derived value is wiped. */
KELM_EXPORT int32_t PBKDFMACDeriveKey(const uint8_t *password, uint32_t password_length,
                                      const uint8_t *salt, uint32_t salt_length,
                                      uint32_t iterations, const uint8_t *sbox,
                                      const uint8_t *start_vector, uint8_t *key) KELM_NOEXCEPT;

/* PBKDFMACSelfTest runs six built-in known-answer cases; 1 when all pass. */
KELM_EXPORT int32_t PBKDFMACSelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_PBKDF_GOST_H */
