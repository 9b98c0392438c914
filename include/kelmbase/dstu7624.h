/* DSTU 7624:2014 (Kalyna) block cipher: the five block/key sizes 128/128, 128/256, 256/256,
 * 256/512 and 512/512 bits, the state, and the ECB, CTR, CFB, OFB and CBC modes.
 *
 * Blocks, keys and IVs are byte strings read as little-endian 64-bit words. Lengths are in bits
 * (ECB: in blocks); bits are counted from the most significant bit of each byte, a partial last
 * byte keeps its high bits, and output bits past the length are zero (except CFB with 1-bit
 * segments, which leaves them as they were). A call may cover at most 2^31 - 1 bytes; a longer one
 * returns 0 and changes nothing. Data is transformed in place. */
#ifndef KELMBASE_DSTU7624_H
#define KELMBASE_DSTU7624_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

typedef struct DSTU7624State DSTU7624State;

/* Parameter type codes of DSTU7624SetStateParameters / DSTU7624GetStateParameters. Sizes are
 * uint32_t bit counts taken as bits / 64 rounded down. */
#define DSTU7624_PARAM_SBOXES 1        /* Set: four 256-byte S-boxes (1024 bytes) */
#define DSTU7624_PARAM_BLOCK_SIZE 2    /* Set/Get: uint32_t block bits: 128, 256 or 512 */
#define DSTU7624_PARAM_KEY_SIZE 3      /* Set/Get: uint32_t key bits: block bits or twice that */
#define DSTU7624_PARAM_KEY 4           /* Set: the key, key bits / 8 bytes */
#define DSTU7624_PARAM_IV 5            /* Set: the IV, block bits / 8 bytes */
#define DSTU7624_PARAM_TAG_LENGTH 6    /* Set: uint32_t tag bits, 0 .. block bits */
#define DSTU7624_PARAM_TAG 7           /* Set: expected tag; Get: computed tag; (tag bits + 7) / 8 bytes */
#define DSTU7624_PARAM_ROUND_KEYS 8    /* Get: encryption round keys, (rounds + 1) blocks */
#define DSTU7624_PARAM_DECRYPTION_KEYS 9 /* Get: decryption round keys, (rounds + 1) blocks */
#define DSTU7624_PARAM_IMAGE_SIZE 10   /* Get: uint32_t size of the state image in bytes */
#define DSTU7624_PARAM_IMAGE 11        /* Set/Get: the whole state image */
#define DSTU7624_PARAM_CTR_OFFSET 12   /* Set: uint64_t block offset of a new CTR stream */

/* DSTU7624AcquireState returns a new state holding the standard's S-boxes and their round tables
 * and nothing else, or null when allocation fails. */
KELM_EXPORT DSTU7624State *DSTU7624AcquireState(void) KELM_NOEXCEPT;

