/* Password key derivation on DSTU 7564:2014 (Kupyna): PKCS #5 PBKDF2 whose pseudo-random function
 * is the DSTU 7564 MAC, and the PKCS #12 derivation (ID 3, integrity key material) with the
 * DSTU 7564 hash.
 *
 * Both take the password and salt as bytes (no character conversion), an iteration count of at
 * least 1, an optional S-box set (four 256-byte tables, 1024 bytes; null keeps those of
 * DSTU 7624:2014) that governs every hash they compute, and a hash size of 256, 384 or 512 bits.
 * They keep nothing between calls and wipe their working data before they return. */
#ifndef KELMBASE_PKCS_DSTU7564_H
#define KELMBASE_PKCS_DSTU7564_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* PKCS5PBKDF2DSTU7564DeriveKey writes `key_len` bytes of PBKDF2 to `key`, with PRF(K, x) the
 * DSTU 7564 MAC of x under the hash_bits-bit key K: the password zero-padded to hash_bits / 8
 * bytes, or its hash when longer. A salt of length 0 (null or not) is no salt; a null salt
 * with a non-zero length is refused. Key length 0 succeeds and writes nothing. Returns 1, or 0
 * with the key untouched for an empty password, 0 iterations, another hash size, a null pointer
 * with a non-zero length, or when allocation fails. */
KELM_EXPORT int32_t PKCS5PBKDF2DSTU7564DeriveKey(const uint8_t *password, uint32_t password_len,
                                                 const uint8_t *salt, uint32_t salt_len,
                                                 uint32_t iterations, const uint8_t *sboxes,
                                                 uint32_t hash_bits, uint8_t *key,
                                                 uint32_t key_len) KELM_NOEXCEPT;

/* PKCS5PBKDF2DSTU7564SelfTest runs three known-answer cases (sizes 256, 384, 512 with 100, 1000
 * and 10000 iterations); 1 when all match. */
KELM_EXPORT int32_t PKCS5PBKDF2DSTU7564SelfTest(void) KELM_NOEXCEPT;

/* PKCS12PBKDFDSTU7564DeriveKey writes the PKCS #12 key A = H^iterations(D || S || P) to `key`: D is
 * v bytes of 3, S and P the salt and password repeated to whole v-byte blocks (v = 64 at size 256,
 * else 128). The password is used as given, so a PKCS #12 caller passes its big-endian two-byte
 * form with the zero terminator. `key_len` must be hash_bits / 8, and v + |S| + |P| at most 384
 * bytes. Returns 1, or 0 with the key untouched for 0 iterations, another hash size or key
 * length, input over the limit, or when allocation fails. */
KELM_EXPORT int32_t PKCS12PBKDFDSTU7564DeriveKey(const uint8_t *password, uint32_t password_len,
                                                 const uint8_t *salt, uint32_t salt_len,
                                                 uint32_t iterations, const uint8_t *sboxes,
                                                 uint32_t hash_bits, uint8_t *key,
                                                 uint32_t key_len) KELM_NOEXCEPT;

/* PKCS12PBKDFDSTU7564SelfTest runs three known-answer cases (sizes 256, 384, 512 with 100, 1000
 * and 10000 iterations); 1 when all match. */
KELM_EXPORT int32_t PKCS12PBKDFDSTU7564SelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_PKCS_DSTU7564_H */
