// Base points generated on the state's curve with its order n: by compressed draws, from the
// x-seed, or from random x coordinates. The search runs on candidates outside the state; only an
// accepted point replaces the base point and its tables.
#include <cstring>

#include "dstu4145/field/field_element.h"
#include "dstu4145/sign/basis.h"
#include "dstu4145/sign/draw.h"
#include "dstu4145/sign/generate.h"
#include "dstu4145/state/state.h"
#include "kelmbase/dstu4145_checks.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

// Slots filled earlier belong to the base point about to be replaced. The whole capacity is wiped,
// not just the filled part. Callers do this before searching, so the slots are gone even when no
// point is found.
void clear_filled_slots(DSTU4145State* st) noexcept {
  if (st->filled_slots == 0 || st->slots == nullptr) return;
  platform::wipe(st->slots, st->slot_capacity * sizeof(DSTU4145PresignSlot));
  st->filled_slots = 0;
}

// Installs the accepted base point: compressed P and its record, then the tables.
template <class Ops>
void commit_base_point(DSTU4145State* st, const uint32_t* P, const DSTU4145Point& record) noexcept {
  // P and record must be the same point in its two forms. The table builder takes only the state,
  // so the base has to be stored before it runs.
  std::memcpy(st->P, P, sizeof st->P);
  st->base = record;
  Ops::build_base_tables(st);
  DSTU4145ForgetBasePointData(st);
  if ((st->flags & kFlagPrivateKey) != 0) DSTU4145CombRecode(st, 1);
  st->flags |= kFlagBasePoint;
}

template <class Ops>
uint32_t check_order(DSTU4145State* st, const uint32_t* P) noexcept {
  // Works on a local point, so the state's base point stays as it is. The state's n must be set
  // beforehand, since decompression and the order test both use it.
  DSTU4145Point p;
  Ops::decompress(st, &p, P, st->n);
  return Ops::has_order_n(st, p);
}

template <class Ops>
uint32_t random_compressed(DSTU4145State* st) noexcept {
  // Each draw of m bits is tried as a compressed point. kMaxDraws bounds the search, so an
  // unsuitable n or generator ends in 0 instead of an endless loop.
  clear_filled_slots(st);
  uint32_t P[kElementWords];
  for (uint32_t attempt = 0; attempt < kMaxDraws; ++attempt) {
    DSTU4145DrawBits(st->generator, st->m, P);
    if (check_order<Ops>(st, P) == 0) continue;
    // check_order keeps its decompressed point to itself, so the accepted P is decompressed once
    // more for the record.
    DSTU4145Point record;
    Ops::decompress(st, &record, P, st->n);
    commit_base_point<Ops>(st, P, record);
    return 1;
  }
  return 0;
}

template <class Ops>
uint32_t from_seed(DSTU4145State* st) noexcept {
  // Nothing is drawn here: the same x_seed, curve and n lead to the same point.
  clear_filled_slots(st);
  DSTU4145Point found;
  if (Ops::point_from_x(st, &found, st->x_seed, st->n) == 0) return 0;
  uint32_t P[kElementWords];
  // The point goes through its compressed form and back, so the stored record is exactly what P
  // decompresses to.
  Ops::compress(st, found, P);
  DSTU4145Point record;
  Ops::decompress(st, &record, P, st->n);
  // With check mode off the order of the point is not tested. With it on, n is checked first, then
  // a zero x is refused, then n times the point must be at infinity.
  if (st->check_mode != 0) {
    if (DSTU4145CheckN(st->n, kElementWords - 1, st->m) != 1) return 0;
    if (DSTU4145IsZeroElement(st, record.X) != 0 || Ops::has_order_n(st, record) == 0) return 0;
  }
  commit_base_point<Ops>(st, P, record);
  return 1;
}

template <class Ops>
uint32_t random_x(DSTU4145State* st) noexcept {
  clear_filled_slots(st);
  for (uint32_t attempt = 0; attempt < kMaxDraws; ++attempt) {
    // The draw goes straight into the state's x_seed, so after success the seed there is the one
    // that gave the point. After a failure it holds the last rejected draw. Unlike from_seed, the
    // order is tested whatever the check mode.
    DSTU4145DrawBits(st->generator, st->m, st->x_seed);
    DSTU4145Point record;
    if (Ops::point_from_x(st, &record, st->x_seed, st->n) == 0) continue;
    if (Ops::has_order_n(st, record) == 0) continue;
    uint32_t P[kElementWords];
    Ops::compress(st, record, P);
    commit_base_point<Ops>(st, P, record);
    return 1;
  }
  return 0;
}

}  // namespace

uint32_t DSTU4145PBCheckBasePointOrder(DSTU4145State* state, const uint32_t* P) noexcept {
  return check_order<PB>(state, P);
}

// Needs the state's nb_field and nb_work, which NB dereferences.
uint32_t DSTU4145NBCheckBasePointOrder(DSTU4145State* state, const uint32_t* P) noexcept {
  return check_order<NB>(state, P);
}

uint32_t DSTU4145GenerateBasePointX(DSTU4145State* state) noexcept {
  // A basis value other than kBasisNormal takes the polynomial routines.
  return state->basis == kBasisNormal ? random_compressed<NB>(state) : random_compressed<PB>(state);
}

uint32_t DSTU4145BasePointFromSeed(DSTU4145State* state) noexcept {
  return state->basis == kBasisNormal ? from_seed<NB>(state) : from_seed<PB>(state);
}

uint32_t DSTU4145GenerateBasePointFromX(DSTU4145State* state) noexcept {
  return state->basis == kBasisNormal ? random_x<NB>(state) : random_x<PB>(state);
}

}  // namespace kelm::dstu4145
