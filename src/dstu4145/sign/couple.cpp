// Two-party DSTU 4145 signing on polynomial-basis states: each party holds a share d_i of the
// private key and a one-time key e_i; only compressed points and numbers pass between them.
#include <cstring>

#include "core/record.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/field/field_element.h"
#include "dstu4145/sign/draw.h"
#include "dstu4145/sign/scalar.h"
#include "dstu4145/sign/signature.h"
#include "kelmbase/dstu4145_couple.h"

using namespace kelm::dstu4145;

namespace {

// Values passed between parties have 19 words; inside, an element has one more, which
// import_element zeroes.
constexpr uint32_t kExportWords = 19;

// All the needed flags must be set, not just one: need 0x3 with flags 0x1 gives 0. The null test
// comes first so that st is not dereferenced too early.
uint32_t ready(const DSTU4145State* st, uint32_t need) noexcept {
  return st != nullptr && st->basis == kBasisPolynomial && (st->flags & need) == need ? 1u : 0u;
}

void import_element(const uint32_t* in, uint32_t* out) noexcept {
  std::memcpy(out, in, kExportWords * sizeof(uint32_t));
  // Callers pass uninitialised arrays, so without this the top word would be garbage and would
  // count in the length and zero tests.
  out[kExportWords] = 0;
}

void export_element(const uint32_t* in, uint32_t* out) noexcept {
  std::memcpy(out, in, kExportWords * sizeof(uint32_t));
}

// The point a party sent, compressed: refused unless it is a field element with a point on the
// curve, not at infinity nor of order 2, whose n-multiple is at infinity.
uint32_t import_point(DSTU4145State* st, const uint32_t* compressed, DSTU4145Point* out) noexcept {
  uint32_t c[kElementWords];
  import_element(compressed, c);
  // More than m bits cannot be a field element; for m = 163, a value with bit 163 set is refused.
  if (DSTU4145BitLength(c, kElementWords) > st->m || DSTU4145IsZero(c, kElementWords) != 0) {
    return 0;
  }
  DSTU4145PBDecompressPoint(out, c, st->base.n, st->curve);
  // A zero X covers both infinity and the point of order 2, which has x = 0 on these curves.
  if (DSTU4145IsZero(out->X, kElementWords) != 0) return 0;
  // The check takes a writable pointer, so it gets a copy and the caller's point stays intact. Its
  // 0 means success, hence the inversion.
  DSTU4145Point copy = *out;
  return DSTU4145PBCheckPoint(&copy, st->curve) == 0 ? 1u : 0u;
}

// a := a + b in affine form; 0 when the sum is at infinity.
uint32_t add_points(DSTU4145State* st, DSTU4145Point* a, const DSTU4145Point& b) noexcept {
  // Both parties may send the same point, so the routine must handle doubling too. Opposite points
  // sum to infinity, which is caught before the conversion to affine form, where Z must be
  // invertible.
  DSTU4145PBAddOrDouble(*a, b, st->curve, a);
  if (DSTU4145PBIsFinitePoint(*a) == 0 || DSTU4145IsZero(a->Z, kElementWords) != 0) return 0;
  DSTU4145PBToAffine(*a, st->curve, a);
  return 1;
}

}  // namespace

