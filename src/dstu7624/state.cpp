// DSTU7624AcquireState, ReleaseState and the parameter calls. Every check that can refuse a call
// runs before the first write to the state.
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "dstu7624/bits.h"
#include "dstu7624/cipher.h"
#include "dstu7624/modes.h"
#include "dstu7624/parameters.h"
#include "kelmbase/dstu7624.h"

namespace kelm::dstu7624 {

// Keeps the cipher state consistent while callers configure, save and restore it. Setters form a
// chain in which block size comes before key size and key size before key; flag bits record what
// is valid, and a change early in the chain clears the flags of what depended on it. Getters
// consult the same flags before they copy anything out. A restored image passes the header check
// first, and its routine indices are then chosen afresh from its sizes. With nb at 0, that check
// allows only a zero stream position and a zero tag length.
bool image_is_valid(const ImageHeader& h) noexcept {
  if ((h.flags & ~kKnownFlags) != 0) return false;
  const bool have_block = (h.flags & kFlagBlockSize) != 0;
  if (have_block ? !(h.nb == 2 || h.nb == 4 || h.nb == 8) : (h.nb != 0 && h.nb != 2 && h.nb != 4 && h.nb != 8))
    return false;
  if (!have_block && (h.flags & ~kFlagTables) != 0) return false;
  const auto count_ok = [](uint32_t c) {
    for (uint32_t i = 1; i < kRoutineCount; ++i)
      if (c == round_key_count(i)) return true;
    return c == 0;
  };
  if (!count_ok(h.enc_key_count) || !count_ok(h.dec_key_count)) return false;
  if ((h.flags & kFlagRoutines) != 0) {
    const uint32_t index = size_index(h.nb, h.nk);
    if (index == kNoRoutine) return false;
    if (h.enc_key_count != round_key_count(index) || h.dec_key_count != round_key_count(index)) return false;
  }
  if ((h.flags & kFlagKey) != 0 && (h.flags & kFlagRoutines) == 0) return false;
  if (h.tag_kind != kTagKindGmac && h.tag_kind != kTagKindCmac) return false;
  const uint32_t bits = 64 * h.nb;
  return h.stream_pos <= bits && tag_length_fits(h.tag_bits, bits);
}

namespace {

// The data comes without a length, so the caller must supply as many bytes as the type reads: 4
// for a size or tag length, 8 * nk for a key, 8 * nb for an IV, and sizeof(DSTU7624State) for an
// image.
int set_parameter(DSTU7624State& s, const uint8_t* data, uint32_t type) noexcept {
  switch (type) {
    case DSTU7624_PARAM_SBOXES: {
      std::memcpy(&s.sboxes, data, sizeof s.sboxes);
      // Derives the inverse S-boxes and both round tables from the new set, so the four always
      // belong together.
      dstu::DSTU7624BuildRoundTables(s.sboxes, &s.inverse_sboxes, &s.forward, &s.inverse);
      s.flags |= kFlagTables;
      return 1;
    }
    case DSTU7624_PARAM_BLOCK_SIZE: {
      // 128, 256 and 512 bits become 2, 4 and 8 words.
      const uint32_t nb = load_le32(data) / 64;
      if (nb != 2 && nb != 4 && nb != 8) return 0;
      s.nb = nb;
      // Position and tag length belong to the old block size; cleared so that every state
      // image stays within its block size.
      s.stream_pos = 0;
      s.tag_bits = 0;
      // Only the tables do not depend on the block size. Key size, key, IV, tag length and tags
      // all count as unset from here on.
      s.flags = (s.flags & kFlagTables) | kFlagBlockSize;
      return 1;
    }
    case DSTU7624_PARAM_KEY_SIZE: {
      if (!has_flags(s, kFlagBlockSize)) return 0;
      const uint32_t nk = load_le32(data) / 64;
      if (size_index(s.nb, nk) == kNoRoutine) return 0;  // a refused size keeps the key
      s.nk = nk;
      // Round keys of the old size no longer apply, so the key must be set again. The IV and tag
      // settings depend only on the block size and stay.
      s.flags = (s.flags & ~kFlagKey) | kFlagRoutines;
      return choose_routines(&s);
    }
    case DSTU7624_PARAM_KEY: {
      if (!has_flags(s, kFlagTables | kFlagBlockSize | kFlagRoutines)) return 0;
      // Reads exactly nk little-endian words: a 256-bit key is 4 words, or 32 bytes.
      for (uint32_t i = 0; i < s.nk; ++i) s.key[i] = load_le64(data + 8 * i);
      // Encryption keys must exist first, because the decryption keys are derived from them.
      kExpandKeyRoutines[s.routine[kExpandKey]](s.forward, s.key, s.enc_keys);
      kMakeDecryptionKeysRoutines[s.routine[kMakeDecryptionKeys]](s.enc_keys, s.dec_keys);
      wipe_stack();  // the expansion spills round-key words
      s.flags |= kFlagKey;
      // Drops leftover keystream, which was made under the previous key.
      s.stream_pos = 0;
      return 1;
    }
    case DSTU7624_PARAM_IV: {
      // No key is needed, so the IV may be set before or after it, but a later change of block
      // size discards it.
      if (!has_flags(s, kFlagBlockSize)) return 0;
      for (uint32_t i = 0; i < s.nb; ++i) s.reg[i] = load_le64(data + 8 * i);
      s.flags |= kFlagIv;
      s.stream_pos = 0;
      return 1;
    }
    case DSTU7624_PARAM_TAG_LENGTH: {
      if (!has_flags(s, kFlagBlockSize)) return 0;
      const uint32_t bits = load_le32(data);
      if (!tag_length_fits(bits, block_bits(s))) return 0;
      // While a CMAC or CCM tag is computed, only lengths those modes accept.
      if (has_flags(s, kFlagTagComputed) && s.tag_kind == kTagKindCmac && !cmac_tag_bits_ok(bits)) return 0;
      // The stored tag itself is untouched: a new length only changes how much of it is read out.
      s.tag_bits = bits;
      s.flags |= kFlagTagLength;
      return 1;
    }
    case DSTU7624_PARAM_TAG: {
      if (!has_flags(s, kFlagTagLength)) return 0;
      // The tag length has to be set first, as it gives the byte count: 100 bits take 13 bytes.
      std::memcpy(s.expected_tag, data, (s.tag_bits + 7) / 8);
      s.flags |= kFlagExpectedTag;
      return 1;
    }
    case DSTU7624_PARAM_IMAGE: {
      ImageHeader header;
      // Copied out so that the check can finish before any byte of the state is replaced; a
      // refused image leaves the state as it was.
      std::memcpy(&header, data, sizeof header);
      if (!image_is_valid(header)) return 0;
      std::memmove(&s, data, sizeof s);  // the image may be the state itself
      // The header check does not read the saved indices, so they are discarded. choose_routines
      // picks new ones when the image has a key size; otherwise none remain chosen.
      for (uint32_t& r : s.routine) r = kNoRoutine;
      if (!has_flags(s, kFlagRoutines)) return 1;
      return choose_routines(&s);
    }
    case DSTU7624_PARAM_CTR_OFFSET: {
      // The offset counts from the start of the stream, so it is accepted only while no keystream
      // is pending.
      if (!has_flags(s, kFlagTables | kFlagBlockSize | kFlagRoutines | kFlagKey | kFlagIv) ||
          s.stream_pos != 0)
        return 0;
      const uint64_t n = load_le64(data);
      // Encrypts the IV in place to get the starting counter, which is then advanced by n.
      encrypt_block(s, s.reg);
      wipe_stack();  // the rounds leave block states next to the outer keys; the IV is public
      add_to_counter(s, n);
      // A nonzero position also makes a second offset fail until a new IV or key sets it back to
      // 0.
      s.stream_pos = block_bits(s);
      return 1;
    }
    default:
      return 0;
  }
}

int get_parameter(const DSTU7624State& s, uint8_t* out, uint32_t type) noexcept {
  switch (type) {
    case DSTU7624_PARAM_BLOCK_SIZE:
      if (!has_flags(s, kFlagBlockSize)) return 0;
      store_le32(out, 64 * s.nb);
      return 1;
    case DSTU7624_PARAM_KEY_SIZE:
      if (!has_flags(s, kFlagRoutines)) return 0;
      store_le32(out, 64 * s.nk);
      return 1;
    case DSTU7624_PARAM_TAG: {
      if (!has_flags(s, kFlagTagLength | kFlagTagComputed)) return 0;
      // A 100-bit tag is copied as 13 bytes, whose last byte has four bits beyond the tag for
      // clear_tail to deal with.
      const uint32_t n = (s.tag_bits + 7) / 8;
      std::memcpy(out, s.tag, n);
      clear_tail(out, s.tag_bits);
      return 1;
    }
    case DSTU7624_PARAM_ROUND_KEYS:
      if (!has_flags(s, kFlagTables | kFlagBlockSize | kFlagKey)) return 0;
      // The output size follows the sizes in force: 11 * 2 words, or 176 bytes, for 128/128, and
      // up to 19 * 8 words, or 1216 bytes, for 512-bit blocks.
      store_le64_words(out, s.enc_keys, uint64_t{s.enc_key_count} * s.nb);
      return 1;
    case DSTU7624_PARAM_DECRYPTION_KEYS:
      if (!has_flags(s, kFlagTables | kFlagBlockSize | kFlagKey)) return 0;
      store_le64_words(out, s.dec_keys, uint64_t{s.dec_key_count} * s.nb);
      return 1;
    case DSTU7624_PARAM_IMAGE_SIZE:
      store_le32(out, static_cast<uint32_t>(sizeof(DSTU7624State)));
      return 1;
    case DSTU7624_PARAM_IMAGE:
      // Writes the whole record, key and round keys included, so the output needs the same care as
      // the key. memmove also allows the state itself as the destination.
      std::memmove(out, &s, sizeof s);
      return 1;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace kelm::dstu7624

using namespace kelm::dstu7624;

// Declared in include/kelmbase/dstu7624.h.
extern "C" DSTU7624State* DSTU7624AcquireState(void) noexcept {
  DSTU7624State* s = kelm::acquire_record<DSTU7624State>();
  if (s == nullptr) return nullptr;
  // The default tables are copied ready-made, not computed, and flagged as present, so a new state
  // can go straight to its block size.
  s->sboxes = kelm::dstu::DSTUDefaultSBoxes;
  s->inverse_sboxes = kelm::dstu::DSTU7624DefaultInverseSBoxes;
  s->forward = kelm::dstu::DSTUDefaultRoundTables;
  s->inverse = kelm::dstu::DSTU7624DefaultInverseRoundTables;
  s->flags = kFlagTables;
  return s;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" void DSTU7624ReleaseState(DSTU7624State* state) noexcept { kelm::release_record(state); }

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624SetStateParameters(DSTU7624State* state, const void* data, uint32_t type) noexcept {
  if (state == nullptr || data == nullptr) return 0;
  return set_parameter(*state, static_cast<const uint8_t*>(data), type);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624GetStateParameters(DSTU7624State* state, void* out, uint32_t type) noexcept {
  if (state == nullptr || out == nullptr) return 0;
  return get_parameter(*state, static_cast<uint8_t*>(out), type);
}
