/* DSTU 8845:2019 (Strumok) stream cipher: 256- or 512-bit keys, a 256-bit IV, a keystream of
 * 64-bit words exclusive-ored into the data byte by byte.
 *
 * Keys are 32 or 64 bytes read as little-endian 64-bit words K0, K1, ...; the IV is 32 bytes read
 * as IV0..IV3 the same way; the keystream bytes are the little-endian bytes of the generator's
 * words Z0, Z1, .... A state starts with the DSTU 7624:2014 S-boxes, which it may replace. Not
 * constant time: the generator indexes tables with secret-derived bytes. */
#ifndef KELMBASE_DSTU8845_H
#define KELMBASE_DSTU8845_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

typedef struct DSTU8845State DSTU8845State;

/* Parameter type codes of DSTU8845SetStateParameters / DSTU8845GetStateParameters. */
#define DSTU8845_PARAM_SBOXES 1       /* Set: four 256-byte S-boxes (1024 bytes) */
#define DSTU8845_PARAM_KEY_SIZE 2     /* Set / Get: uint32_t key size in bits */
#define DSTU8845_PARAM_KEY 3          /* Set: the key, key size / 8 bytes */
#define DSTU8845_PARAM_IV 4           /* Set / Get: the 32-byte IV */
#define DSTU8845_PARAM_POSITION 5     /* Set: uint64_t byte offset into the keystream */
#define DSTU8845_PARAM_IV_XOR 6       /* Set: uint64_t exclusive-ored into each IV word */
#define DSTU8845_PARAM_STATE_SIZE 7   /* Get: uint32_t size in bytes of the state image */
#define DSTU8845_PARAM_STATE_IMAGE 8  /* Set / Get: the whole state image */

/* DSTU8845AcquireState returns a new state holding the default S-boxes and their round tables and
 * no key size, key or IV, or null when allocation fails. */
KELM_EXPORT DSTU8845State *DSTU8845AcquireState(void) KELM_NOEXCEPT;

/* DSTU8845ReleaseState wipes the whole state (key, register, leftover keystream) and frees it;
 * null is ignored. */
KELM_EXPORT void DSTU8845ReleaseState(DSTU8845State *state) KELM_NOEXCEPT;

/* DSTU8845SetStateParameters sets the parameter `type` (DSTU8845_PARAM_*) from `data`:
 *   1  S-boxes: replaces the state's S-boxes and rebuilds its round tables.
 *   2  key size in bits, taken as bits / 64 64-bit words, which must be 4 or 8 (256..319 bits
 *      give 256, 512..575 give 512); forgets the key.
 *   3  key of key size / 8 bytes; needs the key size.
 *   4  IV, 32 bytes.
 *   5  starts the keystream over at byte offset n (a uint64_t): the next byte produced is
 *      keystream byte n. Needs key and IV. It runs the generator forward n / 8 steps, so its cost
 *      grows with the offset (about one keystream word's work per 8 bytes skipped).
 *   6  exclusive-ors a uint64_t into each of the four IV words; needs key and IV.
 *   8  restores a state image that DSTU8845GetStateParameters type 8 wrote (the size type 7
 *      reports), mid-stream included. The image is checked first (its flag word, key size and
 *      leftover count) and refused when it is not one this library writes.
 * Types 1 to 4 and 6 restart the stream: the next encryption begins at keystream byte 0 under the
 * new parameters. Returns 1, or 0 with the state unchanged for an unknown type, a null argument,
 * a bad key size, a missing parameter or a refused image. */
KELM_EXPORT int32_t DSTU8845SetStateParameters(DSTU8845State *state, const void *data,
                                               uint32_t type) KELM_NOEXCEPT;

/* DSTU8845GetStateParameters writes to `out`: type 2 the key size in bits (uint32_t, once set),
 * type 4 the 32 IV bytes (once set), type 7 the size in bytes of the state image (uint32_t),
 * type 8 the state image itself (that many bytes, secrets included). Returns 1, or 0 with nothing
 * written when the value is not set, `out` is null or the type is unknown. */
KELM_EXPORT int32_t DSTU8845GetStateParameters(DSTU8845State *state, void *out,
                                               uint32_t type) KELM_NOEXCEPT;

/* DSTU8845EncryptData exclusive-ors the next `length` keystream bytes into `data` in place, so the
 * same call encrypts and decrypts. Successive calls continue one keystream at byte granularity;
 * the first call after a parameter change starts it anew (a zero-length call then only starts
 * it). Needs key and IV; returns 1, or 0 with nothing changed when one is missing or `data` is
 * null with a non-zero length. */
KELM_EXPORT int32_t DSTU8845EncryptData(uint8_t *data, uint32_t length,
                                        DSTU8845State *state) KELM_NOEXCEPT;

/* DSTU8845SelfTest runs eight known-answer cases (four 256-bit keys, four 512-bit keys), each
 * split over two calls and again after positioning; 1 when all pass. */
KELM_EXPORT int32_t DSTU8845SelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU8845_H */
