// The exported CMAC, GMAC, GCM, CCM, XTS and KW functions: check handle, flags, lengths and tag
// length, all before the first write, then call auth.h. Each wipes the stack behind the rounds
// (WipeStackOnExit).
#include "core/record.h"
#include "dstu7624/auth.h"
#include "dstu7624/modes.h"
#include "kelmbase/dstu7624.h"

using namespace kelm::dstu7624;

namespace {

// The checking calls recompute the tag, so they need the key as well as a tag length and an
// expected tag to compare with.
constexpr uint32_t kNeedCheck = kNeedKey | kFlagTagLength | kFlagExpectedTag;

// CMAC: clears the tag flag and sets the tag kind even for an empty message, which it refuses.
int get_cmac(const uint8_t* data, uint64_t length_bits, DSTU7624State* state, uint32_t need) noexcept {
  if (!usable(state, need) || !buffer_ok(data, length_bits) || !length_ok(length_bits)) return 0;
  if (length_bits == 0) {
    state->flags &= ~kFlagTagComputed;
    state->tag_kind = kTagKindCmac;
    return 0;
  }
  DSTU7624ComputeCMAC(data, length_bits, state);
  return 1;
}

int get_gmac(const uint8_t* data, uint64_t length_bits, DSTU7624State* state, uint32_t need) noexcept {
  if (!usable(state, need) || !buffer_ok(data, length_bits) || !length_ok(length_bits)) return 0;
  // The data is passed as associated data and the message stays empty, so the lengths block counts
  // it on that side. Swapping the two would give a different tag. An empty input is accepted here,
  // unlike in get_cmac.
  DSTU7624ComputeGMAC(nullptr, 0, data, length_bits, state);
  return 1;
}

// GCM arguments: not both lengths zero, each within the call limit.
bool gcm_lengths_ok(const uint8_t* data, uint64_t data_bits, const uint8_t* ad, uint64_t ad_bits) noexcept {
  // One side may be empty: data alone or associated data alone is enough.
  return (data_bits != 0 || ad_bits != 0) && buffer_ok(data, data_bits) && buffer_ok(ad, ad_bits) &&
         length_ok(data_bits) && length_ok(ad_bits);
}

// CCM arguments common to both directions: the length field 1 .. min(16, block bytes - 1), a
// valid CCM tag length, a message that fits the length field, the call limits.
bool ccm_ok(const DSTU7624State& s, uint64_t msg_len, const uint8_t* ad, uint32_t ad_len,
            uint32_t length_field) noexcept {
  // Block size in bytes: nb counts 64-bit words, so nb = 2 gives 16.
  const uint32_t f = 8 * s.nb;
  if (length_field < 1 || length_field > 16 || length_field > f - 1) return false;
  // CCM shares the CMAC rule for tag lengths, hence this kind.
  if (!tag_length_ok(s, kTagKindCmac)) return false;
  // With a 1-byte length field a message of 255 bytes fits and one of 256 is refused. From 4 bytes
  // on no test is needed, because the callers' lengths are 32-bit values.
  if (length_field <= 3 && msg_len >= (uint64_t{1} << (8 * length_field))) return false;
  if (!buffer_ok(ad, ad_len) || ad_len >= kMaxCallBytes) return false;
  // Message and tag together must stay below the call limit. The sum is formed in 64 bits and
  // cannot wrap.
  return msg_len + s.tag_bits / 8 < kMaxCallBytes;
}

}  // namespace

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624GetDataCMAC(const uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  // The guard's destructor runs after the return expression has been evaluated, so the wipe comes
  // behind the cipher rounds. It also covers the refusals.
  const kelm::WipeStackOnExit wipe_stack_after;
  return get_cmac(data, length_bits, state, kNeedKey);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624CheckDataCMAC(const uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  // An empty message ends here with 0, before any comparison.
  if (get_cmac(data, length_bits, state, kNeedCheck) == 0) return 0;
  // The tag has already been computed and stored at this point, so a result of 0 does not mean
  // that the state is unchanged.
  if (!tag_length_ok(*state, kTagKindCmac)) return 0;
  return tag_matches(*state, state->expected_tag);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624GetDataGMAC(const uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  return get_gmac(data, length_bits, state, kNeedKey);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624CheckDataGMAC(const uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (get_gmac(data, length_bits, state, kNeedCheck) == 0) return 0;
  // Uses the GMAC rule, under which any length from 1 bit up to the block is valid, not just the
  // fixed CMAC sizes.
  if (!tag_length_ok(*state, kTagKindGmac)) return 0;
  return tag_matches(*state, state->expected_tag);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataGCMMode(uint8_t* data, uint64_t length_bits, const uint8_t* ad,
                                              uint64_t ad_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  // The IV is needed only when there is data to encrypt, as the GMAC part does not use it. No tag
  // length is required, since the tag length matters only when a tag is compared.
  if (!usable(state, kNeedKey | (length_bits != 0 ? kFlagIv : 0)) ||
      !gcm_lengths_ok(data, length_bits, ad, ad_bits))
    return 0;
  gcm_encrypt(*state, data, length_bits, ad, ad_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataGCMMode(uint8_t* data, uint64_t length_bits, const uint8_t* ad,
                                              uint64_t ad_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  // Decryption compares a tag, so the tag length and expected tag must be set and valid. The IV is
  // required here even when only associated data is given.
  if (!usable(state, kNeedCheck | kFlagIv) || !gcm_lengths_ok(data, length_bits, ad, ad_bits) ||
      !tag_length_ok(*state, kTagKindGmac))
    return 0;
  // Returns 0 on a tag mismatch, with data still encrypted as it was passed in.
  return gcm_decrypt(*state, data, length_bits, ad, ad_bits);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataCCMMode(uint8_t* data, uint32_t data_len, uint32_t buffer_len,
                                              const uint8_t* ad, uint32_t ad_len, uint32_t length_field,
                                              DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  // data must be non-null even for an empty message, because the tag is written behind it. The
  // buffer length has to match exactly: 20 message bytes with a 128-bit tag need buffer_len = 36.
  // The sum is widened so that it cannot wrap.
  if (!usable(state, kNeedKey | kFlagIv | kFlagTagLength) || data == nullptr ||
      !ccm_ok(*state, data_len, ad, ad_len, length_field) ||
      uint64_t{buffer_len} != uint64_t{data_len} + state->tag_bits / 8)
    return 0;
  ccm_encrypt(*state, data, data_len, ad, ad_len, length_field);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataCCMMode(uint8_t* data, uint32_t data_len, const uint8_t* ad,
                                              uint32_t ad_len, uint32_t length_field,
                                              DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  // No expected tag is asked for, because in CCM the encrypted tag travels at the end of data.
  if (!usable(state, kNeedKey | kFlagIv | kFlagTagLength) || data == nullptr) return 0;
  const uint32_t tag_len = state->tag_bits / 8;
  // The first test guards the unsigned subtraction: with a 16-byte tag, data_len = 10 would
  // otherwise wrap to a huge message length. The message length alone, without the tag, has to fit
  // the length field.
  if (data_len < tag_len || !ccm_ok(*state, data_len - tag_len, ad, ad_len, length_field)) return 0;
  return ccm_decrypt(*state, data, data_len, ad, ad_len, length_field);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataXTSMode(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  // Ciphertext stealing needs at least one whole block: with 128-bit blocks 200 bits are accepted
  // and 120 are refused. block_bits reads the state, so usable has to stay in front of it.
  if (!usable(state, kNeedKey | kFlagIv) || data == nullptr || length_bits < block_bits(*state) ||
      !length_ok(length_bits))
    return 0;
  xts_encrypt(*state, data, length_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataXTSMode(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!usable(state, kNeedKey | kFlagIv) || data == nullptr || length_bits < block_bits(*state) ||
      !length_ok(length_bits))
    return 0;
  xts_decrypt(*state, data, length_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataKWMode(uint8_t* data, uint64_t length_bits, uint64_t buffer_bits,
                                             DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  // The length is held to the call limit before it enters the size calculation below.
  if (!usable(state, kNeedKey) || data == nullptr || length_bits == 0 || !length_ok(length_bits)) return 0;
  // The buffer must have exactly the wrapped size: with 128-bit blocks, 256 bits of data need 384,
  // the extra block being the check block. That larger size must meet the call limit too.
  if (buffer_bits != kw_wrapped_bits(length_bits, state->nb) || !length_ok(buffer_bits)) return 0;
  kw_wrap(*state, data, length_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataKWMode(uint8_t* data, uint64_t length_bits, int32_t unpad,
                                             uint64_t* result_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!usable(state, kNeedKey) || data == nullptr || result_bits == nullptr || !length_ok(length_bits))
    return 0;
  const uint64_t bits = block_bits(*state);
  // Wrapped data is at least one data block plus the check block: with 128-bit blocks 256 bits
  // pass, while 128 and 300 are refused. *result_bits is not written on these refusals.
  if (length_bits % bits != 0 || length_bits < 2 * bits) return 0;
  // With unpad set, 0 can also mean invalid padding. *result_bits is written in that case, but not
  // when the check block is wrong.
  return kw_unwrap(*state, data, length_bits, unpad != 0, result_bits);
}
