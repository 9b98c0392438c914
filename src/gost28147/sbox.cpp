// Packed S-box expansion.
#include "gost28147/sbox.h"

#include "core/bytes.h"
#include "kelmbase/gost28147.h"

namespace kelm::gost28147 {

void uncompress_sbox(const uint8_t* packed, uint32_t* tables) noexcept {
  for (unsigned k = 0; k < 4; ++k) {
    const uint8_t* row = packed + 16 * k;
    // Placing byte k at bit 8k and then rotating by 11 is one rotation: k = 3 gives 35 mod 32 = 3.
    const unsigned rot = (11 + 8 * k) % 32;
    for (unsigned v = 0; v < 256; ++v) {
      // For v = 0x3A the high nibble comes from row[3] and the low one from row[10].
      const uint32_t byte = (row[v >> 4] & 0xF0u) | (row[v & 0x0F] & 0x0Fu);
      tables[256 * k + v] = rotl32(byte, rot);
    }
  }
}

}  // namespace kelm::gost28147

// Declared in include/kelmbase/gost28147.h.
extern "C" void GOST28147UncompressSBox(const uint8_t* packed, uint32_t* tables) noexcept {
  kelm::gost28147::uncompress_sbox(packed, tables);
}
