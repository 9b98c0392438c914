// The permuted normal-basis form against the normal-basis operations: mapping both ways, the
// carry-less and portable products and squares against the row product and the rotation, powers
// 2^k, inversion, one, at every accepted degree class (standard degrees, 509, one-word degrees).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/cpu.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/nb_perm.h"

namespace {

using namespace kelm::dstu4145;
using Words = std::vector<uint32_t>;
using Perm = std::vector<uint64_t>;

// No degree here is a multiple of 32, which Rand relies on when it masks the top word; 11, 23 and
// 29 fit in a single 32-bit word.
const uint32_t kDegrees[] = {173, 179, 191, 233, 431, 509, 443, 11, 23, 29};

class NbPerm : public testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    m_ = GetParam();
    field_ = std::make_unique<DSTU4145NBField>();
    ASSERT_EQ(1u, DSTU4145NBFieldInit(m_, field_.get()));
    work_ = std::make_unique<DSTU4145NBWork>();
    nb_perm_init(*field_, &fast_);
    // Both forms come from one field. The tests map operands with fast_ and hand them to portable_
    // as well, so the two must share one bit layout.
    nb_perm_init(*field_, &portable_, true);
    rng_.seed(m_);
  }
  Words Rand() {
    Words r(20, 0);
    for (uint32_t i = 0; i < (m_ + 31) / 32; ++i) r[i] = static_cast<uint32_t>(rng_());
    // Clears the bits from m_ up in the last used word: for m_ = 173 that is word 5, masked with
    // 2^13 - 1. With m_ % 32 = 0 the mask would be 0 and wipe the whole word.
    r[(m_ - 1) / 32] &= (1u << (m_ % 32)) - 1;
    return r;
  }
  std::vector<Words> Operands() {
    Words one(20);
    DSTU4145NBSetOne(one.data(), m_);
    std::vector<Words> v = {Words(20, 0), one};
    for (uint32_t b : {0u, m_ - 1, m_ / 2}) {
      Words single(20, 0);
      single[b / 32] = 1u << (b % 32);
      v.push_back(single);
    }
    for (int i = 0; i < 12; ++i) v.push_back(Rand());
    return v;
  }
  Perm In(const Words& x) const {
    // The filler shows up in the comparisons if the mapping leaves a word unwritten; Out does the
    // same with a value of its own.
    Perm a(kNBPermWords, 0xDEAD);
    nb_perm_from_nb(fast_, x.data(), a.data());
    return a;
  }
  Words Out(const Perm& a) const {
    Words x(20, 0xBEEF);
    nb_perm_to_nb(fast_, a.data(), x.data());
    return x;
  }
  Words RowMul(const Words& x, const Words& y) const {
    Words r(20);
    nb_mul_rows(*field_, work_.get(), x.data(), y.data(), r.data());
    return r;
  }

  uint32_t m_ = 0;
  std::unique_ptr<DSTU4145NBField> field_;
  std::unique_ptr<DSTU4145NBWork> work_;
  NBPermField fast_{}, portable_{};
  std::mt19937_64 rng_;
};

TEST_P(NbPerm, MapsBothWaysAndKeepsUnusedBitsZero) {
  for (const Words& x : Operands()) {
    const Perm a = In(x);
    EXPECT_EQ(0u, a[0] & 1);
    // The m_ coordinates sit in bits 1 to m_, so for m_ = 173 bit 0 and the bits from 174 to the
    // end have to be zero.
    for (uint32_t j = m_ + 1; j < 64 * kNBPermWords; ++j) EXPECT_EQ(0u, (a[j / 64] >> (j % 64)) & 1);
    EXPECT_EQ(x, Out(a));
  }
  // One is every coordinate in both forms; coordinate i of the normal basis is one bit.
  Words one(20);
  DSTU4145NBSetOne(one.data(), m_);
  Perm p1(kNBPermWords);
  nb_perm_one(fast_, p1.data());
  EXPECT_EQ(In(one), p1);
  Words single(20, 0);
  single[0] = 1;
  const Perm a = In(single);
  uint32_t bits = 0;
  for (uint64_t word : a) bits += static_cast<uint32_t>(__builtin_popcountll(word));
  EXPECT_EQ(1u, bits);
}

TEST_P(NbPerm, ProductsAndSquaresMatchTheRowMethod) {
  const std::vector<Words> ops = Operands();
  for (const NBPermField* f : {&fast_, &portable_}) {
    for (size_t i = 0; i < ops.size(); ++i) {
      // Starting at j = i puts the square of ops[i] among the products; the step of 3 thins out
      // the pairs of the 17 operands.
      for (size_t j = i; j < ops.size(); j += 3) {
        Perm r(kNBPermWords, 0x55);
        nb_perm_mul(*f, In(ops[i]).data(), In(ops[j]).data(), r.data());
        EXPECT_EQ(RowMul(ops[i], ops[j]), Out(r)) << i << " " << j;
      }
      Perm s(kNBPermWords), a = In(ops[i]);
      nb_perm_sqr(*f, a.data(), s.data());
      Words sq(20);
      DSTU4145NBSquare(ops[i].data(), sq.data(), m_);
      EXPECT_EQ(sq, Out(s));
      // Runs last because it overwrites a; s keeps the result of the call with a separate output
      // to compare with.
      nb_perm_sqr(*f, a.data(), a.data());  // in place
      EXPECT_EQ(s, a);
    }
  }
#if KELM_HAVE_CLMUL
  if (kelm::cpu::has_clmul()) {
    for (int i = 0; i < 32; ++i) {
      const Perm a = In(Rand()), b = In(Rand());
      Perm r1(kNBPermWords), r2(kNBPermWords);
      nb_perm_mul_clmul(fast_, a.data(), b.data(), r1.data());
      nb_perm_mul_portable(fast_, a.data(), b.data(), r2.data());
      // Whole words are compared, so the two paths must agree on the unused bits too.
      EXPECT_EQ(r1, r2);
      nb_perm_sqr_clmul(fast_, a.data(), r1.data());
      nb_perm_sqr_portable(fast_, a.data(), r2.data());
      EXPECT_EQ(r1, r2);
    }
  }
#endif
}

TEST_P(NbPerm, PowersAndInversion) {
  for (const Words& x : Operands()) {
    const Perm a = In(x);
    // Each k stays below m_; the remainder matters for m_ = 11, where 17 becomes 6. k = 0 must
    // give the operand back.
    for (uint32_t k : {0u, 1u, 2u, 17u % m_, m_ / 2, m_ - 1}) {
      Perm r(kNBPermWords);
      nb_perm_pow2k(fast_, a.data(), k, r.data());
      Words rot(20);
      DSTU4145NBRotate(x.data(), rot.data(), m_, k);
      EXPECT_EQ(rot, Out(r)) << k;
    }
    for (const NBPermField* f : {&fast_, &portable_}) {
      Perm inv(kNBPermWords), b = a;
      nb_perm_inv(*f, a.data(), inv.data());
      Words expect(20);
      // Operands() starts with zero, so this also ties the inverse of zero to what
      // DSTU4145NBInvert yields for it.
      DSTU4145NBInvert(*field_, work_.get(), x.data(), expect.data());
      EXPECT_EQ(expect, Out(inv));
      nb_perm_inv(*f, b.data(), b.data());
      EXPECT_EQ(inv, b);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Degrees, NbPerm, testing::ValuesIn(kDegrees));

}  // namespace