// Declared in include/kelmbase/dstu4145_couple.h.
extern "C" int32_t DSTU4145CoupleMakeCommonKeyQ(DSTU4145State* state,
                                                const uint32_t* other_q) noexcept {
  if (ready(state, kFlagCurve | kFlagBasePoint | kFlagPublicKey) == 0 || other_q == nullptr) {
    return 0;
  }
  // The sum is formed in a local, so a refused point leaves the state's key untouched. With Q1 =
  // -d1 P and Q2 = -d2 P the result is -(d1 + d2) P, the key for the sum of the shares, while the
  // state's d stays this party's share. The result replaces Q, so a second call would add the
  // other key again.
  DSTU4145Point other, sum = state->Q;
  if (import_point(state, other_q, &other) == 0) return 0;
  if (add_points(state, &sum, other) == 0) return 0;
  std::memcpy(state->Q.X, sum.X, sizeof sum.X);
  std::memcpy(state->Q.Y, sum.Y, sizeof sum.Y);
  std::memset(state->Q.Z, 0, sizeof state->Q.Z);
  // The sum is affine, so Z is one; the compressed form is then remade from the new Q to keep the
  // two in step.
  state->Q.Z[0] = 1;
  DSTU4145PBCompressPoint(state->Q, state->curve, state->Q_compressed);
  // The joint entries follow the key at once, so verification never uses the old key's.
  DSTU4145PBBuildJointTable(state);
  return 1;
}

// Declared in include/kelmbase/dstu4145_couple.h.
extern "C" int32_t DSTU4145CoupleMakeSignR(DSTU4145State* state, uint32_t* r_point) noexcept {
  if (ready(state, kFlagCurve | kFlagBasePoint | kFlagGenerator) == 0 || r_point == nullptr) {
    return 0;
  }
  uint32_t xy[2 * kElementWords] = {};
  for (uint32_t attempt = 0; attempt < kMaxDraws; ++attempt) {
    // One bit fewer than n has, so e is below n without reduction: a 163-bit n gives e below
    // 2^162.
    DSTU4145DrawBits(state->generator, state->n_bits - 1, state->e);
    if (DSTU4145IsZero(state->e, kElementWords) != 0) continue;
    // The comb works from recoded digits, so they must be remade after each draw; 0 selects e,
    // where 1 selects the private key.
    DSTU4145CombRecode(state, 0);
    DSTU4145PBCombMul(state, xy, 0, 0);
    // import_point refuses a point with zero x, so such an e is dropped here and another drawn.
    if (DSTU4145IsZero(xy, kElementWords) != 0) continue;
    // Set only once e is non-zero and its point usable, because MakeSignS relies on this flag.
    state->flags |= kFlagOneTimeKey;
    DSTU4145Point R = {};
    std::memcpy(R.X, xy, sizeof R.X);
    std::memcpy(R.Y, xy + kElementWords, sizeof R.Y);
    R.Z[0] = 1;
    uint32_t c[kElementWords];
    DSTU4145PBCompressPoint(R, state->curve, c);
    export_element(c, r_point);
    return 1;
  }
  // The last rejected draw is still in e, so it is wiped before giving up.
  DSTU4145WipeOneTimeKey(state);
  return 0;
}

// Declared in include/kelmbase/dstu4145_couple.h.
extern "C" int32_t DSTU4145CoupleMakeCommonSignR(DSTU4145State* state, const uint32_t* r_point_1,
                                                 const uint32_t* r_point_2,
                                                 uint32_t* r) noexcept {
  // The hash is needed because r is derived from it and the x of the summed point.
  if (ready(state, kFlagCurve | kFlagBasePoint | kFlagHash) == 0 || r_point_1 == nullptr ||
      r_point_2 == nullptr || r == nullptr) {
    return 0;
  }
  DSTU4145Point a, b;
  if (import_point(state, r_point_1, &a) == 0 || import_point(state, r_point_2, &b) == 0) return 0;
  // The sum is (e1 + e2) P. Addition commutes, so both parties get the same r whichever point they
  // pass first.
  if (add_points(state, &a, b) == 0) return 0;
  uint32_t value[kElementWords];
  DSTU4145SignatureR(state, a.X, value);
  // A zero r would drop the private key from s = e + d r, so the parties must start again with new
  // one-time keys.
  if (DSTU4145IsZero(value, kElementWords) != 0) return 0;
  export_element(value, r);
  return 1;
}

