/* DSTU 4145-2002 elliptic-curve signatures over GF(2^m), polynomial or optimal normal basis.
 *
 * Everything runs through a DSTU4145State: the curve, the base point with its precomputed tables,
 * the keys, one-time keys, hash, signature, presignature slots and lengths. Parameters are set and
 * read one at a time by type code (DSTU4145_PARAM_*). Every element and number crosses this
 * interface as 19 little-endian 32-bit words (76 bytes); the external blocks below are packed
 * records of such words.
 *
 * The 16 standard curves (11 in polynomial, 5 in normal basis) and their standard base points are
 * precomputed once per process, on the first curve or base-point setting, and kept in the cache
 * files "DSTU4145CachePB.cap" and "DSTU4145CacheNB.cap" in the directory that was current when
 * the library was loaded. A cache file is only read as a regular file (never through a link), is
 * checked record by record against digests built into the library, and is replaced whole by a
 * new file renamed over it; a bad or unusable file only costs the computation. The tables live
 * until KelmFinalize, so every state is released before it. */
#ifndef KELMBASE_DSTU4145_H
#define KELMBASE_DSTU4145_H

#include <stdint.h>

#include "kelmbase/dstu4145_prng.h"
#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* ---------------------------------------------------------------------------------------------
 * State, external blocks, parameter setting and reading
 * ------------------------------------------------------------------------------------------- */

typedef struct DSTU4145State DSTU4145State;

/* The curve y^2 + xy = x^3 + A x^2 + B over x^m + x^k1 + 1 (k2 = k3 = 0), over
 * x^m + x^k1 + x^k2 + x^k3 + 1, or in normal basis when k1 = k2 = k3 = 0. 100 bytes. */
typedef struct DSTU4145CurveParameters {
  uint32_t A;
  uint32_t B[19];
  uint32_t m;
  uint32_t k1, k2, k3;
  uint32_t cofactor;
} DSTU4145CurveParameters;

/* A base point, compressed (the affine x with Tr(y/x) in bit 0, or in bit m - 1 in normal basis),
 * with its order n. n_bits is written by Get and ignored by Set. 156 bytes. */
typedef struct DSTU4145BasePoint {
  uint32_t P[19];
  uint32_t n[19];
  uint32_t n_bits;
} DSTU4145BasePoint;

/* An affine point (x, y) with an order n. 228 bytes; Get of the base point (type 4) writes the
 * 232-byte form DSTU4145AffineBasePoint with n_bits after it. */
typedef struct DSTU4145AffinePoint {
  uint32_t x[19];
  uint32_t y[19];
  uint32_t n[19];
} DSTU4145AffinePoint;

typedef struct DSTU4145AffineBasePoint {
  DSTU4145AffinePoint point;
  uint32_t n_bits;
} DSTU4145AffineBasePoint;

/* Curve, x-seed and base point. On Set the x-seed is ignored and (bit_size + 31) / 32 must equal
 * the curve's word count (m + 31) / 32; Get writes the first 332 bytes (not bit_size).
 * 336 bytes. */
typedef struct DSTU4145DomainParameters {
  DSTU4145CurveParameters curve;
  uint32_t x_seed[19];
  DSTU4145BasePoint base;
  uint32_t bit_size;
} DSTU4145DomainParameters;

/* A signature: r in its first L/16 bytes, s in the next L/16, the rest zero. 152 bytes. */
typedef struct DSTU4145Signature {
  uint8_t D[152];
} DSTU4145Signature;

/* A presignature: one-time key e and x(eP). 152 bytes. */
typedef struct DSTU4145Presignature {
  uint32_t e[19];
  uint32_t x[19];
} DSTU4145Presignature;

/* Parameter type codes. S: DSTU4145SetStateParameters, G: DSTU4145GetStateParameters. Elements
 * are 76 bytes, counts and lengths uint32_t. */
