// DSTU4145SelfTest over its selector bits, DSTU4145TestOnStandartParameters, corrupted known
// answers, and several runs at once.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dstu4145/selftest/selftest.h"
#include "kelmbase/dstu4145.h"

namespace {

using namespace kelm::dstu4145;

TEST(Dstu4145SelfTest, NamedSelectorsPass) {
  for (uint32_t selector : {0x0u, 0x180u, 0x181u, 0x11Cu, 0x120u, 0x1BEu, 0x1BFu}) {
    EXPECT_EQ(1, DSTU4145SelfTest(selector)) << std::hex << selector;
  }
}

// Every combination of the path bits 0 to 5, signing and verifying; bit 6 and the bits from 9 up
// change nothing.
TEST(Dstu4145SelfTest, EveryPathSignsAndVerifies) {
  for (uint32_t path = 0; path < 64; ++path) {
    EXPECT_EQ(1, DSTU4145SelfTest(0x100 | path)) << std::hex << path;
  }
  EXPECT_EQ(1, DSTU4145SelfTest(0xFFFFFE40u | 0x80 | 0x1D));
}

TEST(Dstu4145SelfTest, StandardParametersPass) { EXPECT_EQ(1, DSTU4145TestOnStandartParameters()); }

// A corrupted expected signature, or a signature that no longer matches its hash, fails.
TEST(Dstu4145SelfTest, CorruptedKnownAnswersFail) {
  for (const SignKnownAnswer& original : kSignKnownAnswers) {
    EXPECT_TRUE(DSTU4145SignCasePasses(original));
    for (uint32_t byte : {0u, original.L / 8 - 1}) {
      SignKnownAnswer c = original;
      c.D[byte] ^= 0x01;
      EXPECT_FALSE(DSTU4145SignCasePasses(c)) << byte;
    }
  }
  for (const VerifyKnownAnswer& original : kVerifyKnownAnswers) {
    EXPECT_TRUE(DSTU4145VerifyCaseGives(original, kVerifyHashPass, 1));
    EXPECT_TRUE(DSTU4145VerifyCaseGives(original, kVerifyHashFail, 0));
    VerifyKnownAnswer c = original;
    c.D.D[1] ^= 0x80;
    EXPECT_FALSE(DSTU4145VerifyCaseGives(c, kVerifyHashPass, 1));
  }
}

TEST(Dstu4145SelfTest, RunInSeveralThreadsAtOnce) {
  std::vector<int32_t> results(4, 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&results, i] {
      results[i] = i == 3 ? DSTU4145TestOnStandartParameters() : DSTU4145SelfTest(0x1BE | (i & 1));
    });
  }
  for (auto& t : threads) t.join();
  for (int32_t r : results) EXPECT_EQ(1, r);
}

}  // namespace
