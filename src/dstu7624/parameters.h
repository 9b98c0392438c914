// The state image check of DSTU7624SetStateParameters. The parameter type codes are the public
// DSTU7624_PARAM_* macros (include/kelmbase/dstu7624.h), used as they are in every family.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstu7624/state.h"

namespace kelm::dstu7624 {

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
