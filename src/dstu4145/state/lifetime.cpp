// Acquiring and releasing DSTU 4145 states.
#include <cstdint>
#include <cstring>

#include "core/record.h"
#include "dstu4145/state/state.h"
#include "kelmbase/dstu4145.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {

DSTU4145State* DSTU4145NewState(int32_t check_mode, uint32_t slot_count) noexcept {
  DSTU4145State* state = acquire_record<DSTU4145State>();
  if (state == nullptr) return nullptr;
  if (slot_count != 0) {
    if (slot_count > SIZE_MAX / sizeof(DSTU4145PresignSlot)) {
      release_record(state);
      return nullptr;
    }
    const size_t bytes = static_cast<size_t>(slot_count) * sizeof(DSTU4145PresignSlot);
    void* slots = platform::aligned_alloc16(bytes);
    if (slots == nullptr) {
      release_record(state);
      return nullptr;
    }
    std::memset(slots, 0, bytes);
    state->slots = static_cast<DSTU4145PresignSlot*>(slots);
    state->slot_capacity = slot_count;
  }
  state->check_mode = check_mode;
  state->standard_index = -1;
  return state;
}

void DSTU4145FreeState(DSTU4145State* state) noexcept {
  if (state == nullptr) return;
  if (state->slots != nullptr) {
    platform::wipe(state->slots, static_cast<size_t>(state->slot_capacity) *
                                     sizeof(DSTU4145PresignSlot));
    platform::aligned_free(state->slots);
  }
  if (state->nb_field != nullptr && state->from_standard == 0) release_record(state->nb_field);
  release_record(state->nb_work);
  release_record(state);
}

}  // namespace kelm::dstu4145

// Declared in include/kelmbase/dstu4145.h.
extern "C" DSTU4145State* DSTU4145AcquireState(int32_t check_mode, uint32_t slot_count) noexcept {
  return kelm::dstu4145::DSTU4145NewState(check_mode, slot_count);
}

// Declared in include/kelmbase/dstu4145.h.
extern "C" void DSTU4145ReleaseState(DSTU4145State* state) noexcept {
  kelm::dstu4145::DSTU4145FreeState(state);
}
