/* The DSTU 4145-2002 pseudo-random bit generator on GOST 28147-89.
 *
 * A generator is made from a 64-bit seed, a 64-bit date value D, a 256-bit key and a packed
 * GOST 28147-89 S-box. Each step computes x = E(s ^ I), s = E(x ^ I) with I = E(D) and yields bit 0
 * of x; bytes are filled least significant bit first. A generator carries its own lock: every call
 * but Deinitialize holds it for its whole duration, so one generator may serve several threads,
 * each call receiving a contiguous run of the stream. */
#ifndef KELMBASE_DSTU4145_PRNG_H
#define KELMBASE_DSTU4145_PRNG_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

typedef struct DSTU4145PseudoRNGState DSTU4145PseudoRNGState;

/* DSTU4145PseudoRNGInitialize creates a generator from `seed` (8 bytes), the date value `date`
 * (8 bytes), `key` (32 bytes) and the packed S-box `sbox` (64 bytes). Returns null when an
 * allocation fails or any of the four is null. */
KELM_EXPORT DSTU4145PseudoRNGState *DSTU4145PseudoRNGInitialize(
    const uint8_t *seed, const uint8_t *date, const uint8_t *key, const uint8_t *sbox) KELM_NOEXCEPT;

/* DSTU4145PseudoRNGReinitialize restarts `generator` with new values, under its lock. Returns 1, or
 * 0 when any argument is null or the new cipher state cannot be allocated; the generator then
 * keeps its previous stream. */
KELM_EXPORT int32_t DSTU4145PseudoRNGReinitialize(const uint8_t *seed, const uint8_t *date,
                                                  const uint8_t *key, const uint8_t *sbox,
                                                  DSTU4145PseudoRNGState *generator) KELM_NOEXCEPT;

/* DSTU4145PseudoRNGDeinitialize wipes and frees `generator`; null is ignored. It takes no lock:
 * no other call on the generator may overlap it. */
KELM_EXPORT void DSTU4145PseudoRNGDeinitialize(DSTU4145PseudoRNGState *generator) KELM_NOEXCEPT;

/* DSTU4145PseudoRNGGenerateBit takes one step and returns its bit, 0 or 1 (0 for a null
 * generator). */
KELM_EXPORT int32_t DSTU4145PseudoRNGGenerateBit(DSTU4145PseudoRNGState *generator) KELM_NOEXCEPT;

/* DSTU4145PseudoRNGGenerateSequence fills `num_bytes` bytes of `out`, eight steps a byte, the
 * first bit of each byte in its least significant bit. 0 bytes, a null `out` or a null generator
 * write nothing and take no step. */
KELM_EXPORT void DSTU4145PseudoRNGGenerateSequence(uint8_t *out, uint32_t num_bytes,
                                                   DSTU4145PseudoRNGState *generator) KELM_NOEXCEPT;

/* DSTU4145PseudoRNGGenerateSequenceInBits fills ceil(num_bits / 8) bytes of `out` as
 * DSTU4145PseudoRNGGenerateSequence does, then keeps only the num_bits mod 8 low bits of the last
 * byte when num_bits is not a multiple of 8 (the steps of the dropped bits are still taken). */
KELM_EXPORT void DSTU4145PseudoRNGGenerateSequenceInBits(
    uint8_t *out, uint32_t num_bits, DSTU4145PseudoRNGState *generator) KELM_NOEXCEPT;

/* DSTU4145PseudoRNGSelfTest runs eight known-answer sequences; 1 when all match. */
KELM_EXPORT int32_t DSTU4145PseudoRNGSelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU4145_PRNG_H */
