// Round-table builders for S-boxes a caller supplies.
#include "dstu_tables/round_tables.h"

#include "core/bytes.h"

namespace kelm::dstu {

void DSTUBuildRoundTables(const DSTUSBoxSet& sboxes, DSTURoundTables* tables) noexcept {
  DSTUFillRoundTables(sboxes, DSTUMDSRow, *tables);
}

void DSTU7624BuildRoundTables(const DSTUSBoxSet& sboxes, DSTUSBoxSet* inverse_sboxes,
                              DSTURoundTables* forward, DSTURoundTables* inverse) noexcept {
  DSTUFillRoundTables(sboxes, DSTUMDSRow, *forward);
  // The inverse tables are written at the substituted value y, so that a value occurring several
  // times takes its largest x and values that do not occur keep their entries.
  for (unsigned t = 0; t < 4; ++t)
    for (unsigned x = 0; x < 256; ++x) {
      const uint8_t y = sboxes.s[t][x];
      inverse_sboxes->s[t][y] = static_cast<uint8_t>(x);
      const uint64_t ie = DSTUMakeRoundTableEntry(static_cast<uint8_t>(x), DSTUInverseMDSRow, t);
      inverse->t[t][y] = ie;
      inverse->t[t + 4][y] = rotl64(ie, 32);
    }
}

}  // namespace kelm::dstu
