/* Two-party DSTU 4145-2002 signatures on polynomial-basis curves.
 *
 * Parties A and B each hold a share d_i of a private key on a state of their own (same curve and
 * base point), with the public key Q_i = -d_i P. Together they make an ordinary DSTU 4145
 * signature that DSTU4145VerifySignature accepts under the common key Q = Q_A + Q_B, whose private
 * key d_A + d_B is never formed. Only compressed points and numbers pass between them, each 19
 * little-endian 32-bit words (76 bytes):
 *   1. once per key pair: exchange Q_A and Q_B; the verifying party calls
 *      DSTU4145CoupleMakeCommonKeyQ with the other's key;
 *   2. each party sets the hash and calls DSTU4145CoupleMakeSignR; they exchange R_A and R_B;
 *   3. DSTU4145CoupleMakeCommonSignR with both gives r; each party calls DSTU4145CoupleMakeSignS
 *      with r; they exchange s_A and s_B;
 *   4. DSTU4145CoupleMakeCommonSignS gives s; DSTU4145CoupleMakeCommonSign stores (r, s).
 *
 * Limits of the protocol, which the caller must make up for:
 *   - No proof of possession: nothing shows that the other party knows the private key of the Q
 *     it sent. A party that sends Q_B = Q' - Q_A for a key Q' of its choosing controls the common
 *     key alone. Accept the other's key only through a channel that proves its origin (for
 *     example a certificate issued on proof of possession), before forming Q.
 *   - No commitment round: R_A and R_B are sent in the clear, and the party that sends last may
 *     choose its R knowing the other's. A party running several signings with the same peer at
 *     once can then combine the shares it receives into a signature the other party never agreed
 *     to. Run one signing at a time with a given peer, and complete or abandon it before the
 *     next (each DSTU4145CoupleMakeSignR replaces the one-time key).
 *   - Each one-time key serves one share: DSTU4145CoupleMakeSignS wipes it.
 * Received points are refused unless they decompress to a point on the curve, of order n, not
 * at infinity; a common key or a sum R at infinity is refused too.
 *
 * Every function returns 1 on success, and 0 with nothing changed on a null pointer, a
 * normal-basis state or a missing flag, or as it says below. */
#ifndef KELMBASE_DSTU4145_COUPLE_H
#define KELMBASE_DSTU4145_COUPLE_H

#include <stdint.h>

#include "kelmbase/dstu4145.h"
#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* DSTU4145CoupleMakeCommonKeyQ replaces the state's public key by Q_own + `other_q` (the other
 * party's compressed key), with its compressed form and joint entries, so the state verifies under
 * the common key at once (needs 0x1, 0x2, 0x8). The own key is then known only to the caller.
 * Refuses a received key that is not a point of order n, and a sum at infinity. */
KELM_EXPORT int32_t DSTU4145CoupleMakeCommonKeyQ(DSTU4145State *state,
                                                 const uint32_t *other_q) KELM_NOEXCEPT;

/* DSTU4145CoupleMakeSignR draws a one-time key e (replacing any preset one, flag 0x400) and writes
 * R = eP, compressed, to `r_point` (needs 0x1, 0x2, 0x10). Returns 0 after 100 unusable draws,
 * with e wiped and 0x400 clear. */
KELM_EXPORT int32_t DSTU4145CoupleMakeSignR(DSTU4145State *state, uint32_t *r_point) KELM_NOEXCEPT;

/* DSTU4145CoupleMakeCommonSignR writes r = trunc(h x(R_1 + R_2)) to `r` (needs 0x1, 0x2, 0x80).
 * Either order of the two points gives the same r. Refuses points that are not of order n, a sum
 * at infinity and r = 0 (start again from DSTU4145CoupleMakeSignR). */
KELM_EXPORT int32_t DSTU4145CoupleMakeCommonSignR(DSTU4145State *state, const uint32_t *r_point_1,
                                                  const uint32_t *r_point_2,
                                                  uint32_t *r) KELM_NOEXCEPT;

/* DSTU4145CoupleMakeSignS writes the share s_i = (e + d r) mod n to `s_share`, then wipes e and
 * clears flag 0x400 (needs 0x1, 0x2, 0x4, 0x400). Refuses an r that the common step cannot give
 * (zero, or bitlen(r) not below bitlen(n)), and s_i = 0 (e then stays). */
KELM_EXPORT int32_t DSTU4145CoupleMakeSignS(DSTU4145State *state, const uint32_t *r,
                                            uint32_t *s_share) KELM_NOEXCEPT;

/* DSTU4145CoupleMakeCommonSignS writes s = (s_1 + s_2) mod n to `s` (needs 0x1, 0x2). Refuses a
 * share that is zero or not below n, and s = 0. */
KELM_EXPORT int32_t DSTU4145CoupleMakeCommonSignS(DSTU4145State *state, const uint32_t *s_share_1,
                                                  const uint32_t *s_share_2,
                                                  uint32_t *s) KELM_NOEXCEPT;

/* DSTU4145CoupleMakeCommonSign stores (r, s) as the state's signature D, its L/16-byte halves,
 * and sets flags 0x20 and 0x40 (needs 0x1, 0x2, 0x800). No range check: verification makes it. */
KELM_EXPORT int32_t DSTU4145CoupleMakeCommonSign(DSTU4145State *state, const uint32_t *r,
                                                 const uint32_t *s) KELM_NOEXCEPT;

/* DSTU4145CoupleSelfTest runs the whole protocol on each of the eleven polynomial-basis standard
 * curves with a generator of fixed seed, and verifies each signature under the common key, in
 * the signing state and in a third state. Returns 1 when all pass, else 0. Uses storage of its
 * own only; several threads may run it at once. */
KELM_EXPORT int32_t DSTU4145CoupleSelfTest(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_DSTU4145_COUPLE_H */
