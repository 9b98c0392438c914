// DSTU7624SelfTest: runs the table of selftest_data.cpp. Each case family acquires its own state,
// sets block size, key size and key, checks, and releases (wipes and frees) it on every path.
#include "dstu7624/selftest.h"

#include <cstring>
#include <initializer_list>

#include "core/record.h"
#include "dstu7624/auth.h"
#include "dstu7624/modes.h"
#include "dstu7624/parameters.h"
#include "dstu_tables/round_tables.h"
#include "kelmbase/dstu7624.h"

namespace kelm::dstu7624 {
namespace {

// Checks the cipher against stored answers by driving the state calls as a caller would. A Case
// decodes one table entry and keys a state. In the encrypting modes the test then turns a single
// buffer from input to stored output and back in place, so decryption works on what encryption has
// just produced. CMAC and GMAC only read the buffer and compare tags. The IV is loaded again
// before each new pass because the modes advance the state's register as they run. A failed step
// ends its test with 0, and the first failing test ends the whole run.
constexpr size_t kMaxBytes = 256;

// The hex string s into out (at most kMaxBytes bytes); "-" is empty. Returns the byte count.
size_t from_hex(const char* s, uint8_t* out) noexcept {
  // A leading dash means no bytes at all, so the function returns before the dash could be taken
  // for a digit.
  if (s[0] == '-') return 0;
  // Takes digits and uppercase A to F only: 'B' gives 66 - 65 + 10 = 11. The table strings must
  // keep to that alphabet.
  const auto nibble = [](char c) -> unsigned {
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'A' + 10);
  };
  // Two characters make one byte, high nibble first: "3A" gives 3 << 4 | 10 = 0x3A.
  size_t n = 0;
  for (; s[2 * n] != '\0' && n < kMaxBytes; ++n)
    out[n] = static_cast<uint8_t>((nibble(s[2 * n]) << 4) | nibble(s[2 * n + 1]));
  return n;
}

// Equal over ceil(bits / 8) bytes, the bits of the last byte past `bits` ignored.
bool equal_bits(const uint8_t* a, const uint8_t* b, uint64_t bits) noexcept {
  // For 12 bits, whole is 1: one byte goes through memcmp and the second is compared under a mask.
  const size_t whole = bits / 8;
  if (std::memcmp(a, b, whole) != 0) return false;
  if (bits % 8 == 0) return true;
  // Bits count from the top of the byte. With 12 bits, 0xFF00 >> 4 is 0xFF0, and the cast keeps
  // 0xF0, the upper four bits.
  const uint8_t keep = static_cast<uint8_t>(0xFF00u >> (bits % 8));
  return ((a[whole] ^ b[whole]) & keep) == 0;
}

// A case's state and decoded data; the state is released and the buffers wiped when it ends.
class Case {
 public:
  // Cases lie mode by mode with five sizes each, so kCfb (2) at size case 3 is entry 2 * 5 + 3 =
  // 13. The index relies on the table keeping the order of the Mode enumerators.
  Case(Mode mode, uint32_t size_case) noexcept : c_(kSelfTestCases[static_cast<unsigned>(mode) * kSizeCaseCount + size_case]) {
    input_len_ = from_hex(c_.input, input_);
    iv_len_ = from_hex(c_.iv, iv_);
    ad_len_ = from_hex(c_.ad, ad_);
    output_len_ = from_hex(c_.output, output_);
    tag_len_ = from_hex(c_.tag, tag_);
    state_ = DSTU7624AcquireState();
    // The null test comes first, so no parameter is set without a state. A test must look at ok()
    // before it uses the state.
    ok_ = state_ != nullptr && set_sizes_and_key();
  }
  ~Case() {
    DSTU7624ReleaseState(state_);
    platform::wipe(buf_, sizeof buf_);
  }
  Case(const Case&) = delete;
  Case& operator=(const Case&) = delete;

  bool ok() const noexcept { return ok_; }
  DSTU7624State* state() noexcept { return state_; }
  const SelfTestCase& c() const noexcept { return c_; }
  uint32_t block_bits() const noexcept { return kSelfTestSizes[c_.size_case].block_bits; }

