// The key-agreement self-tests: their selectors, their tables against tests/data, and several at
// once.
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "agreement_fixture.h"
#include "common/gost_sbox.h"
#include "dstu4145/agreement/selftest.h"
#include "gost28147/named_sboxes.h"

namespace test {
namespace {

using kelm::dstu4145::kEcdhSelfTestVectors;
using kelm::dstu4145::kEcdhuaSelfTestCases;
using kelm::dstu4145::kKeyWrapSelfTestVectors;

TEST(AgreementSelfTest, SelectorsPass) {
  EXPECT_EQ(1, ECDHSelfTest(0));
  EXPECT_EQ(1, ECDHSelfTest(1));
  EXPECT_EQ(1, ECDHSelfTest(-7));
  EXPECT_EQ(1, ECDHUASelfTest(0));
  EXPECT_EQ(1, ECDHUASelfTest(1));
}

Element ElementOf(const uint32_t* w) {
  Element e{};
  std::memcpy(e.data(), w, sizeof e);
  return e;
}

void ExpectSameCurve(const AgreementCase& c, const DSTU4145CurveParameters& curve,
                     uint32_t cofactor, const DSTU4145BasePoint& base) {
  DSTU4145CurveParameters mine = curve;
  mine.cofactor = cofactor;
  EXPECT_EQ(0, std::memcmp(&mine, &c.curve, sizeof mine));
  EXPECT_EQ(0, std::memcmp(base.P, c.base.P, sizeof base.P));
  EXPECT_EQ(0, std::memcmp(base.n, c.base.n, sizeof base.n));
}

TEST(AgreementSelfTest, TablesAreTheDataBlocks) {
  for (size_t i = 0; i < kelm::dstu4145::kEcdhSelfTestCount; ++i) {
    const auto& v = kEcdhSelfTestVectors[i];
    const AgreementCase c = CaseNamed("ecdh_selftest_" + std::to_string(i + 1));
    SCOPED_TRACE(c.name);
    ExpectSameCurve(c, *v.curve, v.cofactor, *v.base);
    EXPECT_EQ(c.dA, ElementOf(v.dA));
    EXPECT_EQ(c.dB, ElementOf(v.dB));
    EXPECT_EQ(c.QA, ElementOf(v.QA));
    EXPECT_EQ(c.QB, ElementOf(v.QB));
    EXPECT_EQ(0, std::memcmp(c.key.data(), v.key, 32));
    EXPECT_EQ(Hex(c.ukm), Hex(kelm::dstu4145::kEcdhSelfTestUkm, 8));
    EXPECT_EQ(Hex(c.start_vector), Hex(kelm::dstu4145::kEcdhSelfTestStartVector, 32));
    EXPECT_EQ(Hex(c.sbox), Hex(kelm::gost28147::kSBoxTest3411, 64));
  }
  for (size_t i = 0; i < kelm::dstu4145::kEcdhuaSelfTestCount; ++i) {
    const auto& v = kEcdhuaSelfTestCases[i];
    const AgreementCase c = CaseNamed("ecdhua_selftest_" + std::to_string(i + 1));
    SCOPED_TRACE(c.name);
    ExpectSameCurve(c, *v.curve, v.cofactor, *v.base);
    EXPECT_EQ(c.dA, ElementOf(v.dA));
    EXPECT_EQ(c.dB, ElementOf(v.dB));
    EXPECT_EQ(0, std::memcmp(&c.QA_affine, &v.QA, sizeof v.QA));
    EXPECT_EQ(0, std::memcmp(&c.QB_affine, &v.QB, sizeof v.QB));
    EXPECT_EQ(Hex(c.ukm), Hex(v.ukm + 1, v.ukm[0]));
    EXPECT_EQ(0, std::memcmp(c.key.data(), v.key, 32));
    EXPECT_EQ(1, c.cofactor_flag);
    EXPECT_TRUE(c.start_vector.empty());
    EXPECT_EQ(Hex(c.sbox), Hex(kelm::gost28147::kSBoxCryptoProA, 64));
  }
  for (size_t i = 0; i < kelm::dstu4145::kKeyWrapSelfTestCount; ++i) {
    const auto& v = kKeyWrapSelfTestVectors[i];
    const KatBlock b = FindKat("gost28147_keywrap.txt", "name", "wrap_" + std::to_string(i + 1));
    EXPECT_EQ(Hex(PackedSBox(b.text("sbox"))), Hex(kelm::gost28147::kSBoxCryptoProA, 64));
    EXPECT_EQ(Hex(b.bytes("kek")), Hex(v.kek, 32));
    EXPECT_EQ(Hex(b.bytes("key")), Hex(v.key, 32));
    EXPECT_EQ(Hex(b.bytes("ukm")), Hex(v.ukm, 8));
    EXPECT_EQ(Hex(b.bytes("wrapped")), Hex(v.wrapped, 44));
  }
}

TEST(AgreementSelfTest, RunInSeveralThreadsAtOnce) {
  std::vector<int32_t> results(4, 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&results, i] {
      results[i] = i % 2 == 0 ? ECDHSelfTest(1) : ECDHUASelfTest(1);
    });
  }
  for (auto& t : threads) t.join();
  for (int32_t r : results) EXPECT_EQ(1, r);
}

}  // namespace
}  // namespace test
