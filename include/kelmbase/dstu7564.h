/* DSTU 7564:2014 (Kupyna): the hash for every size up to 512 bits, its HMAC and the standard's
 * own MAC.
 *
 * Lengths of data are in bits: a bit string of a bits occupies the first ceil(a / 8) bytes of its
 * buffer, bit 0 being the most significant bit of the first byte; the unused low bits of a
 * partial last byte are ignored. Updates may be split over any number of calls at any bit
 * position and give the result of one call over the concatenated bits. S-boxes are passed as four
 * 256-byte tables pi0..pi3 (1024 bytes); every state starts with those of DSTU 7624:2014 and holds
 * its own copy. Hash and MAC values are read with the GetStateParameters functions as often as
 * wanted. */
#ifndef KELMBASE_DSTU7564_H
#define KELMBASE_DSTU7564_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

typedef struct DSTU7564State DSTU7564State;
typedef struct DSTU7564HMACState DSTU7564HMACState;

/* Parameter type codes of DSTU7564SetStateParameters / DSTU7564GetStateParameters. */
#define DSTU7564_PARAM_SBOXES 1        /* Set: 1024-byte S-box set; rebuilds the round tables */
#define DSTU7564_PARAM_HASH_SIZE 2     /* Set: uint32_t size in bits, starts a new hash; Get: it */
#define DSTU7564_PARAM_HASH_VALUE 3    /* Get: the size / 8 bytes of the finished hash */
#define DSTU7564_PARAM_CLOSE_SEGMENT 4 /* Set (data unused): pads the bits absorbed so far */

/* DSTU7564AcquireState returns a new state with the default S-boxes and no size, or null when
 * allocation fails. */
KELM_EXPORT DSTU7564State *DSTU7564AcquireState(void) KELM_NOEXCEPT;

/* DSTU7564ReleaseState wipes and frees `state`; null is ignored. */
KELM_EXPORT void DSTU7564ReleaseState(DSTU7564State *state) KELM_NOEXCEPT;

/* DSTU7564SetStateParameters sets parameter `type` (DSTU7564_PARAM_*) from `data`. S-boxes are
 * accepted at any time and apply to the blocks compressed after the call. The hash size must be a
 * multiple of 8 up to 512 (0 gives an empty value); sizes above 256 use the 1024-bit state. It
 * starts a new hash with the same S-boxes. Closing a segment needs a running, unfinished hash: it
 * appends the padding of the bits absorbed since the start or the last closure. Returns 1, or 0
 * with nothing changed for a bad size, a missing condition or an unknown type. */
KELM_EXPORT int32_t DSTU7564SetStateParameters(DSTU7564State *state, const void *data,
                                               uint32_t type) KELM_NOEXCEPT;

/* DSTU7564GetStateParameters writes the hash size (a uint32_t, once set) or the hash value
 * (size / 8 bytes, once finalised; repeatable) to `out`. Returns 1, or 0 when the value is not
 * present or the type is unknown. */
KELM_EXPORT int32_t DSTU7564GetStateParameters(DSTU7564State *state, void *out,
                                               uint32_t type) KELM_NOEXCEPT;

/* DSTU7564HashData absorbs `bits` bits of `data` (only read). Needs a size and an unfinished hash.
 * 0 bits succeed and change nothing. Returns 1, or 0 with nothing changed when the hash is not
 * running or already finished, or when the hash would pass 2^96 - 1 bits. */
KELM_EXPORT int32_t DSTU7564HashData(const uint8_t *data, uint64_t bits,
                                     DSTU7564State *state) KELM_NOEXCEPT;

/* DSTU7564FinalizeHash pads, applies the output transformation and makes the value readable with
 * type 3. Returns 1, or 0 with nothing changed when the hash is not running or already finished. */
KELM_EXPORT int32_t DSTU7564FinalizeHash(DSTU7564State *state) KELM_NOEXCEPT;

