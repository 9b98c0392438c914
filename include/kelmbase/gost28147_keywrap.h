/* The GOST 28147-89 key wrap: a 256-bit key protected under a 256-bit key-encryption key (KEK) as
 * a 44-byte wrapped key, in the construction of the RFC 3217 key wrap with GOST 28147-89 in
 * gamma-with-feedback mode and its 32-bit MAC as the checksum.
 *
 * Wrapped key: R = UKM (8 bytes) || GOFB(KEK, UKM; key || MAC(key)) (36 bytes), reversed byte for
 * byte, then encrypted as one 44-byte GOFB stream under the KEK with the fixed RFC 3217 IV. */
#ifndef KELMBASE_GOST28147_KEYWRAP_H
#define KELMBASE_GOST28147_KEYWRAP_H

#include <stdint.h>

#include "kelmbase/dstu4145_prng.h"
#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* GOST28147WrapSharedKey wraps the 32-byte `key` under the 32-byte `kek` and the packed S-box
 * `sbox` into the 44 bytes of `wrapped`. The per-wrap UKM is the 8 bytes of `ukm`, or, when `ukm`
 * is null, 64 bits drawn from `generator` (a given UKM draws nothing). Returns 1, or 0 with
 * `wrapped` untouched and nothing drawn when `ukm` and `generator` are both null, any other
 * pointer is null, or memory runs out. */
KELM_EXPORT int32_t GOST28147WrapSharedKey(const uint8_t *kek, const uint8_t *sbox,
                                           const uint8_t *key, const uint8_t *ukm,
                                           DSTU4145PseudoRNGState *generator,
                                           uint8_t *wrapped) KELM_NOEXCEPT;

/* GOST28147UnwrapSharedKey recovers the key from the 44 bytes of `wrapped` under `kek` and `sbox`
 * and checks its MAC. Returns 1 and writes the 32 bytes of `key`, or 0 with `key` untouched when
 * the MAC does not match (a wrong KEK or S-box, or any altered byte), any pointer is null, or
 * memory runs out. */
KELM_EXPORT int32_t GOST28147UnwrapSharedKey(const uint8_t *kek, const uint8_t *sbox,
                                             const uint8_t *wrapped, uint8_t *key) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_GOST28147_KEYWRAP_H */
