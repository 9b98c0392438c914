// Key pairs and one-time pairs drawn from the attached generator.
#include <cstring>

#include "core/record.h"
#include "dstu4145/field/field_element.h"
#include "dstu4145/sign/basis.h"
#include "dstu4145/sign/draw.h"
#include "dstu4145/sign/generate.h"

namespace kelm::dstu4145 {
namespace {

// Puts new keys into the state along with what is computed from them. The two templates hold the
// point arithmetic once for both bases, and the wrappers pick NB or PB by state->basis. A one-time
// draw leaves e in the state and hands x(eP) back, so the slot and stored-pair routines copy both
// out and then wipe the state's e. Each change of d or e is recoded before the comb
// multiplication, which is given the state and not the key.
template <class Ops>
uint32_t make_public_key(DSTU4145State* st, const uint32_t* d) noexcept {
  // The old d and its columns, put back when the new key is refused.
  uint32_t old_d[kElementWords], old_columns[kCombColumns];
  WipeOnExit wipe_d(old_d, sizeof old_d), wipe_c(old_columns, sizeof old_columns);
  std::memcpy(old_d, st->d, sizeof old_d);
  std::memcpy(old_columns, st->comb_d, sizeof old_columns);

  std::memcpy(st->d, d, sizeof st->d);
  // The caller's length check covers 19 words, so the twentieth is cleared to make the stored d
  // the number that was checked.
  st->d[kElementWords - 1] = 0;
  DSTU4145CombRecode(st, 1);
  uint32_t xy[2 * kElementWords] = {};
  Ops::comb_mul(st, xy, 1, 0);
  // The all-zero pair stands for infinity, which has no affine form to store in Q.
  if (DSTU4145IsZero(xy, 2 * kElementWords) != 0) {
    std::memcpy(st->d, old_d, sizeof old_d);
    std::memcpy(st->comb_d, old_columns, sizeof old_columns);
    return 0;
  }
  // -dP = (x, x + y), affine, with the base point's order.
  DSTU4145Point& Q = st->Q;
  for (uint32_t i = 0; i < kElementWords; ++i) {
    Q.X[i] = xy[i];
    Q.Y[i] = xy[i] ^ xy[kElementWords + i];
  }
  Ops::set_one(st, Q.Z);
  std::memcpy(Q.n, st->base.n, sizeof Q.n);
  // Compression and the joint table are derived from Q, so they wait until its record is complete.
  Ops::compress(st, Q, st->Q_compressed);
  Ops::build_joint_table(st);
  st->flags |= kFlagPrivateKey | kFlagPublicKey;
  return 1;
}

template <class Ops>
uint32_t draw_one_time_pair(DSTU4145State* st, uint32_t* x) noexcept {
  uint32_t F[2 * kElementWords] = {};
  for (uint32_t attempt = 0; attempt < kMaxDraws; ++attempt) {
    DSTU4145DrawBits(st->generator, st->n_bits - 1, st->e);
    if (DSTU4145IsZero(st->e, kElementWords) != 0) continue;
    DSTU4145CombRecode(st, 0);
    Ops::comb_mul(st, F, 0, 1);
    // x(eP) = 0 would give r = trunc(h * 0) = 0 for every hash, so such a pair could never sign.
    if (DSTU4145IsZeroElement(st, F) != 0) continue;
    std::memcpy(x, F, kElementWords * sizeof(uint32_t));
    return 1;
  }
  return 0;
}

}  // namespace

uint32_t DSTU4145MakePublicKey(DSTU4145State* state, const uint32_t* d) noexcept {
  // For a 163-bit n, lengths 1 to 162 pass; a refusal here comes before the state is touched.
  const uint32_t bits = DSTU4145BitLength(d, kElementWords - 1);
  if (bits == 0 || bits >= state->n_bits) return 0;
  return state->basis == kBasisNormal ? make_public_key<NB>(state, d)
                                      : make_public_key<PB>(state, d);
}

uint32_t DSTU4145GenerateKeyPair(DSTU4145State* state) noexcept {
  uint32_t d[kElementWords];
  WipeOnExit wipe_d(d, sizeof d);
  if (DSTU4145DrawNonZeroScalar(state, d) == 0) return 0;
  return DSTU4145MakePublicKey(state, d);
}

uint32_t DSTU4145DrawOneTimePair(DSTU4145State* state, uint32_t* x) noexcept {
  return state->basis == kBasisNormal ? draw_one_time_pair<NB>(state, x)
                                      : draw_one_time_pair<PB>(state, x);
}

uint32_t DSTU4145FillSlots(DSTU4145State* state) noexcept {
  uint32_t ok = 1;
  for (uint32_t i = 0; i < state->slot_capacity && state->slots != nullptr; ++i) {
    DSTU4145PresignSlot& slot = state->slots[i];
    // A zero e marks an empty slot, which works because a drawn e is never zero.
    if (DSTU4145IsZeroElement(state, slot.e) == 0) continue;
    uint32_t x[kElementWords];
    if (DSTU4145DrawOneTimePair(state, x) == 0) {
      ok = 0;
      break;
    }
    std::memcpy(slot.e, state->e, sizeof slot.e);
    std::memcpy(slot.x, x, sizeof slot.x);
    ++state->filled_slots;
  }
  // The draws go through the state's e field, so a preset one-time key held there is lost.
  DSTU4145WipeOneTimeKey(state);
  return ok;
}

uint32_t DSTU4145GenerateStoredPair(DSTU4145State* state) noexcept {
  uint32_t x[kElementWords];
  const uint32_t ok = DSTU4145DrawOneTimePair(state, x);
  if (ok != 0) {
    std::memcpy(state->pair_e, state->e, sizeof state->pair_e);
    std::memcpy(state->pair_x, x, sizeof state->pair_x);
    state->flags |= kFlagStoredPair;
  }
  DSTU4145WipeOneTimeKey(state);
  return ok;
}

void DSTU4145ClearSlotKeys(DSTU4145State* state) noexcept {
  for (uint32_t i = 0; i < state->slot_capacity && state->slots != nullptr; ++i) {
    // Zeroing e also makes the slot count as empty for signing and refilling, so its stale x is
    // not used.
    platform::wipe(state->slots[i].e, sizeof state->slots[i].e);
  }
  state->filled_slots = 0;
}

}  // namespace kelm::dstu4145
