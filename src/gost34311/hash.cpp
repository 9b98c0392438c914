// GOST 34.311-95 streaming: whole blocks are stepped straight from the caller's data; only a
// partial block is copied into the state.
#include "gost34311/hash.h"

#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "gost28147/sbox.h"
#include "gost34311/step.h"
#include "platform/platform.h"

namespace kelm::gost34311 {

void set_sbox(GOST34311State& state, const uint8_t* packed) noexcept {
  gost28147::uncompress_sbox(packed, &state.tables.t[0][0]);
  state.flags |= kFlagSBox;
}

// The S-box tables stay, so one expansion serves many messages. The zeroed block matters to
// finalize, which loads all 32 bytes of a partial block and relies on zeros after the data.
void restart(GOST34311State& state, const uint8_t* start_vector) noexcept {
  state.buffered = 0;
  platform::wipe(state.length_block, sizeof state.length_block);
  platform::wipe(state.sum, sizeof state.sum);
  platform::wipe(state.work_temp, sizeof state.work_temp);
  platform::wipe(state.work_keys, sizeof state.work_keys);
  platform::wipe(state.block, sizeof state.block);
  platform::wipe(state.step_key, sizeof state.step_key);
  if (start_vector != nullptr)
    std::memcpy(state.hash, start_vector, sizeof state.hash);
  else
    platform::wipe(state.hash, sizeof state.hash);
}

void hash_data(GOST34311State& state, const uint8_t* data, uint32_t len) noexcept {
  if (len == 0) return;
  // Counted before any return, so bytes that are only buffered are included. The cast keeps the
  // product in 64 bits: a len of 0x20000000 would otherwise wrap to 0.
  store_le64(state.length_block, load_le64(state.length_block) + 8 * static_cast<uint64_t>(len));
  uint64_t h[4], m[4];
  WipeOnExit wipe_h(h, sizeof h), wipe_m(m, sizeof m);
  kelm::load_le64_words(h, state.hash, 4);
  if (state.buffered > 0) {
    const uint32_t room = 32 - state.buffered;
    // Strictly less: data that exactly fills the block is stepped at once, so buffered stays
    // within 0..31. With 20 bytes buffered and len 50, room is 12; the remaining 38 bytes give one
    // whole block and 6 buffered. Returning without storing h is fine, as no step has changed it.
    if (len < room) {
      std::memcpy(state.block + state.buffered, data, len);
      state.buffered += len;
      return;
    }
    std::memcpy(state.block + state.buffered, data, room);
    kelm::load_le64_words(m, state.block, 4);
    step(state, h, m);
    add_sum(state.sum, state.block);
    // Restores the zero tail that a later, shorter partial block needs as its padding.
    platform::wipe(state.block, sizeof state.block);
    state.buffered = 0;
    data += room;
    len -= room;
  }
  for (; len >= 32; data += 32, len -= 32) {
    kelm::load_le64_words(m, data, 4);
    step(state, h, m);
    add_sum(state.sum, data);
  }
  if (len > 0) {
    std::memcpy(state.block, data, len);
    state.buffered = len;
  }
  kelm::store_le64_words(state.hash, h, 4);
  wipe_stack();  // the step spills its keys
}

void finalize(GOST34311State& state, uint32_t unused_bits) noexcept {
  uint64_t h[4], m[4];
  WipeOnExit wipe_h(h, sizeof h), wipe_m(m, sizeof m);
  kelm::load_le64_words(h, state.hash, 4);
  if (state.buffered > 0) {
    kelm::load_le64_words(m, state.block, 4);
    step(state, h, m);
    add_sum(state.sum, state.block);
  }
  // Only the length shrinks; the last byte is hashed as given. 5 bytes with 3 unused bits give 40
  // - 3 = 37.
  store_le64(state.length_block, load_le64(state.length_block) - unused_bits);
  kelm::load_le64_words(m, state.length_block, 4);
  step(state, h, m);
  // The sum goes last and covers data blocks only; the length block is not added to it.
  kelm::load_le64_words(m, state.sum, 4);
  step(state, h, m);
  kelm::store_le64_words(state.hash, h, 4);
  state.flags |= kFlagHashReady;
  wipe_stack();
}

void read_digest(GOST34311State& state, uint8_t* out) noexcept {
  std::memcpy(out, state.hash, sizeof state.hash);
  state.flags &= ~kFlagHashReady;
}

void hash_message(GOST34311State& state, const uint8_t* start_vector, const uint8_t* data,
                  uint32_t len, uint8_t* out) noexcept {
  // Needed for each message, because finalize leaves the old count, length and sum behind.
  restart(state, start_vector);
  hash_data(state, data, len);
  finalize(state, 0);
  // out is written only after data has been consumed, so both may be the same buffer, as in the
  // PKCS #12 iteration loop.
  read_digest(state, out);
}

}  // namespace kelm::gost34311