/* DSTU7564SelfTest hashes the standard's examples at sizes 48, 256, 304, 384 and 512 (19 cases,
 * bit-length messages and a split update among them); 1 when all match. */
KELM_EXPORT int32_t DSTU7564SelfTest(void) KELM_NOEXCEPT;

/* Parameter type codes of DSTU7564HMACSetStateParameters / DSTU7564HMACGetStateParameters. */
#define DSTU7564HMAC_PARAM_SBOXES 1         /* Set: 1024-byte S-box set of the inner hash */
#define DSTU7564HMAC_PARAM_HASH_SIZE 2      /* Set: uint32_t size in bits = MAC length; drops keys */
#define DSTU7564HMAC_PARAM_MAC_KEY 3        /* Set: size / 8-byte key, starts a DSTU 7564 MAC */
#define DSTU7564HMAC_PARAM_HMAC_KEY_BITS 4  /* Set: uint32_t HMAC key length in bits, next key only */
#define DSTU7564HMAC_PARAM_HMAC_KEY 5       /* Set: HMAC key, starts an HMAC */
#define DSTU7564HMAC_PARAM_MAC 6            /* Get: the size / 8-byte MAC value; repeatable */

/* DSTU7564HMACAcquireState returns a new state (no size, no key, default S-boxes) with its inner
 * hash state, or null when allocation fails. */
KELM_EXPORT DSTU7564HMACState *DSTU7564HMACAcquireState(void) KELM_NOEXCEPT;

/* DSTU7564HMACReleaseState wipes and frees `state` and its inner hash state; null is ignored. */
KELM_EXPORT void DSTU7564HMACReleaseState(DSTU7564HMACState *state) KELM_NOEXCEPT;

/* DSTU7564HMACSetStateParameters sets parameter `type` (DSTU7564HMAC_PARAM_*) from `data`.
 * The size (a multiple of 8 up to 512) must be set before a key. Type 3 keys the DSTU 7564 MAC
 * H(pad(K) || pad(M) || ~K) with a size-bit key. Type 5 keys HMAC (RFC 2104 over the hash, block
 * of 64 bytes up to size 256, else 128) with a key of the length given by type 4 just before, else
 * of the size; a key longer than the block is hashed first, and the unused low bits of a partial
 * last key byte are taken as zero. Each message needs its key set again. Returns 1, or 0 with
 * nothing changed for a bad size, a key before the size, or an unknown type. */
KELM_EXPORT int32_t DSTU7564HMACSetStateParameters(DSTU7564HMACState *state, const void *data,
                                                   uint32_t type) KELM_NOEXCEPT;

/* DSTU7564HMACGetStateParameters writes the MAC (size / 8 bytes) to `out` once computed; the read
 * clears nothing. Returns 1, or 0 before a MAC is computed or for an unknown type. */
KELM_EXPORT int32_t DSTU7564HMACGetStateParameters(DSTU7564HMACState *state, void *out,
                                                   uint32_t type) KELM_NOEXCEPT;

/* DSTU7564HMACUpdateData absorbs `bits` bits of `data` into the message. Needs a key and no MAC
 * computed yet; returns 1, or 0 with nothing changed. */
KELM_EXPORT int32_t DSTU7564HMACUpdateData(const uint8_t *data, uint64_t bits,
                                           DSTU7564HMACState *state) KELM_NOEXCEPT;

/* DSTU7564HMACFinalizeDataMac completes the HMAC or MAC of the message, readable with type 6.
 * Needs a key and no MAC computed yet; returns 1, or 0. */
KELM_EXPORT int32_t DSTU7564HMACFinalizeDataMac(DSTU7564HMACState *state) KELM_NOEXCEPT;

/* DSTU7564HMACSelfTest runs HMAC and MAC known answers at sizes 256, 384 and 512 (15 cases);
 * 1 when all match. */
KELM_EXPORT int32_t DSTU7564HMACSelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU7564_H */
