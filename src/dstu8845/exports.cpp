// The exported DSTU 8845 functions: check the handle, flags, type code and arguments, then call
// the generator. Every refusal happens before the first write to the state.
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "dstu_tables/round_tables.h"
#include "dstu8845/generator.h"
#include "dstu8845/state.h"
#include "kelmbase/dstu8845.h"

namespace kelm::dstu8845 {
namespace {

// kFlagInitialized is left out because xor_keystream initialises by itself when that bit is clear.
constexpr uint32_t kReady = kFlagTables | kFlagKey | kFlagIv;

// An image this library can have written: known flag bits only, a key size that is unset (0,
// flag clear) or 4 or 8 words, and at most 7 leftover bytes. Everything else in it (register,
// key, tables) is data that no index or length is taken from.
bool image_is_valid(const DSTU8845State& image) noexcept {
  if ((image.flags & ~kKnownFlags) != 0) return false;
  // A count of 8 would make xor_keystream shift the 64-bit leftover by 64, which is undefined.
  if (image.leftover_count > 7) return false;
  const bool size_ok = image.key_size == kKeyWords256 || image.key_size == kKeyWords512;
  if (has_flags(image, kFlagKeySize)) return size_ok;
  return size_ok || image.key_size == 0;
}

}  // namespace
}  // namespace kelm::dstu8845

using namespace kelm::dstu8845;

// Declared in include/kelmbase/dstu8845.h.
extern "C" DSTU8845State* DSTU8845AcquireState(void) noexcept {
  DSTU8845State* s = kelm::acquire_record<DSTU8845State>();
  if (s == nullptr) return nullptr;
  std::memcpy(&s->sboxes, &kelm::dstu::DSTUDefaultSBoxes, sizeof s->sboxes);
  // Tables must match the S-boxes copied above, since the generator looks up only the tables.
  std::memcpy(&s->tables, &kelm::dstu::DSTUDefaultRoundTables, sizeof s->tables);
  s->flags = kFlagTables;
  return s;
}

// Declared in include/kelmbase/dstu8845.h.
extern "C" void DSTU8845ReleaseState(DSTU8845State* state) noexcept {
  kelm::release_record(state);
}

// Declared in include/kelmbase/dstu8845.h.
extern "C" int32_t DSTU8845SetStateParameters(DSTU8845State* state, const void* data,
                                              uint32_t type) noexcept {
  if (state == nullptr || data == nullptr) return 0;
  DSTU8845State& s = *state;
  const auto* bytes = static_cast<const uint8_t*>(data);
  switch (type) {
    case DSTU8845_PARAM_SBOXES: {
      std::memmove(&s.sboxes, bytes, sizeof s.sboxes);
      kelm::dstu::DSTUBuildRoundTables(s.sboxes, &s.tables);
      s.flags = (s.flags | kFlagTables) & ~kFlagInitialized;
      return 1;
    }
    case DSTU8845_PARAM_KEY_SIZE: {
      const uint32_t bits = kelm::load_le32(bytes);
      const uint32_t words = bits / 64;
      if (words != kKeyWords256 && words != kKeyWords512) return 0;
      set_key_size(s, static_cast<int32_t>(words));
      return 1;
    }
    case DSTU8845_PARAM_KEY:
      if (!has_flags(s, kFlagKeySize)) return 0;
      set_key(s, bytes);
      return 1;
    case DSTU8845_PARAM_IV:
      set_iv(s, bytes);
      return 1;
    case DSTU8845_PARAM_POSITION: {
      if (!has_flags(s, kReady)) return 0;
      const uint64_t offset = kelm::load_le64(bytes);
      DSTU8845Initialize(s);
      DSTU8845SkipKeystream(s, offset);
      return 1;
    }
    case DSTU8845_PARAM_IV_XOR: {
      if (!has_flags(s, kReady)) return 0;
      const uint64_t v = kelm::load_le64(bytes);
      for (uint64_t& w : s.iv) w ^= v;
      s.flags &= ~kFlagInitialized;
      return 1;
    }
    case DSTU8845_PARAM_STATE_IMAGE: {
      DSTU8845State image;
      kelm::WipeOnExit wipe_image(&image, sizeof image);
      std::memcpy(&image, bytes, sizeof image);
      if (!image_is_valid(image)) return 0;
      std::memcpy(&s, &image, sizeof s);
      return 1;
    }
    default:
      return 0;
  }
}

// Declared in include/kelmbase/dstu8845.h.
extern "C" int32_t DSTU8845GetStateParameters(DSTU8845State* state, void* out,
                                              uint32_t type) noexcept {
  if (state == nullptr || out == nullptr) return 0;
  const DSTU8845State& s = *state;
  switch (type) {
    case DSTU8845_PARAM_KEY_SIZE: {
      if (!has_flags(s, kFlagKeySize)) return 0;
      kelm::store_le32(static_cast<uint8_t*>(out), static_cast<uint32_t>(s.key_size) * 64);
      return 1;
    }
    case DSTU8845_PARAM_IV: {
      if (!has_flags(s, kFlagIv)) return 0;
      auto* o = static_cast<uint8_t*>(out);
      for (int i = 0; i < 4; ++i) kelm::store_le64(o + 8 * i, s.iv[i]);
      return 1;
    }
    case DSTU8845_PARAM_STATE_SIZE: {
      kelm::store_le32(static_cast<uint8_t*>(out), static_cast<uint32_t>(sizeof(DSTU8845State)));
      return 1;
    }
    case DSTU8845_PARAM_STATE_IMAGE:
      std::memmove(out, &s, sizeof s);
      return 1;
    default:
      return 0;
  }
}

// Declared in include/kelmbase/dstu8845.h.
extern "C" int32_t DSTU8845EncryptData(uint8_t* data, uint32_t length,
                                       DSTU8845State* state) noexcept {
  if (state == nullptr || (data == nullptr && length != 0)) return 0;
  if (!has_flags(*state, kReady)) return 0;
  // Even a zero length initialises a state that is ready but not yet started.
  xor_keystream(*state, data, length);
  return 1;
}
