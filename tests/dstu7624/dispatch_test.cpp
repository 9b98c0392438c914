// The fast paths in use follow the processor-feature queries of core/cpu.h, and KELM_CPU=portable
// turns every query off (the suite runs this once more with it set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cpu.h"
#include "dstu7624/cipher.h"
#include "dstu7624/gf2n.h"
#include "dstu7624/walk_rounds.h"

namespace {

using namespace kelm::dstu7624;

TEST(Dstu7624Dispatch, ChoiceFollowsTheProcessorQueries) {
  const bool bextr = kelm::cpu::has_single_op_bextr() && KELM_HAVE_BYTE_WALK_ROUNDS;
  const bool avx2 = bextr && kelm::cpu::has_avx2();
  const std::string tables = !bextr ? "tables" : avx2 ? "tables-bextr-avx2" : "tables-bextr";
  EXPECT_EQ(kelm::cpu::has_avx512_vbmi_gfni() ? "avx512" : tables, group_routines_provider());
  EXPECT_STREQ(kelm::cpu::has_clmul() ? "clmul" : "portable", gf_mul_provider());
}

TEST(Dstu7624Dispatch, PortableForcedTurnsEveryQueryOff) {
  const char* value = std::getenv("KELM_CPU");
  const bool set = value != nullptr && std::strcmp(value, "portable") == 0;
  EXPECT_EQ(set, kelm::cpu::portable_forced());
  if (!set) GTEST_SKIP() << "KELM_CPU is not \"portable\"";
  EXPECT_FALSE(kelm::cpu::has_clmul());
  EXPECT_FALSE(kelm::cpu::has_avx512_vbmi_gfni());
  EXPECT_FALSE(kelm::cpu::has_avx2());
  EXPECT_FALSE(kelm::cpu::has_bmi1());
  EXPECT_FALSE(kelm::cpu::has_single_op_bextr());
  EXPECT_EQ(&kTableGroupRoutines, &group_routines_for_this_cpu());
}

TEST(Dstu7624Dispatch, NoAvx512TurnsTheVectorRoundsOff) {
  const char* value = std::getenv("KELM_CPU");
  if (value == nullptr || std::strcmp(value, "noavx512") != 0) GTEST_SKIP() << "KELM_CPU is not \"noavx512\"";
  EXPECT_FALSE(kelm::cpu::has_avx512_vbmi_gfni());
  EXPECT_STRNE("avx512", group_routines_provider());
}

}  // namespace
