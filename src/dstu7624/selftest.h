// DSTU7624SelfTest and its known-answer table: the 128/128 key schedule, then eleven modes at the
// five block/key sizes. Every case runs on a state of its own through the exported calls (and the
// internal CFB bit-segment and GMAC routines), and wipes and frees it on every path.
#pragma once

#include <cstdint>

namespace kelm::dstu7624 {

enum class Mode : uint8_t { kEcb, kCtr, kCfb, kCmac, kCbc, kOfb, kGcm, kGmac, kCcm, kXts, kKw };
inline constexpr unsigned kModeCount = 11;
inline constexpr unsigned kSizeCaseCount = 5;

// Block and key bits of size case 0 .. 4: 128/128, 128/256, 256/256, 256/512, 512/512.
struct SelfTestSize {
  uint32_t block_bits, key_bits;
};
extern const SelfTestSize kSelfTestSizes[kSizeCaseCount];

// One mode case. Byte strings are hex ("-" when empty). Lengths in bits; CCM's input and
// associated data are whole bytes.
struct SelfTestCase {
  Mode mode;
  uint32_t size_case;
  uint32_t input_bits;
  uint32_t segment_bits;  // CFB
  uint32_t ad_bits;       // GCM, CCM
  uint32_t tag_bits;      // CMAC, GCM, GMAC, CCM
  uint32_t length_field;  // CCM
  const char* input;
  const char* iv;
  const char* ad;
  const char* output;  // ciphertext (CBC, KW: the whole buffer; CCM: data then encrypted tag)
  const char* tag;     // the computed tag's first tag_bits
};
// kModeCount * kSizeCaseCount cases, mode by mode, sizes in order within each mode.
extern const SelfTestCase kSelfTestCases[kModeCount * kSizeCaseCount];

// The 512-bit test key (each case uses its first key bits) and the 11 encryption and 11
// decryption round keys of 128/128 under it, as bytes.
extern const uint8_t kSelfTestKey[64];
extern const uint8_t kSelfTestRoundKeys[176];
extern const uint8_t kSelfTestDecryptionKeys[176];

// The case families, each 1 on success. The mode tests take a size case 0 .. 4.
int DSTU7624KeyScheduleKnownAnswerTest() noexcept;
int DSTU7624ECBModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624CTRModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624CFBModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624CMACKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624CBCModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624OFBModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624GCMModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624GMACKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624CCMModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624XTSModeKnownAnswerTest(uint32_t size_case) noexcept;
int DSTU7624KWModeKnownAnswerTest(uint32_t size_case) noexcept;

}  // namespace kelm::dstu7624
