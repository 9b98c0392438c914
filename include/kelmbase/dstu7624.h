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
 * and chooses the size's routines, and a pair that does not exist (such as 512/1024) is refused
 * with the previous key size and key kept; key and IV restart the keystream. New S-boxes take effect for the key schedule at the next key. The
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

/* Authentication modes, XTS and key wrap. Tags are read with DSTU7624GetStateParameters type 7
 * (the first (tag bits + 7) / 8 bytes, bits past the tag length cleared) and expected tags set
 * with type 7 of the Set call after the tag length (type 6). Every function below needs the block
 * size, the key size and the key; a refused call returns 0 and changes nothing unless said. */

/* DSTU7624GetDataCMAC computes the CMAC of the `length_bits`-bit message in `data` (a partial last
 * block is padded with a 1 bit and zeros and masked by E(1), a whole one by E(0)) and keeps it as
 * the state's tag. Returns 1; an empty message returns 0 after marking the tag absent. */
KELM_EXPORT int32_t DSTU7624GetDataCMAC(const uint8_t *data, uint64_t length_bits,
                                        DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624CheckDataCMAC computes the CMAC as DSTU7624GetDataCMAC does and compares it, in constant
 * time, with the expected tag; the tag length must be 64, 128, 256, 384 or 512 bits and at most the
 * block. Needs tag length and expected tag. Returns 1 on a match, else 0 (the computed tag stays). */
KELM_EXPORT int32_t DSTU7624CheckDataCMAC(const uint8_t *data, uint64_t length_bits,
                                          DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624GetDataGMAC computes the GMAC of `length_bits` bits of `data` (taken as associated data
 * of an empty message; the IV plays no part) and keeps it as the state's tag. Returns 1, also for
 * an empty message, whose tag is E(0). */
KELM_EXPORT int32_t DSTU7624GetDataGMAC(const uint8_t *data, uint64_t length_bits,
                                        DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624CheckDataGMAC computes the GMAC and compares it in constant time with the expected tag;
 * the tag length must be 1 .. block bits. Needs tag length and expected tag. Returns 1 on a match,
 * else 0 (the computed tag stays). */
KELM_EXPORT int32_t DSTU7624CheckDataGMAC(const uint8_t *data, uint64_t length_bits,
                                          DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataGCMMode encrypts `length_bits` bits of `data` in place with CTR (continuing
 * the state's CTR stream) and computes the GMAC of the ciphertext and the `ad_bits` bits of
 * associated data `ad` as the tag. Needs the IV unless the data is empty; both lengths 0 returns 0. */
KELM_EXPORT int32_t DSTU7624EncryptDataGCMMode(uint8_t *data, uint64_t length_bits,
                                               const uint8_t *ad, uint64_t ad_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataGCMMode computes the tag over ciphertext and associated data, compares it in
 * constant time with the expected tag (tag length 1 .. block bits) and only on a match decrypts
 * the data in place and returns 1. A mismatch returns 0 with the data untouched (the computed tag
 * stays in the state). Needs IV, tag length and expected tag. */
KELM_EXPORT int32_t DSTU7624DecryptDataGCMMode(uint8_t *data, uint64_t length_bits,
                                               const uint8_t *ad, uint64_t ad_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataCCMMode computes the CCM tag of the `data_len`-byte message and `ad_len` bytes
 * of associated data with an `length_field`-byte length field (1 .. 16 and below the block bytes;
 * the nonce is the rest of the register), writes its first tag-length / 8 bytes after the message
 * and CTR-encrypts message and tag in place. `buffer_len` must equal data_len plus the tag bytes;
 * the tag length must be 64, 128, 256, 384 or 512 bits and at most the block; with a length field
 * of 1 to 3 bytes the message must fit it. Needs IV and tag length. */
KELM_EXPORT int32_t DSTU7624EncryptDataCCMMode(uint8_t *data, uint32_t data_len,
                                               uint32_t buffer_len, const uint8_t *ad,
                                               uint32_t ad_len, uint32_t length_field,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataCCMMode decrypts the `data_len` bytes of message and tag in place and checks
 * the tag in constant time. Returns 1 on a match; on a mismatch returns 0 and leaves the buffer as
 * it was given. Either way the register holds its value from before the call, the keystream
 * position as the decryption left it. Needs IV and tag length; limits as for encryption. */
KELM_EXPORT int32_t DSTU7624DecryptDataCCMMode(uint8_t *data, uint32_t data_len,
                                               const uint8_t *ad, uint32_t ad_len,
                                               uint32_t length_field,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataXTSMode encrypts the `length_bits`-bit data unit in place (at least one
 * block): tweak T = E(register), multiplied by x in GF(2^B) before each block; a partial last
 * block steals the end of the last whole ciphertext block. The register is left at the last tweak
 * used, so each data unit needs the IV set again. Needs the IV. */
KELM_EXPORT int32_t DSTU7624EncryptDataXTSMode(uint8_t *data, uint64_t length_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataXTSMode decrypts what DSTU7624EncryptDataXTSMode encrypted under the same IV. */
KELM_EXPORT int32_t DSTU7624DecryptDataXTSMode(uint8_t *data, uint64_t length_bits,
                                               DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624EncryptDataKWMode wraps `length_bits` (> 0) bits of `data` in place. Data that is not
 * whole blocks is padded with its bit length (a half-block, little-endian) and a 1 bit to one or
 * two blocks; a zero check block follows; `buffer_bits` must equal the resulting size exactly. */
KELM_EXPORT int32_t DSTU7624EncryptDataKWMode(uint8_t *data, uint64_t length_bits,
                                              uint64_t buffer_bits,
                                              DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624DecryptDataKWMode unwraps `length_bits` bits (whole blocks, at least two) in place and
 * writes the data length to `result_bits`. A check block that is not zero returns 0 with the
 * wrapped input back in the buffer and the result length untouched. With `unpad` non-zero the
 * padding is checked and removed; a bad padding returns 0 with the result length the unpadded
 * size (length - block). */
KELM_EXPORT int32_t DSTU7624DecryptDataKWMode(uint8_t *data, uint64_t length_bits, int32_t unpad,
                                              uint64_t *result_bits,
                                              DSTU7624State *state) KELM_NOEXCEPT;

/* DSTU7624SelfTest runs the key schedule and every mode at the five sizes against stored known
 * answers on states of its own. Returns 1 when every case passes, else 0. */
KELM_EXPORT int32_t DSTU7624SelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU7624_H */
