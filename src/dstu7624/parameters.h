// Parameter type codes of DSTU7624SetStateParameters / DSTU7624GetStateParameters and the state
// image check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstu7624/state.h"

namespace kelm::dstu7624 {

inline constexpr uint32_t kParamSBoxes = 1;
inline constexpr uint32_t kParamBlockSize = 2;
inline constexpr uint32_t kParamKeySize = 3;
inline constexpr uint32_t kParamKey = 4;
inline constexpr uint32_t kParamIv = 5;
inline constexpr uint32_t kParamTagLength = 6;
inline constexpr uint32_t kParamExpectedTag = 7;  // Get: the computed tag
inline constexpr uint32_t kParamRoundKeys = 8;
inline constexpr uint32_t kParamDecryptionKeys = 9;
inline constexpr uint32_t kParamImageSize = 10;
inline constexpr uint32_t kParamImage = 11;
inline constexpr uint32_t kParamCtrOffset = 12;

// The leading fields of a state image, the only ones its check reads.
struct ImageHeader {
  uint32_t flags, nb, nk, enc_key_count, dec_key_count, stream_pos, tag_bits, tag_kind;
};
static_assert(sizeof(ImageHeader) == offsetof(DSTU7624State, key));
static_assert(offsetof(ImageHeader, tag_kind) == offsetof(DSTU7624State, tag_kind));

// 1 when the image's header fields could come from a state of this library: known flag bits only;
// every flag but the tables flag needs the block size, with nb 2, 4 or 8; the routines flag needs
// an existing (nb, nk) pair and round-key counts of that pair; the key flag needs the routines
// flag; round-key counts 0, 11, 15 or 19; keystream position and tag length at most B; tag kind
// 0 or 1. The tables, keys and registers may hold any values.
bool image_is_valid(const ImageHeader& header) noexcept;

}  // namespace kelm::dstu7624