/* DSTU7624ReleaseState wipes and frees `state`; null is ignored. */
KELM_EXPORT void DSTU7624ReleaseState(DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624SetStateParameters sets the parameter `type` (DSTU7624_PARAM_*) from `data`. The usual
 * order is S-boxes (optional), block size, key size, key, then IV and tag length as the mode
 * needs. Block size resets the state to its tables plus the new size; key size withdraws the key
 * and chooses the size's routines (0 for a pair that does not exist, leaving no key size); key and
 * IV restart the keystream. New S-boxes take effect for the key schedule at the next key. The
 * image (type 11) is checked whole (flags, sizes and their pairing, round-key counts, keystream
 * position and tag length within the block) before any of it is applied; the routines are chosen
 * again from its sizes. CTR offset needs key and IV and an unstarted stream, and starts the stream
 * at block n. Returns 1, or 0 with nothing changed for an unknown type, a missing parameter or a
 * value out of range. */
KELM_EXPORT int32_t DSTU7624SetStateParameters(DSTU7624State *state, const void *data,
                                               uint32_t type) KELM_NOEXCEPT;

/* DSTU7624GetStateParameters writes the parameter `type` to `out`: block size, key size, the
 * computed tag (its bits past the tag length cleared), encryption or decryption round keys (as
 * little-endian 64-bit words), the image size or the image. Returns 1, or 0 writing nothing for an
 * unknown type or a value not present. */
KELM_EXPORT int32_t DSTU7624GetStateParameters(DSTU7624State *state, void *out,
                                               uint32_t type) KELM_NOEXCEPT;

/* DSTU7624EncryptDataECBMode encrypts `num_blocks` whole blocks of `data` in place. Needs block
 * size, key size and key; 0 blocks succeed. Returns 1, or 0 with nothing changed. */
KELM_EXPORT int32_t DSTU7624EncryptDataECBMode(uint8_t *data, uint32_t num_blocks,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataECBMode decrypts `num_blocks` whole blocks of `data` in place. */
KELM_EXPORT int32_t DSTU7624DecryptDataECBMode(uint8_t *data, uint32_t num_blocks,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataCTRMode encrypts or decrypts `length_bits` bits of `data` in counter mode,
 * continuing the stream in `state` bit by bit over calls: the first keystream block after an IV is
 * E(E(IV) + 1), the counter being the low half of the block. Needs key and IV. Returns 1, or 0
 * with nothing changed. */
KELM_EXPORT int32_t DSTU7624EncryptDataCTRMode(uint8_t *data, uint64_t length_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataCTRMode is DSTU7624EncryptDataCTRMode. */
KELM_EXPORT int32_t DSTU7624DecryptDataCTRMode(uint8_t *data, uint64_t length_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataCFBMode encrypts `length_bits` bits of `data` in cipher feedback mode with
 * `segment_bits`-bit segments (1, 8, 64, 128, 256 or 512, at most the block): each segment
 * encrypts the register and replaces its last segment bits by the ciphertext. A tail shorter than
 * a segment uses the last bits of the encrypted register without feedback, so a message continues
 * over calls only when every call but the last ends on a segment boundary. Needs key and IV.
 * Returns 1, or 0 with nothing changed (also for a segment size not allowed). */
KELM_EXPORT int32_t DSTU7624EncryptDataCFBMode(uint8_t *data, uint64_t length_bits,
                                               uint32_t segment_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataCFBMode decrypts what DSTU7624EncryptDataCFBMode encrypted. */
KELM_EXPORT int32_t DSTU7624DecryptDataCFBMode(uint8_t *data, uint64_t length_bits,
                                               uint32_t segment_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataOFBMode encrypts or decrypts `length_bits` bits of `data` in output feedback
 * mode, continuing the stream over calls. Needs key and IV. Returns 1, or 0 with nothing changed. */
KELM_EXPORT int32_t DSTU7624EncryptDataOFBMode(uint8_t *data, uint64_t length_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataOFBMode is DSTU7624EncryptDataOFBMode. */
KELM_EXPORT int32_t DSTU7624DecryptDataOFBMode(uint8_t *data, uint64_t length_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataCBCMode encrypts the `length_bits`-bit message in `data` in CBC mode from the
 * IV (each call is a whole message). A partial last block is padded with a 1 bit and zeros, so
 * `buffer_bits` must equal the length rounded up to whole blocks exactly; a whole-block message
 * gets no padding block. Needs key and IV. Returns 1 (also for length 0), or 0 with nothing
 * changed. */
KELM_EXPORT int32_t DSTU7624EncryptDataCBCMode(uint8_t *data, uint64_t length_bits,
                                               uint64_t buffer_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataCBCMode decrypts `length_bits` bits (whole blocks) of `data` in CBC mode from
 * the IV and writes the plaintext length in bits to `result_bits`. With `unpad` non-zero it strips
 * the last 1 bit and the zeros after it (right only for messages that encryption padded); an
 * all-zero last block then returns 0 with the data decrypted and the result length the full
 * length. Length 0 writes 0 and returns 1. Other refusals return 0 with nothing changed. */
KELM_EXPORT int32_t DSTU7624DecryptDataCBCMode(uint8_t *data, uint64_t length_bits, int32_t unpad,
                                               uint64_t *result_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU7624_H */
