// The exported DSTU 7564 hash functions: check the handle, flags and type code, then call the
// state routines.
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "dstu7564/state.h"
#include "kelmbase/dstu7564.h"

using namespace kelm::dstu7564;

// Declared in include/kelmbase/dstu7564.h.
extern "C" DSTU7564State* DSTU7564AcquireState() noexcept { return acquire_state(); }

// Declared in include/kelmbase/dstu7564.h.
extern "C" void DSTU7564ReleaseState(DSTU7564State* state) noexcept { release_state(state); }

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564SetStateParameters(DSTU7564State* state, const void* data,
                                              uint32_t type) noexcept {
  if (state == nullptr) return 0;
  switch (type) {
    case DSTU7564_PARAM_SBOXES:
      if (data == nullptr) return 0;
      // Rebuilds the round tables but leaves the chaining value and counters alone, so blocks
      // absorbed later in a running hash go through the new S-boxes.
      set_sboxes(state, *static_cast<const DSTUSBoxSet*>(data));
      return 1;
    case DSTU7564_PARAM_HASH_SIZE: {
      if (data == nullptr) return 0;
      const uint32_t n = kelm::load_le32(static_cast<const uint8_t*>(data));
      if (!valid_hash_bits(n)) return 0;
      // Drops everything absorbed so far but keeps the S-boxes; sizes above 256 bits select 16
      // columns.
      restart(state, n);
      return 1;
    }
    case DSTU7564_PARAM_CLOSE_SEGMENT:
      if (!accepts_data(*state)) return 0;
      // `data` is ignored here. The padding counts towards the total length: with 8 columns and
      // 416 bits buffered, 416 + 96 is not below 512, so two blocks are compressed and 608 bits
      // added.
      DSTU7564PadMessage(state);
      return 1;
    default:
      return 0;
  }
}

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564GetStateParameters(DSTU7564State* state, void* out,
                                              uint32_t type) noexcept {
  if (state == nullptr || out == nullptr) return 0;
  switch (type) {
    case DSTU7564_PARAM_HASH_SIZE:
      if (!has_flags(*state, kFlagRunning)) return 0;
      kelm::store_le32(static_cast<uint8_t*>(out), state->hash_bits);
      return 1;
    case DSTU7564_PARAM_HASH_VALUE:
      if (!has_flags(*state, kFlagRunning | kFlagFinished)) return 0;
      // `out` must have room for hash_bits / 8 bytes, 32 for a 256-bit hash.
      std::memcpy(out, hash_value(*state), state->hash_bits / 8);
      return 1;
    default:
      return 0;
  }
}

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564HashData(const uint8_t* data, uint64_t bits,
                                    DSTU7564State* state) noexcept {
  if (state == nullptr || !accepts_data(*state)) return 0;
  // Null data is fine with zero bits, since hash_data then returns before reading it.
  if (bits != 0 && data == nullptr) return 0;
  // Fails only when the total would reach 2^96 bits, and then leaves the state unchanged.
  const bool ok = hash_data(state, data, bits);
  kelm::wipe_stack();  // the rounds spill column words of the absorbed blocks
  return ok ? 1 : 0;
}

// Declared in include/kelmbase/dstu7564.h.
extern "C" int32_t DSTU7564FinalizeHash(DSTU7564State* state) noexcept {
  if (state == nullptr || !accepts_data(*state)) return 0;
  // The last padding carries the total length, including padding added by closed segments, not
  // just the open segment's.
  finalize(state);
  kelm::wipe_stack();
  return 1;
}
