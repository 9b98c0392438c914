// The exported GOST 28147-89 state functions: each checks handle, pointers, flags and type code
// before it changes anything, then calls the routines of modes.h.
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "gost28147/modes.h"
#include "gost28147/sbox.h"
#include "gost28147/state.h"
#include "kelmbase/gost28147.h"

namespace kelm::gost28147 {
namespace {

constexpr uint32_t kNeedCipher = kFlagKey | kFlagSBox;

// A data operation may run: the handle is real, the data is there unless empty and the
// parameters it needs are set.
bool can_run(const GOST28147State* s, const void* data, size_t len, uint32_t need) noexcept {
  return s != nullptr && (data != nullptr || len == 0) && has_flags(*s, need);
}

// A gamma operation may run: as above, and the leftover count (which other code may have filled
// in directly) is in range, so no leftover byte is read outside the record.
bool can_stream(const GOST28147State* s, const void* data, size_t len) noexcept {
  return can_run(s, data, len, kFlagKey | kFlagSBox | kFlagSynchro) &&
         s->leftover_len <= sizeof s->leftover;
}


}  // namespace
}  // namespace kelm::gost28147

using namespace kelm::gost28147;

// Declared in include/kelmbase/gost28147.h.
extern "C" GOST28147State* GOST28147AcquireState() noexcept {
  return kelm::acquire_record<GOST28147State>();
}

// Declared in include/kelmbase/gost28147.h.
extern "C" void GOST28147ReleaseState(GOST28147State* state) noexcept {
  kelm::release_record(state);
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147SetStateParameters(GOST28147State* state, const void* data,
                                               uint32_t type) noexcept {
  if (state == nullptr || data == nullptr) return 0;
  GOST28147State& s = *state;
  switch (type) {
    case GOST28147_PARAM_KEY:
      std::memcpy(s.key, data, sizeof s.key);
      s.flags |= kFlagKey;
      return 1;
    case GOST28147_PARAM_SBOX:
      uncompress_sbox(static_cast<const uint8_t*>(data), &s.tables.t[0][0]);
      s.flags |= kFlagSBox;
      return 1;
    case GOST28147_PARAM_SYNCHRO:
      if (!has_flags(s, kNeedCipher)) return 0;
      std::memcpy(s.synchro, data, sizeof s.synchro);
      std::memcpy(s.reg, data, sizeof s.reg);
      s.flags = (s.flags & ~kFlagStreamStarted) | kFlagSynchro;
      return 1;
    case GOST28147_PARAM_SEEK: {
      if (!has_flags(s, kNeedCipher | kFlagSynchro)) return 0;
      g_seek(s, kelm::load_le64(static_cast<const uint8_t*>(data)));
      return 1;
    }
    default:
      return 0;
  }
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147GetStateParameters(GOST28147State* state, void* out,
                                               uint32_t type) noexcept {
  if (state == nullptr || out == nullptr) return 0;
  GOST28147State& s = *state;
  switch (type) {
    case GOST28147_PARAM_SYNCHRO:
      if (!has_flags(s, kFlagSynchro)) return 0;
      std::memcpy(out, s.synchro, sizeof s.synchro);
      return 1;
    case GOST28147_PARAM_MAC: {
      if (!has_flags(s, kFlagMacReady)) return 0;
      kelm::store_le32(static_cast<uint8_t*>(out), s.mac_reg[0]);
      kelm::platform::wipe(s.mac_reg, sizeof s.mac_reg);
      s.flags &= ~kFlagMacReady;
      return 1;
    }
    default:
      return 0;
  }
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147EncryptDataSSMode(uint8_t* data, uint32_t num_blocks,
                                              GOST28147State* state) noexcept {
  if (!can_run(state, data, num_blocks, kNeedCipher)) return 0;
  ss_encrypt(*state, data, num_blocks);
  kelm::wipe_stack();  // the cycle spills key words and keystream to its frame
  return 1;
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147DecryptDataSSMode(uint8_t* data, uint32_t num_blocks,
                                              GOST28147State* state) noexcept {
  if (!can_run(state, data, num_blocks, kNeedCipher)) return 0;
  ss_decrypt(*state, data, num_blocks);
  kelm::wipe_stack();  // the cycle spills key words and keystream to its frame
  return 1;
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147EncryptDataGMode(uint8_t* data, uint32_t length,
                                             GOST28147State* state) noexcept {
  if (!can_stream(state, data, length)) return 0;
  g_crypt(*state, data, length);
  kelm::wipe_stack();  // the cycle spills key words and keystream to its frame
  return 1;
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147EncryptDataGOFBMode(uint8_t* data, uint32_t length,
                                                GOST28147State* state) noexcept {
  if (!can_stream(state, data, length)) return 0;
  gofb_encrypt(*state, data, length);
  kelm::wipe_stack();  // the cycle spills key words and keystream to its frame
  return 1;
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147DecryptDataGOFBMode(uint8_t* data, uint32_t length,
                                                GOST28147State* state) noexcept {
  if (!can_stream(state, data, length)) return 0;
  gofb_decrypt(*state, data, length);
  kelm::wipe_stack();  // the cycle spills key words and keystream to its frame
  return 1;
}

// Declared in include/kelmbase/gost28147.h.
extern "C" int32_t GOST28147GetDataMAC(const uint8_t* data, uint32_t length,
                                       GOST28147State* state) noexcept {
  if (!can_run(state, data, length, kNeedCipher) || has_flags(*state, kFlagMacReady)) return 0;
  mac_compute(*state, data, length);
  kelm::wipe_stack();  // the cycle spills key words and keystream to its frame
  return 1;
}
