// Round-table builders for S-boxes a caller supplies.
#include "dstu7624/round_tables.h"

#include "core/bytes.h"

namespace kelm::dstu {

void DSTUBuildRoundTables(const DSTUSBoxSet& sboxes, DSTURoundTables* tables) noexcept {
  for (unsigned t = 0; t < 4; ++t)
    for (unsigned x = 0; x < 256; ++x) {
      const uint64_t e = DSTUMakeRoundTableEntry(sboxes.s[t][x], DSTUMDSRow, t);
      tables->t[t][x] = e;
      // Rows t and t + 4 share an S-box, and their matrix columns differ by a four-byte rotation,
      // so the entry need not be computed twice.
      tables->t[t + 4][x] = rotl64(e, 32);
    }
}

void DSTU7624BuildRoundTables(const DSTUSBoxSet& sboxes, DSTUSBoxSet* inverse_sboxes,
                              DSTURoundTables* forward, DSTURoundTables* inverse) noexcept {
  for (unsigned t = 0; t < 4; ++t)
    for (unsigned x = 0; x < 256; ++x) {
      const uint8_t y = sboxes.s[t][x];
      // Inverse entries are written at index y, not x. Since x ascends, a repeated y is
      // overwritten by the later x.
      inverse_sboxes->s[t][y] = static_cast<uint8_t>(x);
      const uint64_t e = DSTUMakeRoundTableEntry(y, DSTUMDSRow, t);
      forward->t[t][x] = e;
      forward->t[t + 4][x] = rotl64(e, 32);
      // Undoes the substitution first: index y selects the inverse matrix column scaled by x.
      const uint64_t ie = DSTUMakeRoundTableEntry(static_cast<uint8_t>(x), DSTUInverseMDSRow, t);
      inverse->t[t][y] = ie;
      inverse->t[t + 4][y] = rotl64(ie, 32);
    }
}

}  // namespace kelm::dstu
