// The exported DSTU 7624 mode functions: check handle, flags and lengths, then call modes.h. Each
// that runs the rounds wipes the stack behind them (WipeStackOnExit); the CTR and OFB decryptions
// are their encryptions and leave it to them.
#include "core/record.h"
#include "dstu7624/modes.h"
#include "kelmbase/dstu7624.h"

using namespace kelm::dstu7624;

namespace {

// Guards the exported mode calls: each tests the state's flags, the buffer and the lengths, and
// only then hands the data to its mode routine for in-place work. A refused call returns 0 before
// that routine runs. ECB needs only what kNeedKey covers, while the other modes also need an IV in
// the state. CBC adds rules of its own, because encryption can lengthen the data to whole blocks
// and decryption reports a length back.
constexpr uint32_t kNeedStream = kNeedKey | kFlagIv;

// The order matters: state->nb is read only after usable has accepted the state. Widening
// num_blocks to 64 bits keeps the byte count exact; in 32 bits, 2^29 blocks of 8 * nb bytes would
// wrap to 0.
bool ecb_ok(const DSTU7624State* state, const uint8_t* data, uint32_t num_blocks) noexcept {
  return usable(state, kNeedKey) && buffer_ok(data, num_blocks) &&
         uint64_t{num_blocks} * 8 * state->nb < kMaxCallBytes;
}

bool cfb_ok(const DSTU7624State* state, const uint8_t* data, uint64_t length_bits, uint32_t segment_bits) noexcept {
  if (!usable(state, kNeedStream) || !buffer_ok(data, length_bits) || !length_ok(length_bits)) return false;
  // A segment can't exceed the block, so a 128-bit block refuses 256 and 512 even though the list
  // below has them. Sizes outside the list, 0 included, are refused too.
  if (segment_bits > block_bits(*state)) return false;
  return segment_bits == 1 || segment_bits == 8 || segment_bits == 64 || segment_bits == 128 ||
         segment_bits == 256 || segment_bits == 512;
}

}  // namespace

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataECBMode(uint8_t* data, uint32_t num_blocks, DSTU7624State* state) noexcept {
  // Declared first so that it is destroyed last, after the mode routine has returned and left its
  // data on the stack. It also runs on the early return.
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!ecb_ok(state, data, num_blocks)) return 0;
  ecb_encrypt(*state, data, num_blocks);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataECBMode(uint8_t* data, uint32_t num_blocks, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!ecb_ok(state, data, num_blocks)) return 0;
  ecb_decrypt(*state, data, num_blocks);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataCTRMode(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!usable(state, kNeedStream) || !buffer_ok(data, length_bits) || !length_ok(length_bits)) return 0;
  ctr_crypt(*state, data, length_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataCTRMode(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  // Applying the same keystream twice restores the data, so the state must hold the IV that the
  // encryption started from.
  return DSTU7624EncryptDataCTRMode(data, length_bits, state);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataOFBMode(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!usable(state, kNeedStream) || !buffer_ok(data, length_bits) || !length_ok(length_bits)) return 0;
  ofb_crypt(*state, data, length_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataOFBMode(uint8_t* data, uint64_t length_bits, DSTU7624State* state) noexcept {
  return DSTU7624EncryptDataOFBMode(data, length_bits, state);
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataCFBMode(uint8_t* data, uint64_t length_bits, uint32_t segment_bits,
                                              DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!cfb_ok(state, data, length_bits, segment_bits)) return 0;
  cfb_encrypt(*state, data, length_bits, segment_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataCFBMode(uint8_t* data, uint64_t length_bits, uint32_t segment_bits,
                                              DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!cfb_ok(state, data, length_bits, segment_bits)) return 0;
  cfb_decrypt(*state, data, length_bits, segment_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624EncryptDataCBCMode(uint8_t* data, uint64_t length_bits, uint64_t buffer_bits,
                                              DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!usable(state, kNeedStream) || !buffer_ok(data, length_bits) || !length_ok(length_bits)) return 0;
  // Empty input succeeds before buffer_bits is looked at, so no padding block is produced and any
  // buffer_bits is accepted.
  if (length_bits == 0) return 1;
  const uint64_t bits = block_bits(*state);
  // Rounds up without adding bits - 1 first, so the sum can't wrap. With 128-bit blocks, 300 bits
  // give (2 + 1) * 128 = 384, while 256 stays 256.
  const uint64_t padded = (length_bits / bits + (length_bits % bits != 0)) * bits;
  // The caller has to state the padded size exactly; a larger buffer_bits is refused as well. The
  // length is tested again because rounding up can carry an accepted length past the limit.
  if (buffer_bits != padded || !length_ok(padded)) return 0;
  cbc_encrypt(*state, data, length_bits);
  return 1;
}

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624DecryptDataCBCMode(uint8_t* data, uint64_t length_bits, int32_t unpad,
                                              uint64_t* result_bits, DSTU7624State* state) noexcept {
  const kelm::WipeStackOnExit wipe_stack_after;
  if (!usable(state, kNeedStream) || !buffer_ok(data, length_bits) || result_bits == nullptr ||
      !length_ok(length_bits))
    return 0;
  // CBC ciphertext is whole blocks: 300 bits with 128-bit blocks leave 44 over and are refused,
  // with *result_bits left as it was.
  if (length_bits % block_bits(*state) != 0) return 0;
  if (length_bits == 0) {
    *result_bits = 0;
    return 1;
  }
  // The result is passed on rather than a fixed 1, so decryption can still report failure after
  // all the checks here have passed.
  return cbc_decrypt(*state, data, length_bits, unpad != 0, result_bits);
}
