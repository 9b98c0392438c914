/* GOST 34.311-95 hash (the hash of GOST R 34.11-94) and HMAC on it.
 *
 * Every 256-bit value (digest, start vector, key, MAC) is a 32-byte string read as a
 * little-endian number: byte 0 is the least significant. S-boxes are passed packed
 * (GOST28147PackedSBox, see kelmbase/gost28147.h); a start vector pointer may be null, standing
 * for 32 zero bytes. Each finished digest or MAC blocks the state until it is read, and the read
 * clears it, so each result is read once. */
#ifndef KELMBASE_GOST34311_H
#define KELMBASE_GOST34311_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

typedef struct GOST34311State GOST34311State;
typedef struct GOST34311HMACState GOST34311HMACState;

/* Parameter type codes of GOST34311SetStateParameters / GOST34311GetStateParameters. */
#define GOST34311_PARAM_SBOX 1          /* Set: 64-byte packed S-box */
#define GOST34311_PARAM_START_VECTOR 2  /* Set: 32-byte start vector or null: restart */
#define GOST34311_PARAM_HASH 2          /* Get: the 32-byte digest, once per finalisation */

/* Parameter type codes of GOST34311HMACSetStateParameters / GOST34311HMACGetStateParameters. */
#define GOST34311HMAC_PARAM_SBOX 1          /* Set: 64-byte packed S-box */
#define GOST34311HMAC_PARAM_START_VECTOR 2  /* Set: inner hash start vector or null: restart */
#define GOST34311HMAC_PARAM_KEY 3           /* Set: 32-byte key */
#define GOST34311HMAC_PARAM_MAC 4           /* Get: the 32-byte MAC, once per finalisation */

/* GOST34311AcquireState returns a new zero-filled state (no S-box, zero start vector), or null
 * when allocation fails. */
KELM_EXPORT GOST34311State *GOST34311AcquireState(void) KELM_NOEXCEPT;

/* GOST34311ReleaseState wipes and frees `state`; null is ignored. */
KELM_EXPORT void GOST34311ReleaseState(GOST34311State *state) KELM_NOEXCEPT;

/* GOST34311SetStateParameters sets parameter `type` from `data`: GOST34311_PARAM_SBOX expands the
 * packed S-box (the running hash is not restarted); GOST34311_PARAM_START_VECTOR restarts the
 * hash from the 32-byte start vector `data` (null for zeros). A restart is refused while a
 * finished digest is unread. Returns 1, or 0 with nothing changed for an unknown type, a null
 * S-box or an unread digest. */
KELM_EXPORT int32_t GOST34311SetStateParameters(GOST34311State *state, const void *data,
                                                uint32_t type) KELM_NOEXCEPT;

/* GOST34311GetStateParameters copies the finished 32-byte digest to `out` (type
 * GOST34311_PARAM_HASH) and clears it, so a second read fails. Returns 1, or 0 when no digest is
 * ready or the type is unknown. */
KELM_EXPORT int32_t GOST34311GetStateParameters(GOST34311State *state, void *out,
                                                uint32_t type) KELM_NOEXCEPT;

/* GOST34311HashData hashes `length` bytes of `data` (only read), continuing the message; a
 * message may be split over calls anywhere with the same result. A length of 0 changes nothing.
 * Needs an S-box and no unread digest; returns 1, or 0 with nothing changed. */
KELM_EXPORT int32_t GOST34311HashData(const uint8_t *data, uint32_t length,
                                      GOST34311State *state) KELM_NOEXCEPT;

/* GOST34311FinalizeHash finishes the message. `unused_bits` (0..7) high bits of the last byte
 * passed are not part of the message (pass them as zeros; only the bit length is corrected).
 * The digest is then read with GOST34311GetStateParameters, and a new message starts with a
 * restart. Needs an S-box and no unread digest; returns 1, or 0 with nothing changed, also when
 * unused_bits exceeds 7. */
KELM_EXPORT int32_t GOST34311FinalizeHash(uint32_t unused_bits,
                                          GOST34311State *state) KELM_NOEXCEPT;

/* GOST34311SelfTest runs the built-in known-answer cases (three S-boxes, three start vectors,
 * whole-byte and bit-length messages); 1 when all pass. */
KELM_EXPORT int32_t GOST34311SelfTest(void) KELM_NOEXCEPT;

/* GOST34311HMACAcquireState returns a new zero-filled HMAC state with its inner hash state, or
 * null (nothing left allocated) when allocation fails. */
KELM_EXPORT GOST34311HMACState *GOST34311HMACAcquireState(void) KELM_NOEXCEPT;

/* GOST34311HMACReleaseState wipes and frees `state` and its inner hash state; null is ignored. */
KELM_EXPORT void GOST34311HMACReleaseState(GOST34311HMACState *state) KELM_NOEXCEPT;

/* GOST34311HMACSetStateParameters computes HMAC(K, m) = H_0(K ^ opad || H_sv(K ^ ipad || m)):
 * GOST34311HMAC_PARAM_SBOX sets the S-box; GOST34311HMAC_PARAM_START_VECTOR restarts the inner
 * hash from `data` (null for zeros; the outer hash always starts from zero) and discards a key
 * already set; GOST34311HMAC_PARAM_KEY needs the S-box and a restart since the last key or
 * finalisation (a new state counts as restarted from zero), and hashes the inner pad of the
 * 32-byte key. Each message therefore starts with a start vector
 * and a key. Returns 1, or 0 with nothing changed. */
KELM_EXPORT int32_t GOST34311HMACSetStateParameters(GOST34311HMACState *state, const void *data,
                                                    uint32_t type) KELM_NOEXCEPT;

/* GOST34311HMACGetStateParameters copies the 32-byte MAC to `out` (type GOST34311HMAC_PARAM_MAC)
 * and clears it. Returns 1, or 0 when no MAC is ready or the type is unknown. */
KELM_EXPORT int32_t GOST34311HMACGetStateParameters(GOST34311HMACState *state, void *out,
                                                    uint32_t type) KELM_NOEXCEPT;

/* GOST34311HMACUpdateData passes `length` bytes of `data` (only read) to the MAC; a length of 0
 * changes nothing. Needs S-box and key and no unread MAC; returns 1, or 0 with nothing changed. */
KELM_EXPORT int32_t GOST34311HMACUpdateData(const uint8_t *data, uint32_t length,
                                            GOST34311HMACState *state) KELM_NOEXCEPT;

/* GOST34311HMACFinalizeDataMac computes the MAC of the data passed since the key, to be read with
 * GOST34311HMACGetStateParameters. It uses up the key: the next message needs a restart and the
 * key again. Needs S-box and key and no unread MAC; returns 1, or 0 with nothing changed. */
KELM_EXPORT int32_t GOST34311HMACFinalizeDataMac(GOST34311HMACState *state) KELM_NOEXCEPT;

/* GOST34311HMACSelfTest runs the built-in known-answer cases; 1 when all pass. */
KELM_EXPORT int32_t GOST34311HMACSelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_GOST34311_H */
