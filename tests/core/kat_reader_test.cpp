// The known-answer reader of tests/common: a key given twice in a block stops the load, numbers
// that are signed or do not fit their type fail the test, and a block prints and names itself by
// file and line.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <sstream>

#include "common/kat.h"

namespace {

test::KatBlock Block(std::initializer_list<std::pair<const char*, const char*>> fields) {
  test::KatBlock b("example.txt", 7);
  for (const auto& [key, value] : fields) EXPECT_TRUE(b.add(key, value)) << key;
  return b;
}

TEST(KatReader, RefusesAKeyGivenTwice) {
  test::KatBlock b = Block({{"value", "1"}});
  EXPECT_FALSE(b.add("value", "2"));
  EXPECT_EQ(1u, b.u32("value"));  // the first value stays
}

TEST(KatReaderDeathTest, LoadStopsAtADuplicateKey) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(test::LoadKat("kat_reader_duplicate_key.txt"), "kat_reader_duplicate_key.txt:9: 'value' given twice");
}

TEST(KatReader, NumbersMustFitTheirType) {
  const test::KatBlock b = Block({{"u32_max", "4294967295"},
                                  {"u32_over", "4294967296"},
                                  {"hex", "0xFFFFFFFFFFFFFFFF"},
                                  {"u64_over", "18446744073709551616"},
                                  {"negative", "-1"},
                                  {"plus", "+5"},
                                  {"trailing", "12x"}});
  EXPECT_EQ(UINT32_MAX, b.u32("u32_max"));
  EXPECT_EQ(UINT64_MAX, b.u64("hex"));
  EXPECT_NONFATAL_FAILURE(b.u32("u32_over"), "example.txt:7: 'u32_over' = 4294967296 does not fit 32 bits");
  EXPECT_NONFATAL_FAILURE(b.u32("hex"), "does not fit 32 bits");
  EXPECT_NONFATAL_FAILURE(b.u64("u64_over"), "does not fit 64 bits");
  EXPECT_NONFATAL_FAILURE(b.u64("negative"), "is not an unsigned number");
  EXPECT_NONFATAL_FAILURE(b.u64("plus"), "is not an unsigned number");
  EXPECT_NONFATAL_FAILURE(b.u64("trailing"), "is not an unsigned number");
}

TEST(KatReader, BlocksAreNamedByFileAndLine) {
  const test::KatBlock named = Block({{"name", "ecb-1"}}), unnamed = Block({});
  std::ostringstream printed;
  test::PrintTo(named, &printed);
  EXPECT_EQ("example.txt:7", printed.str());
  EXPECT_EQ("ecb_1_example_txt_L7", test::KatName()(testing::TestParamInfo<test::KatBlock>(named, 0)));
  EXPECT_EQ("example_txt_L7", test::KatName()(testing::TestParamInfo<test::KatBlock>(unnamed, 3)));
}

}  // namespace
