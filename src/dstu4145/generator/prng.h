// The DSTU4145PseudoRNGState record. DSTU 4145 states refer to a generator without owning it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gost28147/state.h"
#include "platform/platform.h"

struct DSTU4145PseudoRNGState {
  uint8_t s[8];                          // the running state value, initially the seed
  uint8_t i[8];                          // the encrypted date value E(D)
  GOST28147State* cipher;                // owned: key and expanded S-box, no synchro
  kelm::platform::CriticalSection lock;  // serialises Reinitialize and every generation call
};
static_assert(offsetof(DSTU4145PseudoRNGState, s) == 0);
static_assert(offsetof(DSTU4145PseudoRNGState, i) == 8);
static_assert(offsetof(DSTU4145PseudoRNGState, cipher) == 16);
static_assert(std::is_standard_layout_v<DSTU4145PseudoRNGState> &&
              std::is_trivially_copyable_v<DSTU4145PseudoRNGState>);

namespace kelm::dstu4145 {

// Bytes needed for num_bits bits, without 32-bit overflow.
inline uint64_t prng_bytes_for_bits(uint32_t num_bits) { return (uint64_t{num_bits} + 7) / 8; }

}  // namespace kelm::dstu4145