  // The order is fixed: a block size drops every flag but the tables one, a key size needs the
  // block size and drops the key, and a key needs both. Calling this again therefore restarts the
  // state, and the IV has to be set afterwards.
  bool set_sizes_and_key() noexcept {
    const SelfTestSize& z = kSelfTestSizes[c_.size_case];
    return set_u32(DSTU7624_PARAM_BLOCK_SIZE, z.block_bits) && set_u32(DSTU7624_PARAM_KEY_SIZE, z.key_bits) &&
           DSTU7624SetStateParameters(state_, kSelfTestKey, DSTU7624_PARAM_KEY) == 1;
  }
  // The parameter calls read numbers as four little-endian bytes, so the value is stored that way
  // and not passed as a native integer.
  bool set_u32(uint32_t type, uint32_t v) noexcept {
    uint8_t b[4];
    store_le32(b, v);
    return DSTU7624SetStateParameters(state_, b, type) == 1;
  }
  bool set_iv() noexcept { return DSTU7624SetStateParameters(state_, iv_, DSTU7624_PARAM_IV) == 1; }
  // The computed tag equals the stored one; then set as the expected tag.
  bool tag_is_expected() noexcept {
    // The tag length goes first because reading a tag is refused without one, and because it
    // decides how many bytes are copied out. Call this only after a tag has been computed. It also
    // prepares the check or decryption that follows, which needs an expected tag.
    uint8_t t[kMaxBlockBytes];
    if (!set_u32(DSTU7624_PARAM_TAG_LENGTH, c_.tag_bits) ||
        DSTU7624GetStateParameters(state_, t, DSTU7624_PARAM_TAG) != 1 || tag_len_ != (c_.tag_bits + 7) / 8 ||
        std::memcmp(t, tag_, tag_len_) != 0)
      return false;
    return DSTU7624SetStateParameters(state_, t, DSTU7624_PARAM_TAG) == 1;
  }

  // buf := the input.
  uint8_t* load_input() noexcept {
    // Clearing the whole buffer gives known bytes after the input, where padding, a wrapped key's
    // extra block or a CCM tag will be written.
    std::memset(buf_, 0, sizeof buf_);
    std::memcpy(buf_, input_, input_len_);
    return buf_;
  }
  // The length test keeps the comparison within the bytes decoded from the table; a stored output
  // that is too short counts as a mismatch.
  bool buf_is_output(uint64_t bits) const noexcept { return 8 * output_len_ >= bits && equal_bits(buf_, output_, bits); }
  bool buf_is_input(uint64_t bits) const noexcept { return equal_bits(buf_, input_, bits); }
  const uint8_t* ad() const noexcept { return ad_; }

 private:
  const SelfTestCase& c_;
  DSTU7624State* state_ = nullptr;
  bool ok_ = false;
  uint8_t input_[kMaxBytes], iv_[kMaxBlockBytes], ad_[kMaxBytes], output_[kMaxBytes], tag_[kMaxBlockBytes],
      buf_[kMaxBytes];
  size_t input_len_, iv_len_, ad_len_, output_len_, tag_len_;
};

// Runs a stream function over the data in consecutive calls: the pieces of the given bit
// lengths, then the rest.
template <typename Fn>
bool in_pieces(Fn fn, uint8_t* data, uint64_t bits, std::initializer_list<uint64_t> pieces,
               DSTU7624State* s) noexcept {
  // Each piece must be whole bytes, since at / 8 would drop odd bits, and the pieces together may
  // not exceed bits, or bits - at would wrap around. With {64, 16} the calls start at bytes 0, 8
  // and 10. The state carries the position in the stream from one call to the next.
  uint64_t at = 0;
  for (const uint64_t p : pieces) {
    if (fn(data + at / 8, p, s) != 1) return false;
    at += p;
  }
  return fn(data + at / 8, bits - at, s) == 1;
}

}  // namespace

int DSTU7624KeyScheduleKnownAnswerTest() noexcept {
  DSTU7624State* s = DSTU7624AcquireState();
  if (s == nullptr) return 0;
  // Room for 11 round keys of 16 bytes each, which is what a 128/128 state writes out for either
  // key set.
  uint8_t keys[176];
  WipeOnExit wipe_keys(keys, sizeof keys);
  uint8_t b[4];
  // A new state already holds ready-made default tables. Setting the same S-boxes again makes the
  // library build the tables itself, so the round keys below also test that construction.
  bool ok = DSTU7624SetStateParameters(s, &dstu::DSTUDefaultSBoxes, DSTU7624_PARAM_SBOXES) == 1;
  // The same four bytes serve as block size and as key size, both 128 bits.
  store_le32(b, 128);
  ok = ok && DSTU7624SetStateParameters(s, b, DSTU7624_PARAM_BLOCK_SIZE) == 1 &&
       DSTU7624SetStateParameters(s, b, DSTU7624_PARAM_KEY_SIZE) == 1 &&
       DSTU7624SetStateParameters(s, kSelfTestKey, DSTU7624_PARAM_KEY) == 1;
  ok = ok && DSTU7624GetStateParameters(s, keys, DSTU7624_PARAM_ROUND_KEYS) == 1 &&
       std::memcmp(keys, kSelfTestRoundKeys, 176) == 0;
  ok = ok && DSTU7624GetStateParameters(s, keys, DSTU7624_PARAM_DECRYPTION_KEYS) == 1 &&
       std::memcmp(keys, kSelfTestDecryptionKeys, 176) == 0;
  // Failures above only clear ok and never return, so the state is released here in every case.
  DSTU7624ReleaseState(s);
  return ok ? 1 : 0;
}

