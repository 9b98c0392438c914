// DSTU4145GenerateParameters: the flags each type needs, then the generation routines.
#include <cstring>

#include "core/record.h"
#include "dstu4145/field/field_element.h"
#include "dstu4145/sign/basis.h"
#include "dstu4145/sign/draw.h"
#include "dstu4145/sign/generate.h"
#include "kelmbase/dstu4145.h"

using namespace kelm::dstu4145;

namespace {

constexpr uint32_t kDraws = kFlagCurve | kFlagGenerator | kFlagOrder;
constexpr uint32_t kDrawsOnBasePoint = kDraws | kFlagBasePoint;

// Flags each type needs before it runs (types 8 to 10 need none).
constexpr uint32_t kNeeds[13] = {
    kDraws,                                          // 0 preset one-time key
    kDraws,                                          // 1 private key
    kFlagCurve | kFlagBasePoint | kFlagPrivateKey,   // 2 public key of d
    kDrawsOnBasePoint,                               // 3 key pair
    kDraws,                                          // 4 base point, compressed draws
    kFlagCurve | kFlagXSeed | kFlagOrder,            // 5 base point from the x-seed
    kDrawsOnBasePoint,                               // 6 presignature slots
    kDrawsOnBasePoint,                               // 7 presignature slots
    0, 0, 0,                                         // 8, 9, 10 bookkeeping
    kDrawsOnBasePoint,                               // 11 stored pair
    kDraws,                                          // 12 base point from random x
};

// d or e (which != 0: d) := a fresh non-zero number of bitlen(n) - 1 bits with its columns.
uint32_t draw_key(DSTU4145State* st, uint32_t which) noexcept {
  uint32_t k[kElementWords];
  kelm::WipeOnExit wipe_k(k, sizeof k);
  if (DSTU4145DrawNonZeroScalar(st, k) == 0) return 0;
  std::memcpy(which != 0 ? st->d : st->e, k, sizeof k);
  DSTU4145CombRecode(st, which);
  st->flags |= which != 0 ? kFlagPrivateKey : kFlagOneTimeKey;
  return 1;
}

}  // namespace

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145GenerateParameters(DSTU4145State* state, uint32_t type) noexcept {
  if (state == nullptr || type > 12) return 0;
  if ((state->flags & kNeeds[type]) != kNeeds[type]) return 0;
  if (kNeeds[type] != 0 && DSTU4145BasisReady(state) == 0) return 0;
  switch (type) {
    case 0:
      return static_cast<int32_t>(draw_key(state, 0));
    case 1:
      return static_cast<int32_t>(draw_key(state, 1));
    case 2: {
      uint32_t d[kElementWords];
      kelm::WipeOnExit wipe_d(d, sizeof d);
      std::memcpy(d, state->d, sizeof d);
      return static_cast<int32_t>(DSTU4145MakePublicKey(state, d));
    }
    case 3:
      return static_cast<int32_t>(DSTU4145GenerateKeyPair(state));
    case 4:
      return static_cast<int32_t>(DSTU4145GenerateBasePointX(state));
    case 5:
      return static_cast<int32_t>(DSTU4145BasePointFromSeed(state));
    case 6:
    case 7:
      return static_cast<int32_t>(DSTU4145FillSlots(state));
    case 8:
      return 1;
    case 9:
      return (state->flags & (kFlagR | kFlagS)) == (kFlagR | kFlagS) ? 1 : 0;
    case 10:
      DSTU4145ClearSlotKeys(state);
      return 1;
    case 11:
      return static_cast<int32_t>(DSTU4145GenerateStoredPair(state));
    default:
      return static_cast<int32_t>(DSTU4145GenerateBasePointFromX(state));
  }
}
