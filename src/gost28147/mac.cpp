// The 32-bit MAC: the first 16 rounds of the cycle over each 8-byte block XORed into the
// register, a short last block padded with zeros. Table-driven, not constant time.
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "gost28147/block.h"
#include "gost28147/modes.h"

namespace kelm::gost28147 {

void mac_compute(GOST28147State& s, const uint8_t* data, size_t len) noexcept {
  uint32_t k[8];
  load_key(k, s.key);
  WipeOnExit wipe_k(k, sizeof k);
  const uint32_t* t = &s.tables.t[0][0];
  // The register is zero for a new state and after every read, so one call covers one message.
  uint32_t n1 = s.mac_reg[0], n2 = s.mac_reg[1];
  mac_blocks(n1, n2, k, t, data, len / 8);
  data += len & ~static_cast<size_t>(7);
  len &= 7;
  if (len > 0) {
    uint8_t last[8] = {};
    WipeOnExit wipe_last(last, sizeof last);
    std::memcpy(last, data, len);
    n1 ^= load_le32(last);
    n2 ^= load_le32(last + 4);
    mac_rounds(n1, n2, k, t);
  }
  s.mac_reg[0] = n1;
  s.mac_reg[1] = n2;
  s.flags |= kFlagMacReady;
}

}  // namespace kelm::gost28147