int DSTU7624ECBModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kEcb, size_case);
  if (!k.ok()) return 0;
  uint8_t* d = k.load_input();
  const uint32_t bits = k.block_bits();
  return DSTU7624EncryptDataECBMode(d, 1, k.state()) == 1 && k.buf_is_output(bits) &&
         DSTU7624DecryptDataECBMode(d, 1, k.state()) == 1 && k.buf_is_input(bits);
}

int DSTU7624CTRModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kCtr, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  const uint64_t bits = k.c().input_bits;
  uint8_t* d = k.load_input();
  // A first piece of 88 bits ends inside a block at every size; with 128-bit blocks, 40 keystream
  // bits are left for the next call. Decryption below splits at 24 bits, so the result must not
  // depend on where calls are divided.
  if (!k.set_iv() || !in_pieces(DSTU7624EncryptDataCTRMode, d, bits, {88}, s) || !k.buf_is_output(bits)) return 0;
  if (!k.set_iv() || !in_pieces(DSTU7624DecryptDataCTRMode, d, bits, {24}, s) || !k.buf_is_input(bits)) return 0;
  // Sets sizes and key again on a used state, then encrypts in one call: the answer must match
  // that of the split run.
  if (!k.set_sizes_and_key() || !k.set_iv() || DSTU7624EncryptDataCTRMode(d, bits, s) != 1 || !k.buf_is_output(bits))
    return 0;
  return k.set_iv() && in_pieces(DSTU7624DecryptDataCTRMode, d, bits, {64, 16}, s) && k.buf_is_input(bits);
}

int DSTU7624CFBModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kCfb, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  const uint64_t bits = k.c().input_bits;
  const uint32_t seg = k.c().segment_bits;
  uint8_t* d = k.load_input();
  // The bit-segment routines return nothing and have no stored answer here, so they are checked by
  // a round trip alone. The buffer must hold the input again before the known-answer part encrypts
  // it.
  if (size_case == 0) {
    if (!k.set_iv()) return 0;
    DSTU7624EncryptCFBBitSegments(d, bits, s);
    if (!k.set_iv()) return 0;
    DSTU7624DecryptCFBBitSegments(d, bits, s);
    if (!k.buf_is_input(bits)) return 0;
  }
  return k.set_iv() && DSTU7624EncryptDataCFBMode(d, bits, seg, s) == 1 && k.buf_is_output(bits) && k.set_iv() &&
         DSTU7624DecryptDataCFBMode(d, bits, seg, s) == 1 && k.buf_is_input(bits);
}

int DSTU7624CMACKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kCmac, size_case);
  if (!k.ok()) return 0;
  const uint64_t bits = k.c().input_bits;
  const uint8_t* d = k.load_input();
  // The tag is computed first, matched with the table and made the expected tag; only then does
  // the check call have something to compare with.
  return DSTU7624GetDataCMAC(d, bits, k.state()) == 1 && k.tag_is_expected() &&
         DSTU7624CheckDataCMAC(d, bits, k.state()) == 1;
}

int DSTU7624CBCModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kCbc, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  const uint64_t bits = k.c().input_bits, block = k.block_bits();
  // Rounds up to whole blocks: 200 bits with a 128-bit block give 327 / 128 * 128 = 256. Input
  // that already fills its blocks stays as it is, and decryption is then told that there is no
  // padding to remove.
  const uint64_t padded = (bits + block - 1) / block * block;
  uint8_t* d = k.load_input();
  uint64_t result = 0;
  return k.set_iv() && DSTU7624EncryptDataCBCMode(d, bits, padded, s) == 1 && k.buf_is_output(padded) &&
         k.set_iv() && DSTU7624DecryptDataCBCMode(d, padded, bits != padded ? 1 : 0, &result, s) == 1 &&
         result == bits && k.buf_is_input(bits);
}

int DSTU7624OFBModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kOfb, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  const uint64_t bits = k.c().input_bits;
  uint8_t* d = k.load_input();
  // Different split points for the two directions, 72 and 32 bits, make each pass resume inside a
  // block at another place.
  return k.set_iv() && in_pieces(DSTU7624EncryptDataOFBMode, d, bits, {72}, s) && k.buf_is_output(bits) &&
         k.set_iv() && in_pieces(DSTU7624DecryptDataOFBMode, d, bits, {32}, s) && k.buf_is_input(bits);
}

