// GF(2^n) arithmetic: the bit-serial product against its defining properties, and the carry-less
// product against the bit-serial one on fixed and pseudo-random operands at n = 128, 256, 512.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/hex.h"
#include "core/cpu.h"
#include "dstu7624/gf2n.h"

namespace {

using namespace kelm::dstu7624;

struct Element {
  uint64_t w[8] = {};
};

std::vector<Element> Operands(uint32_t nb) {
  std::vector<Element> v;
  Element e;
  v.push_back(e);  // 0
  e.w[0] = 1;
  v.push_back(e);  // 1
  e = {};
  e.w[0] = 2;
  v.push_back(e);  // x
  e = {};
  e.w[nb - 1] = 1ull << 63;
  v.push_back(e);  // x^(n-1)
  for (uint32_t i = 0; i < nb; ++i) e.w[i] = ~0ull;
  v.push_back(e);  // all ones
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    const test::Bytes r = test::RandomBytes(8 * nb, seed * 7919 + nb);
    Element x;
    std::memcpy(x.w, r.data(), 8 * nb);
    v.push_back(x);
  }
  return v;
}

class Gf2n : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Gf2n, MulXIsMultiplicationByX) {
  const uint32_t nb = GetParam();
  Element x;
  x.w[0] = 2;
  for (const Element& a : Operands(nb)) {
    Element p = a, q;
    DSTU7624GFMulX(p.w, nb);
    DSTU7624GFMul(a.w, x.w, nb, q.w);
    EXPECT_EQ(0, std::memcmp(p.w, q.w, 8 * nb));
  }
}

TEST_P(Gf2n, TopBitFoldsTheReductionConstant) {
  const uint32_t nb = GetParam();
  Element a;
  a.w[nb - 1] = 1ull << 63;
  DSTU7624GFMulX(a.w, nb);
  EXPECT_EQ(gf_reduction_constant(nb), a.w[0]);
  for (uint32_t i = 1; i < nb; ++i) EXPECT_EQ(0u, a.w[i]);
}

TEST_P(Gf2n, ProductIsCommutativeAndDistributive) {
  const uint32_t nb = GetParam();
  const auto ops = Operands(nb);
  for (size_t i = 0; i + 2 < ops.size(); i += 3) {
    Element ab, ba, ac, sum, lhs, bc;
    DSTU7624GFMul(ops[i].w, ops[i + 1].w, nb, ab.w);
    DSTU7624GFMul(ops[i + 1].w, ops[i].w, nb, ba.w);
    EXPECT_EQ(0, std::memcmp(ab.w, ba.w, 8 * nb));
    for (uint32_t k = 0; k < nb; ++k) bc.w[k] = ops[i + 1].w[k] ^ ops[i + 2].w[k];
    DSTU7624GFMul(ops[i].w, bc.w, nb, lhs.w);
    DSTU7624GFMul(ops[i].w, ops[i + 2].w, nb, ac.w);
    for (uint32_t k = 0; k < nb; ++k) sum.w[k] = ab.w[k] ^ ac.w[k];
    EXPECT_EQ(0, std::memcmp(lhs.w, sum.w, 8 * nb));
  }
}

TEST_P(Gf2n, ResultMayAliasAnOperand) {
  const uint32_t nb = GetParam();
  const auto ops = Operands(nb);
  Element a = ops[7], b = ops[8], r;
  DSTU7624GFMul(a.w, b.w, nb, r.w);
  DSTU7624GFMul(a.w, b.w, nb, a.w);
  EXPECT_EQ(0, std::memcmp(a.w, r.w, 8 * nb));
}

TEST_P(Gf2n, CarryLessEqualsBitSerial) {
#if KELM_HAVE_CLMUL
  if (!kelm::cpu::has_clmul()) GTEST_SKIP() << "no PCLMULQDQ";
  const uint32_t nb = GetParam();
  const auto ops = Operands(nb);
  for (const Element& a : ops) {
    for (size_t j = 0; j < ops.size(); j += 13) {
      Element p, q;
      DSTU7624GFMul(a.w, ops[j].w, nb, p.w);
      gf_mul_clmul(a.w, ops[j].w, nb, q.w);
      ASSERT_EQ(0, std::memcmp(p.w, q.w, 8 * nb));
    }
  }
  EXPECT_STREQ("clmul", gf_mul_provider());
#else
  GTEST_SKIP() << "carry-less product not built";
#endif
}

TEST_P(Gf2n, CarryLessAbsorptionEqualsBitSerial) {
#if KELM_HAVE_CLMUL
  if (!kelm::cpu::has_clmul()) GTEST_SKIP() << "no PCLMULQDQ";
  const uint32_t nb = GetParam();
  const auto ops = Operands(nb);
  // Every block count 0 .. 13 (the four-block groups and their remainders), several H.
  for (size_t k = 0; k < 6; ++k) {
    const Element& h = ops[k == 5 ? 17 : k];
    for (uint64_t blocks = 0; blocks <= 13; ++blocks) {
      const test::Bytes data = test::RandomBytes(8 * nb * blocks + 1, 1000 + 31 * blocks + k);
      Element p = ops[20 + blocks], q = p;
      gf_absorb_portable(p.w, h.w, data.data(), blocks, nb);
      gf_absorb_clmul(q.w, h.w, data.data(), blocks, nb);
      ASSERT_EQ(0, std::memcmp(p.w, q.w, 8 * nb)) << "blocks " << blocks << " h " << k;
    }
  }
#else
  GTEST_SKIP() << "carry-less product not built";
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, Gf2n, ::testing::Values(2u, 4u, 8u));

}  // namespace