#define DSTU4145_PARAM_DOMAIN 1            /* S/G: DSTU4145DomainParameters (G: 332 bytes) */
#define DSTU4145_PARAM_CURVE 2             /* S/G: DSTU4145CurveParameters */
#define DSTU4145_PARAM_BASE_POINT 3        /* S/G: DSTU4145BasePoint */
#define DSTU4145_PARAM_AFFINE_BASE_POINT 4 /* S: DSTU4145AffinePoint, G: DSTU4145AffineBasePoint */
#define DSTU4145_PARAM_PRIVATE_KEY 5       /* S/G: d */
#define DSTU4145_PARAM_PUBLIC_KEY 6        /* S/G: Q compressed */
#define DSTU4145_PARAM_AFFINE_PUBLIC_KEY 7 /* S/G: DSTU4145AffinePoint */
#define DSTU4145_PARAM_GENERATOR 8         /* S: the DSTU4145PseudoRNGState pointer itself */
#define DSTU4145_PARAM_SIGNATURE 9         /* S/G: DSTU4145Signature */
#define DSTU4145_PARAM_R 10                /* S/G: r */
#define DSTU4145_PARAM_S 11                /* S/G: s */
#define DSTU4145_PARAM_HASH 12             /* S: hash words x uint32_t; G: 76 bytes */
#define DSTU4145_PARAM_PRESIGNATURE_KEY 13 /* S: e, filling a presignature slot with e and x(eP) */
#define DSTU4145_PARAM_X_SEED 14           /* S/G: x-seed */
#define DSTU4145_PARAM_SIGNATURE_BITS 15   /* S/G: L */
#define DSTU4145_PARAM_ONE_TIME_KEY 16     /* S/G: preset one-time key e */
#define DSTU4145_PARAM_STORED_PAIR 17      /* G: DSTU4145Presignature of the stored pair */
#define DSTU4145_PARAM_HASH_WORDS 18       /* S/G: hash length in 32-bit words, at most 20 */
#define DSTU4145_PARAM_ORDER 19            /* S/G: n */
#define DSTU4145_PARAM_ORDER_BITS 20       /* G: bitlen(n) */
#define DSTU4145_PARAM_CHECK_MODE 21       /* S: uint32_t, non-zero switches validation on */
#define DSTU4145_PARAM_FLAGS 22            /* S: uint32_t mask: flags := flags AND mask */
#define DSTU4145_PARAM_SLOT0 23            /* G: DSTU4145Presignature of slot 0, filled or not */
#define DSTU4145_PARAM_PUBLIC_X 24         /* G: X of the public key */
#define DSTU4145_PARAM_PUBLIC_Y 25         /* G: Y of the public key */
#define DSTU4145_PARAM_PUBLIC_X_BITS 26    /* G: bit length of X */
#define DSTU4145_PARAM_PUBLIC_Y_BITS 27    /* G: bit length of Y */

/* Flag bits of the state (what is present); DSTU4145_PARAM_FLAGS clears them. */
#define DSTU4145_FLAG_CURVE 0x1u
#define DSTU4145_FLAG_BASE_POINT 0x2u
#define DSTU4145_FLAG_PRIVATE_KEY 0x4u
#define DSTU4145_FLAG_PUBLIC_KEY 0x8u
#define DSTU4145_FLAG_GENERATOR 0x10u
#define DSTU4145_FLAG_R 0x20u
#define DSTU4145_FLAG_S 0x40u
#define DSTU4145_FLAG_HASH 0x80u
#define DSTU4145_FLAG_STORED_PAIR 0x100u
#define DSTU4145_FLAG_X_SEED 0x200u
#define DSTU4145_FLAG_ONE_TIME_KEY 0x400u
#define DSTU4145_FLAG_SIGNATURE_BITS 0x800u
#define DSTU4145_FLAG_HASH_WORDS 0x1000u
#define DSTU4145_FLAG_ORDER 0x2000u
#define DSTU4145_FLAG_CHECK_MODE_SET 0x10000u

/* DSTU4145AcquireState returns a new zeroed state with `slot_count` empty presignature slots
 * (none for 0), validating parameters as they are set when `check_mode` is non-zero; null when
 * an allocation fails. */
KELM_EXPORT DSTU4145State *DSTU4145AcquireState(int32_t check_mode,
                                                uint32_t slot_count) KELM_NOEXCEPT;

/* DSTU4145ReleaseState wipes and frees `state` with everything it owns; null is ignored. */
KELM_EXPORT void DSTU4145ReleaseState(DSTU4145State *state) KELM_NOEXCEPT;

