/* DSTU 4145-2002 digital signatures on binary curves. */
#ifndef KELMBASE_DSTU4145_H
#define KELMBASE_DSTU4145_H

#include <stdint.h>

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

typedef struct DSTU4145State DSTU4145State;

/* ---- Generation, signing and verification ----
 *
 * Numbers and field elements are 19 little-endian 32-bit words (76 bytes); a field element read
 * as a number keeps its word array (bit i of word j is bit 32j + i). trunc(y) is the number
 * formed by the low bitlen(n) - 1 bits of the element y. A signature of length L bits (a
 * multiple of 16, at most 1216) is r in bytes 0 .. L/16 - 1 and s in bytes L/16 .. L/8 - 1,
 * little-endian. Every redraw from the generator (zero numbers, unusable one-time keys, base point
 * candidates) stops after 100 draws and fails the call. */

/* DSTU4145GenerateParameters fills `state` with values drawn from its attached generator, by
 * `type`. Types that draw need the curve (0x1), the generator (0x10) and n (0x2000):
 *   0  preset one-time key e (bitlen(n) - 1 bits, non-zero), flag 0x400;
 *   1  private key d (bitlen(n) - 1 bits, non-zero), flag 0x4;
 *   2  public key Q = -dP of the state's d (needs 0x1, 0x2, 0x4; refuses a d that Set type 5
 *      refuses), flag 0x8;
 *   3  key pair d, Q (needs the base point, 0x2), flags 0x4 and 0x8;
 *   4  random base point by compressed draws with order n, flag 0x2;
 *   5  base point with x = the x-seed (needs 0x1, 0x200, 0x2000; in check mode it must pass the
 *      base-point check), flag 0x2;
 *   6, 7  a fresh pair (e, x(eP)) in every empty presignature slot (needs 0x2; returns 1 also
 *      when no slot is empty);
 *   8  nothing, returns 1;
 *   9  returns 1 when both halves of a signature (0x20, 0x40) are present, else 0;
 *   10 wipes the one-time key of every slot and sets the filled count to 0, returns 1;
 *   11 the stored pair (e, x(eP)) (needs 0x2), flag 0x100;
 *   12 random base point from random x coordinates drawn into the x-seed, flag 0x2.
 * Types 6, 7 and 11 end with the preset one-time key wiped and flag 0x400 clear. Types 4, 5 and
 * 12 first empty the slots; an accepted base point replaces P and its tables and drops what was
 * made for the old one (stored pair, preset e, slots, and flag 0x8: set or generate Q again).
 * Returns 1, or 0 for a null state, a type above 12, a missing flag or exhausted draws; a refused
 * call leaves the key or base point it would have replaced as it was (the slots of types 4, 5 and
 * 12 stay emptied, and type 12 leaves its last draw in the x-seed). */
KELM_EXPORT int32_t DSTU4145GenerateParameters(DSTU4145State *state, uint32_t type) KELM_NOEXCEPT;

/* DSTU4145SignHash signs the state's hash with its private key: r = trunc(h x(eP)),
 * s = (e + d r) mod n. It needs the curve, base point, d, generator and hash (flags 0x1, 0x2, 0x4,
 * 0x10, 0x80) and L (0x800), the generator even when another source serves. The one-time key is
 * the stored pair's, else the first filled presignature slot's, else the preset e, else a fresh
 * draw; a stored pair or slot whose key gives r = 0 or s = 0 is skipped and kept, a preset e that
 * does (or is zero) fails the call and stays. On success D holds the signature, flags 0x20 and
 * 0x40 are set, the one-time key used is wiped (its x(eP) stays), and 1 is returned; otherwise 0
 * with the state unchanged. No heap allocation. */
KELM_EXPORT int32_t DSTU4145SignHash(DSTU4145State *state) KELM_NOEXCEPT;

/* DSTU4145VerifySignature returns 1 when the state's signature D is valid for its hash under its
 * public key and base point (flags 0x1, 0x2, 0x8, 0x20, 0x40, 0x80): 0 < r, s < n and
 * trunc(h x(sP + rQ)) = r. It returns 0 for an invalid signature or a missing input and changes
 * nothing. No heap allocation. */
KELM_EXPORT int32_t DSTU4145VerifySignature(DSTU4145State *state) KELM_NOEXCEPT;

/* DSTU4145SRToD assembles a signature block: clears bytes 0..75 of `D`, copies the first L/16
 * bytes of `r` to byte 0 and the first L/16 bytes of `s` to byte L/16 (s comes first in the
 * arguments, r first in D). Bytes of D past both L/8 and 75 are left as they were. Returns 1, or 0
 * with nothing written when L is below 16, above 1216 or not a multiple of 16, or a pointer is
 * null. */
KELM_EXPORT int32_t DSTU4145SRToD(const uint8_t *s, const uint8_t *r, uint8_t *D,
                                  uint32_t L) KELM_NOEXCEPT;

/* DSTU4145PPolinomToNumber writes to `out` (19 words) the polynomial-basis element `x` reduced
 * to a number below 2^deg(f), for the field polynomial `f`: the bits of x below deg(f), where
 * deg(f) = 32t + p for the highest non-zero word t of f among words 1..18 (0 when there is none)
 * and the highest set bit p of word t (0 when only bit 0 is set). f = 0 or 1 clears out. Returns
 * the bit length of out (0 for zero, and for a null pointer, with nothing written). x and out may
 * be the same array. */
KELM_EXPORT uint32_t DSTU4145PPolinomToNumber(const uint32_t *x, const uint32_t *f,
                                              uint32_t *out) KELM_NOEXCEPT;

/* DSTU4145NPolinomToNumber writes trunc(x) for the order `n` to `out` (19 words): the low
 * bitlen(n) - 1 bits of x, every other bit zero. n = 0 or 1 clears out. Returns the bit length of
 * out (0 for zero, and for a null pointer, with nothing written). x and out may be the same
 * array. */
KELM_EXPORT uint32_t DSTU4145NPolinomToNumber(const uint32_t *x, const uint32_t *n,
                                              uint32_t *out) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU4145_H */
