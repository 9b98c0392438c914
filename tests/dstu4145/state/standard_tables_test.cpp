// The standard-curve data and records: the library's curve tables equal the known-answer file,
// every record built now has the digest the library holds for it (the test prints the table of
// digests when one differs, which is how the table was made), and the record layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/hex.h"
#include "dstu4145/state/cache_file.h"
#include "dstu4145/state/standard_tables.h"
#include "state_helpers.h"

namespace {

using namespace kelm::dstu4145;

TEST(StandardCurveData, EqualsTheKnownAnswerFile) {
  uint32_t pb = 0, nb = 0;
  for (const auto& c : test::StandardCurves()) {
    SCOPED_TRACE(c.name);
    const DSTU4145CurveParameters& curve =
        c.normal ? DSTU4145NBStandardCurves[nb] : DSTU4145PBStandardCurves[pb];
    const DSTU4145BasePoint& base =
        c.normal ? DSTU4145NBStandardBasePoints[nb++] : DSTU4145PBStandardBasePoints[pb++];
    const DSTU4145CurveParameters want_curve = test::CurveOf(c);
    const DSTU4145BasePoint want_base = test::BasePointOf(c);
    EXPECT_EQ(0, std::memcmp(&want_curve, &curve, sizeof curve));
    EXPECT_EQ(0, std::memcmp(&want_base, &base, sizeof base));
  }
  EXPECT_EQ(kPBStandardCount, pb);
  EXPECT_EQ(kNBStandardCount, nb);
}

TEST(StandardRecords, BuiltRecordsMatchTheirDigests) {
  std::string table;
  bool all = true;
  auto* record = new DSTU4145CacheRecord;
  for (uint32_t i = 0; i < kPBStandardCount + kNBStandardCount; ++i) {
    const uint32_t basis = i < kPBStandardCount ? kBasisPolynomial : kBasisNormal;
    const uint32_t index = i < kPBStandardCount ? i : i - kPBStandardCount;
    ASSERT_EQ(1u, DSTU4145BuildStandardRecord(record, basis, index));
    uint8_t digest[32];
    ASSERT_TRUE(DSTU4145CacheDigest(record, sizeof *record, digest));
    const bool match = std::memcmp(digest, kStandardRecordDigests[i], 32) == 0;
    EXPECT_TRUE(match) << "record " << i;
    all = all && match;
    EXPECT_EQ(1u, DSTU4145CheckStandardRecords(record, 1, i));
    table += "    {";
    for (int b = 0; b < 32; ++b) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X%s", digest[b], b == 31 ? "" : ", ");
      table += hex;
    }
    table += "},\n";
    // The record's own fields.
    const auto& c = test::StandardCurves()[i];
    EXPECT_EQ(c.m, record->m);
    EXPECT_EQ(c.n_bits, record->n_bits);
    EXPECT_EQ(0, std::memcmp(c.Px.data(), record->base.X, 80));
    EXPECT_EQ(0, std::memcmp(c.Py.data(), record->base.Y, 80));
    EXPECT_EQ((c.n_bits + 7) / 8, record->comb_width);
    EXPECT_EQ(c.normal ? c.m : 0u, record->nb_field.m);
  }
  delete record;
  if (!all) std::printf("Expected record digests:\n%s", table.c_str());
}

}  // namespace
