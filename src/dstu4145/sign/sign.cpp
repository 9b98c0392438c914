// DSTU 4145 signing: s = (e + d r) mod n with r = trunc(h x(eP)), in both bases.
#include "dstu4145/sign/sign.h"

#include "core/record.h"
#include "dstu4145/field/field_element.h"
#include "dstu4145/sign/basis.h"
#include "dstu4145/sign/draw.h"
#include "dstu4145/sign/scalar.h"
#include "dstu4145/sign/signature.h"
#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {
namespace {

// r and s of the one-time key e with F = x(eP); 1 when both are non-zero.
uint32_t evaluate_pair(DSTU4145State* st, const DSTU4145ModN& mod, const uint32_t* e,
                       const uint32_t* F, uint32_t* r, uint32_t* s) noexcept {
  uint32_t t[kElementWords];
  // t = d r mod n must not outlive the call: with r and s known it yields both e = s - t and d.
  WipeOnExit wipe_t(t, sizeof t);
  DSTU4145SignatureR(st, F, r);
  // r goes in as the second factor, which must be below n; truncation to n_bits - 1 bits ensures
  // that.
  DSTU4145ModNMul(mod, st->d, r, t);
  DSTU4145ModNAdd(mod, e, t, s);
  // With r = 0 the signature would be s = e, independent of d and exposing the one-time key.
  return DSTU4145IsZero(r, kElementWords) == 0 && DSTU4145IsZero(s, kElementWords) == 0 ? 1u
                                                                                           : 0u;
}

template <class Ops>
uint32_t sign_core(DSTU4145State* st) noexcept {
  if ((st->flags & kFlagSignatureLength) == 0 || DSTU4145BasisReady(st) == 0) return 0;
  DSTU4145ModN mod;
  DSTU4145ModNInit(&mod, st->n, st->n_bits);
  uint32_t r[kElementWords], s[kElementWords];
  WipeOnExit wipe_s(s, sizeof s);

  // A rejected pair keeps its flag, since r depends on the hash and the pair may still serve
  // another one.
  if ((st->flags & kFlagStoredPair) != 0 &&
      evaluate_pair(st, mod, st->pair_e, st->pair_x, r, s) != 0) {
    // The key is erased as soon as it is used: two signatures with the same e give s1 - s2 = d (r1
    // - r2) mod n, from which d follows.
    platform::wipe(st->pair_e, sizeof st->pair_e);
    st->flags &= ~kFlagStoredPair;
    DSTU4145WriteSignature(st->D, st->L, r, s);
    return 1;
  }

  if (st->filled_slots != 0 && st->slots != nullptr) {
    for (uint32_t i = 0; i < st->slot_capacity; ++i) {
      DSTU4145PresignSlot& slot = st->slots[i];
      if (DSTU4145IsZeroElement(st, slot.e) != 0) continue;
      if (evaluate_pair(st, mod, slot.e, slot.x, r, s) == 0) continue;
      platform::wipe(slot.e, sizeof slot.e);
      // The count drops together with the wiped key, so it keeps matching the slots that hold a
      // non-zero e.
      --st->filled_slots;
      DSTU4145WriteSignature(st->D, st->L, r, s);
      return 1;
    }
  }

  uint32_t F[2 * kElementWords] = {};
  if ((st->flags & kFlagOneTimeKey) != 0) {
    // A preset key is never replaced by a random one: when it is unusable the call fails, and e
    // and its flag stay.
    if (DSTU4145IsZeroElement(st, st->e) != 0) return 0;
    Ops::comb_mul(st, F, 0, 1);
    if (evaluate_pair(st, mod, st->e, F, r, s) == 0) return 0;
    DSTU4145WipeOneTimeKey(st);
    DSTU4145WriteSignature(st->D, st->L, r, s);
    return 1;
  }

  // A fresh key in the state's e field, free while flag 0x400 is clear.
  uint32_t found = 0;
  for (uint32_t attempt = 0; attempt < kMaxDraws && found == 0; ++attempt) {
    DSTU4145DrawBits(st->generator, st->n_bits - 1, st->e);
    // A zero draw uses up an attempt too, so the loop is bounded whatever the generator returns.
    if (DSTU4145IsZero(st->e, kElementWords) != 0) continue;
    DSTU4145CombRecode(st, 0);
    Ops::comb_mul(st, F, 0, 1);
    found = evaluate_pair(st, mod, st->e, F, r, s);
  }
  // Wiping before the test of found clears the last rejected key on failure as well.
  DSTU4145WipeOneTimeKey(st);
  if (found == 0) return 0;
  DSTU4145WriteSignature(st->D, st->L, r, s);
  return 1;
}

}  // namespace

uint32_t DSTU4145PBSign(DSTU4145State* state) noexcept { return sign_core<PB>(state); }
uint32_t DSTU4145NBSign(DSTU4145State* state) noexcept { return sign_core<NB>(state); }

}  // namespace kelm::dstu4145

using namespace kelm::dstu4145;

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145SignHash(DSTU4145State* state) noexcept {
  // The generator is required even when a stored pair or a slot would supply the key.
  constexpr uint32_t kNeed = kFlagCurve | kFlagBasePoint | kFlagPrivateKey | kFlagGenerator |
                             kFlagHash;
  if (state == nullptr || (state->flags & kNeed) != kNeed) return 0;
  const uint32_t ok =
      state->basis == kBasisNormal ? DSTU4145NBSign(state) : DSTU4145PBSign(state);
  if (ok == 0) return 0;
  // Set once D is written; on failure D and these flags still describe the earlier signature, if
  // there was one.
  state->flags |= kFlagR | kFlagS;
  return 1;
}