int DSTU7624GCMModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kGcm, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  const uint64_t bits = k.c().input_bits, ad_bits = k.c().ad_bits;
  uint8_t* d = k.load_input();
  // tag_is_expected must run between the two passes, since it stores the tag that decryption
  // compares with. Loading the IV again leaves that tag in place.
  return k.set_iv() && DSTU7624EncryptDataGCMMode(d, bits, k.ad(), ad_bits, s) == 1 && k.tag_is_expected() &&
         k.buf_is_output(bits) && k.set_iv() && DSTU7624DecryptDataGCMMode(d, bits, k.ad(), ad_bits, s) == 1 &&
         k.buf_is_input(bits);
}

int DSTU7624GMACKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kGmac, size_case);
  if (!k.ok()) return 0;
  const uint64_t bits = k.c().input_bits;
  const uint8_t* d = k.load_input();
  // This call reports no result. A missing tag still shows up in the next step, because setting
  // the block size cleared the computed-tag flag and reading a tag requires it.
  DSTU7624ComputeGMAC(nullptr, 0, d, bits, k.state());
  return k.tag_is_expected() && DSTU7624CheckDataGMAC(d, bits, k.state()) == 1;
}

int DSTU7624CCMModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kCcm, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  // The CCM calls take bytes where the other modes take bits, hence the divisions by 8.
  const uint32_t n = k.c().input_bits / 8, ad_len = k.c().ad_bits / 8, tag_len = k.c().tag_bits / 8;
  const uint32_t field = k.c().length_field;
  uint8_t* d = k.load_input();
  // Here the tag length is set before encryption, as the output holds the data followed by tag_len
  // bytes of encrypted tag. Both parts are compared with the table, but after decryption only the
  // n data bytes are.
  if (!k.set_iv() || !k.set_u32(DSTU7624_PARAM_TAG_LENGTH, k.c().tag_bits) ||
      DSTU7624EncryptDataCCMMode(d, n, n + tag_len, k.ad(), ad_len, field, s) != 1 || !k.tag_is_expected() ||
      !k.buf_is_output(8ull * (n + tag_len)))
    return 0;
  return k.set_iv() && DSTU7624DecryptDataCCMMode(d, n + tag_len, k.ad(), ad_len, field, s) == 1 &&
         k.buf_is_input(8ull * n);
}

int DSTU7624XTSModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kXts, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  const uint64_t bits = k.c().input_bits;
  uint8_t* d = k.load_input();
  return k.set_iv() && DSTU7624EncryptDataXTSMode(d, bits, s) == 1 && k.buf_is_output(bits) && k.set_iv() &&
         DSTU7624DecryptDataXTSMode(d, bits, s) == 1 && k.buf_is_input(bits);
}

int DSTU7624KWModeKnownAnswerTest(uint32_t size_case) noexcept {
  Case k(Mode::kKw, size_case);
  if (!k.ok()) return 0;
  DSTU7624State* s = k.state();
  const uint64_t bits = k.c().input_bits, block = k.block_bits();
  // The wrapped length is asked of the library, with the block given in 64-bit words: 128 bits are
  // 2 words. No IV is set for this mode.
  const uint64_t wrapped = kw_wrapped_bits(bits, static_cast<uint32_t>(block / 64));
  uint8_t* d = k.load_input();
  uint64_t result = 0;
  return DSTU7624EncryptDataKWMode(d, bits, wrapped, s) == 1 && k.buf_is_output(wrapped) &&
         DSTU7624DecryptDataKWMode(d, wrapped, bits % block != 0 ? 1 : 0, &result, s) == 1 && result == bits &&
         k.buf_is_input(bits);
}

}  // namespace kelm::dstu7624

using namespace kelm::dstu7624;

// Declared in include/kelmbase/dstu7624.h.
extern "C" int32_t DSTU7624SelfTest(void) noexcept {
  using CaseTest = int (*)(uint32_t) noexcept;
  // Needs exactly one entry per mode: if kModeCount grows and this list does not, the remaining
  // entries are null pointers that the loop would call.
  static constexpr CaseTest kTests[kModeCount] = {
      DSTU7624ECBModeKnownAnswerTest, DSTU7624CTRModeKnownAnswerTest, DSTU7624CFBModeKnownAnswerTest,
      DSTU7624CMACKnownAnswerTest,    DSTU7624CBCModeKnownAnswerTest, DSTU7624OFBModeKnownAnswerTest,
      DSTU7624GCMModeKnownAnswerTest, DSTU7624GMACKnownAnswerTest,    DSTU7624CCMModeKnownAnswerTest,
      DSTU7624XTSModeKnownAnswerTest, DSTU7624KWModeKnownAnswerTest};
  // The key schedule goes first, since every mode test depends on it.
  if (DSTU7624KeyScheduleKnownAnswerTest() != 1) return 0;
  for (uint32_t size_case = 0; size_case < kSizeCaseCount; ++size_case)
    for (const CaseTest test : kTests)
      if (test(size_case) != 1) return 0;
  return 1;
}