/* DSTU4145SetStateParameters sets the parameter `type` from `data`. Set the curve first (type 1
 * or 2), then the base point (1, 3, 4) or n (19), then keys, lengths, hash and signature.
 *
 * Every mode refuses a curve outside these limits: polynomial basis m odd from 163 to 571 with a
 * trinomial or pentanomial of distinct non-zero exponents below m (in any order); normal basis m
 * one of 173, 179, 191, 233, 239, 251, 281, 293, 359, 419, 431, 443, 491, 509; and an order n of
 * fewer than 24 bits. Check mode also runs the mathematical tests (admissible field polynomial,
 * B, n prime and of the right size, points on the curve and of order n; a public key is checked
 * against the base point's n).
 *
 * A curve that differs from the one set (A, B, m, the exponents as a set, the basis) drops
 * everything made for the old one: base point, n, L, keys, one-time keys, hash, x-seed,
 * signature and presignatures, wiping the secrets; the same curve again only takes the new
 * cofactor. A base point set by types 1, 3 or 4, or a different n by type 19, wipes the stored
 * pair, the preset one-time key and the presignature slots and drops the public key, which must
 * be set again. d and e must be non-zero and below n; type 22 can only clear flags.
 *
 * Returns 1, or 0 with the state unchanged for an unknown type, a missing prerequisite, null
 * data or a refused value. Type 1 is curve, base point and size test in turn: the steps that
 * succeeded before a refusal stay. */
KELM_EXPORT int32_t DSTU4145SetStateParameters(DSTU4145State *state, const void *data,
                                               uint32_t type) KELM_NOEXCEPT;

/* DSTU4145GetStateParameters writes the parameter `type` to `out`. Returns 1, or 0 writing
 * nothing when the parameter is absent, `out` is null or the type is not one of the Get types. */
KELM_EXPORT int32_t DSTU4145GetStateParameters(DSTU4145State *state, void *out,
                                               uint32_t type) KELM_NOEXCEPT;

/* ---------------------------------------------------------------------------------------------
 * Field functions in the field of the state's curve. Inputs are first reduced into the field
 * (polynomial basis: modulo the field polynomial; normal basis: bits from m upward cleared).
 * ------------------------------------------------------------------------------------------- */

/* DSTU4145Trace returns the trace of `x`, 0 or 1; -1 for a null argument or a state without a
 * curve. */
KELM_EXPORT int32_t DSTU4145Trace(DSTU4145State *state, const uint32_t *x) KELM_NOEXCEPT;

/* DSTU4145HalfTrace writes the half-trace of `x` to `out` and returns 1; 0 with `out` untouched
 * for a null argument or a state without a curve. */
KELM_EXPORT int32_t DSTU4145HalfTrace(DSTU4145State *state, const uint32_t *x,
                                      uint32_t *out) KELM_NOEXCEPT;

/* DSTU4145SolveQuadEqual solves z^2 + u z = v: returns the number of solutions (0, 1 or 2) with
 * one of them in `z` (the other is z + u; zero when there is none); 255 with `z` untouched for a
 * null argument or a state without a curve. */
KELM_EXPORT uint8_t DSTU4145SolveQuadEqual(DSTU4145State *state, const uint32_t *u,
                                           const uint32_t *v, uint32_t *z) KELM_NOEXCEPT;

/* ---------------------------------------------------------------------------------------------
 * Generation, signing and verification
 * ------------------------------------------------------------------------------------------- */

/* Numbers and field elements are 19 little-endian 32-bit words (76 bytes); a field element read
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

/* ---------------------------------------------------------------------------------------------
 * Self-tests
 * ------------------------------------------------------------------------------------------- */

/* DSTU4145SelfTest runs the built-in signing known answers (standard curves m = 173 and 431 with
 * other base points, preset one-time keys) and verification known answers (three curves, a hash
 * that must fail and one that must pass), then one run on its own generator and state whose steps
 * the bits of `selector` choose:
 *   0x1   data set 1: a normal-basis curve m = 173 (else polynomial basis, m = 163);
 *   0x2   the base point (or, with 0x4, its order n) is set with check mode on;
 *   0x4   the base point is drawn for the data set's n (generation type 12), then the key pair;
 *   0x8   the key pair is drawn (types 1 and 2), else the fixed d and Q are set;
 *   0x10  a one-time key is drawn (type 0), else the fixed one is preset;
 *   0x20  the state has one presignature slot and a stored pair is drawn (type 11);
 *   0x80  the hash is signed;
 *   0x100 the hash is signed and the signature verified.
 * Bit 6 and the bits from 9 up are ignored. Returns 1 when every case and step succeeds, else 0.
 * Every generator and state is released before it returns; runs may overlap in threads. */
KELM_EXPORT int32_t DSTU4145SelfTest(uint32_t selector) KELM_NOEXCEPT;

/* DSTU4145TestOnStandartParameters draws a key pair, signs a fixed hash and verifies it on each of
 * the 16 standard curves with their standard base points, on a generator seeded with the system
 * time. Returns 1 when all 16 pass, else 0. */
KELM_EXPORT int32_t DSTU4145TestOnStandartParameters(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU4145_H */
