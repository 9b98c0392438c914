/* GOST 28147-89: block cipher, the simple-substitution (SS), gamma (G) and gamma-with-feedback
 * (GOFB) modes, and the 32-bit MAC.
 *
 * Keys are 32 bytes read as eight little-endian words K0..K7; a block's halves N1, N2 are the
 * little-endian words of bytes 0..3 and 4..7. S-boxes are passed packed (GOST28147PackedSBox):
 * 64 bytes, byte 16k + x holding node 2k's output for x in its low nibble and node 2k+1's in its
 * high nibble; node 0 substitutes the least significant nibble. No state has a default S-box.
 *
 * The state functions returning int32_t refuse (return 0, change nothing) a null state, and null
 * data with a non-zero length. GOST28147UncompressSBox and GOST28147EncryptBlocks check nothing.
 * Not constant time: the cipher indexes tables with key-dependent bytes. */
#ifndef KELMBASE_GOST28147_H
#define KELMBASE_GOST28147_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

typedef struct GOST28147State GOST28147State;

/* Parameter type codes of GOST28147SetStateParameters / GOST28147GetStateParameters. */
#define GOST28147_PARAM_KEY 1      /* Set: 32-byte key */
#define GOST28147_PARAM_SBOX 2     /* Set: 64-byte packed S-box */
#define GOST28147_PARAM_SYNCHRO 3  /* Set: 8-byte synchro, starts a new stream; Get: the synchro */
#define GOST28147_PARAM_MAC 4      /* Get: the 32-bit MAC, once per computed MAC */
#define GOST28147_PARAM_SEEK 5     /* Set: 64-bit byte position of the G-mode stream */

/* GOST28147UncompressSBox expands the 64-byte packed S-box `packed` into `tables`: four tables of
 * 256 32-bit words (4096 bytes) with the round function's rotation folded in. */
KELM_EXPORT void GOST28147UncompressSBox(const uint8_t *packed, uint32_t *tables) KELM_NOEXCEPT;

/* GOST28147EncryptBlocks encrypts exactly one 8-byte block in place under the 32-byte `key` and
 * the expanded S-box `tables` (from GOST28147UncompressSBox). Callers loop over blocks. */
KELM_EXPORT void GOST28147EncryptBlocks(uint8_t *block, const uint8_t *key,
                                        const uint32_t *tables) KELM_NOEXCEPT;

/* GOST28147AcquireState returns a new zero-filled state with no key, S-box or synchro, or null
 * when allocation fails. Release it with GOST28147ReleaseState. */
KELM_EXPORT GOST28147State *GOST28147AcquireState(void) KELM_NOEXCEPT;

/* GOST28147ReleaseState wipes and frees `state`; null is ignored. */
KELM_EXPORT void GOST28147ReleaseState(GOST28147State *state) KELM_NOEXCEPT;

/* GOST28147SetStateParameters sets the parameter `type` (GOST28147_PARAM_*) from `data`. Key
 * (32 bytes) and S-box (64 bytes, packed) need nothing and do not restart a stream; the synchro
 * (8 bytes) needs key and S-box and starts a new stream; seek (`data` points to a uint64_t byte
 * position p) needs key, S-box and synchro and positions the G-mode stream at byte 8 * (p / 8)
 * (the low three bits of the position are ignored), exactly for every p. Returns 1, or 0 with
 * nothing changed for an unknown type (4 among them), a missing parameter or a null pointer. */
KELM_EXPORT int32_t GOST28147SetStateParameters(GOST28147State *state, const void *data,
                                                uint32_t type) KELM_NOEXCEPT;

/* GOST28147GetStateParameters reads the synchro (type 3: 8 bytes, the value set, once set) or the
 * MAC (type 4: a uint32_t, once per GOST28147GetDataMAC: the read clears it and zeroes the MAC
 * register for the next message). Returns 1, or 0 with nothing changed when the value is not
 * present, the type is unknown or a pointer is null. */
KELM_EXPORT int32_t GOST28147GetStateParameters(GOST28147State *state, void *out,
                                                uint32_t type) KELM_NOEXCEPT;

/* GOST28147EncryptDataSSMode encrypts `num_blocks` 8-byte blocks (not bytes) of `data` in place
 * in simple-substitution mode. Needs key and S-box; returns 1, or 0 with nothing changed when one
 * is missing. 0 blocks succeed and change nothing. */
KELM_EXPORT int32_t GOST28147EncryptDataSSMode(uint8_t *data, uint32_t num_blocks,
                                               GOST28147State *state) KELM_NOEXCEPT;

/* GOST28147DecryptDataSSMode decrypts `num_blocks` 8-byte blocks of `data` in place; needs and
 * returns as GOST28147EncryptDataSSMode. */
KELM_EXPORT int32_t GOST28147DecryptDataSSMode(uint8_t *data, uint32_t num_blocks,
                                               GOST28147State *state) KELM_NOEXCEPT;

/* GOST28147EncryptDataGMode encrypts or decrypts `length` bytes of `data` in place in gamma mode,
 * continuing the stream in `state`; unused keystream bytes carry over to the next call. It needs
 * a key, an S-box and a synchro, and returns 1, or 0 with nothing changed when one is missing. The
 * G and GOFB modes share the stream register: set a new synchro before switching modes. */
KELM_EXPORT int32_t GOST28147EncryptDataGMode(uint8_t *data, uint32_t length,
                                              GOST28147State *state) KELM_NOEXCEPT;

/* GOST28147EncryptDataGOFBMode encrypts `length` bytes in place in gamma-with-feedback mode
 * (C1 = P1 ^ E(S), Ci = Pi ^ E(C(i-1))), continuing the stream over calls split anywhere. Needs
 * key, S-box and synchro; returns 1, or 0 with nothing changed when one is missing. */
KELM_EXPORT int32_t GOST28147EncryptDataGOFBMode(uint8_t *data, uint32_t length,
                                                 GOST28147State *state) KELM_NOEXCEPT;

/* GOST28147DecryptDataGOFBMode decrypts what GOST28147EncryptDataGOFBMode encrypted, in pieces
 * that need not match the encryption's; needs and returns as the encryption. */
KELM_EXPORT int32_t GOST28147DecryptDataGOFBMode(uint8_t *data, uint32_t length,
                                                 GOST28147State *state) KELM_NOEXCEPT;

/* GOST28147GetDataMAC computes the 32-bit MAC of `length` bytes of `data` (only read; one call is
 * one whole message), to be read with GOST28147GetStateParameters type 4. Needs key and S-box;
 * returns 1, or 0 with nothing changed when one is missing or, reading nothing, while a previous
 * MAC is unread. The MAC of an empty message is 0; a message of 1..8 bytes takes one 16-round
 * pass (no extra zero block). */
KELM_EXPORT int32_t GOST28147GetDataMAC(const uint8_t *data, uint32_t length,
                                        GOST28147State *state) KELM_NOEXCEPT;

/* GOST28147SelfTest runs the built-in known-answer cases of the SS, G, GOFB and MAC modes on
 * states of its own; 1 when all pass, else 0. */
KELM_EXPORT int32_t GOST28147SelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_GOST28147_H */