// Declared in include/kelmbase/dstu4145_couple.h.
extern "C" int32_t DSTU4145CoupleMakeSignS(DSTU4145State* state, const uint32_t* r,
                                           uint32_t* s_share) noexcept {
  if (ready(state, kFlagCurve | kFlagBasePoint | kFlagPrivateKey | kFlagOneTimeKey) == 0 ||
      r == nullptr || s_share == nullptr) {
    return 0;
  }
  // r must be what the common step makes: non-zero, below 2^(bitlen(n) - 1).
  uint32_t rr[kElementWords];
  import_element(r, rr);
  const uint32_t r_bits = DSTU4145BitLength(rr, kElementWords);
  // With a 163-bit n, r may have 1 to 162 bits.
  if (r_bits == 0 || r_bits >= state->n_bits) return 0;
  DSTU4145ModN mod;
  DSTU4145ModNInit(&mod, state->n, state->n_bits);
  uint32_t t[kElementWords], s[kElementWords];
  // t = d r must not stay on the stack: r is known to both parties, so t would give away d.
  kelm::WipeOnExit wipe_t(t, sizeof t), wipe_s(s, sizeof s);
  DSTU4145ModNMul(mod, state->d, rr, t);
  // The share is e + d r mod n. With n = 13, d = 5, e = 3 and r = 4, t is 20 mod 13 = 7 and s is
  // 10.
  DSTU4145ModNAdd(mod, state->e, t, s);
  if (DSTU4145IsZero(s, kElementWords) != 0) return 0;
  export_element(s, s_share);
  // One e must serve one r only: two shares with the same e differ by d (r - r'), which reveals d.
  // A refused r returns earlier and leaves e in place.
  DSTU4145WipeOneTimeKey(state);
  return 1;
}

// Declared in include/kelmbase/dstu4145_couple.h.
extern "C" int32_t DSTU4145CoupleMakeCommonSignS(DSTU4145State* state, const uint32_t* s_share_1,
                                                 const uint32_t* s_share_2,
                                                 uint32_t* s) noexcept {
  if (ready(state, kFlagCurve | kFlagBasePoint) == 0 || s_share_1 == nullptr ||
      s_share_2 == nullptr || s == nullptr) {
    return 0;
  }
  uint32_t a[kElementWords], b[kElementWords], sum[kElementWords];
  import_element(s_share_1, a);
  import_element(s_share_2, b);
  // Shares are numbers MakeSignS can give: non-zero and below n.
  if (DSTU4145IsZero(a, kElementWords) != 0 || DSTU4145IsZero(b, kElementWords) != 0 ||
      DSTU4145CompareWords(a, state->n, kElementWords) >= 0 ||
      DSTU4145CompareWords(b, state->n, kElementWords) >= 0) {
    return 0;
  }
  DSTU4145ModN mod;
  DSTU4145ModNInit(&mod, state->n, state->n_bits);
  // The shares add up to (e1 + e2) + (d1 + d2) r, the s of a single signer holding both sums.
  // Shares 10 and 8 with n = 13 give 5.
  DSTU4145ModNAdd(mod, a, b, sum);
  if (DSTU4145IsZero(sum, kElementWords) != 0) return 0;
  export_element(sum, s);
  return 1;
}

// Declared in include/kelmbase/dstu4145_couple.h.
extern "C" int32_t DSTU4145CoupleMakeCommonSign(DSTU4145State* state, const uint32_t* r,
                                                const uint32_t* s) noexcept {
  // The signature length must be set first, since L fixes the layout of the block.
  if (ready(state, kFlagCurve | kFlagBasePoint | kFlagSignatureLength) == 0 || r == nullptr ||
      s == nullptr) {
    return 0;
  }
  uint32_t rr[kElementWords], ss[kElementWords];
  import_element(r, rr);
  import_element(s, ss);
  // r and s are written as given, so the caller passes the numbers made by the two common steps.
  DSTU4145WriteSignature(state->D, state->L, rr, ss);
  // From here the state counts as holding a signature, so it can be verified or read out.
  state->flags |= kFlagR | kFlagS;
  return 1;
}
