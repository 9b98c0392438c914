// Normal-basis field arithmetic against the ring model (products in GF(2)[z]/(z^(2m+1) - 1)) at
// every standard normal-basis degree and at 509; the row, ring and carry-less products against
// each other; the field record staying unwritten and shared by threads; set-up refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "core/cpu.h"
#include "dstu4145/field/nb_field.h"
#include "model.h"

namespace {

using namespace kelm::dstu4145;
using model::Bits;
using Words = std::vector<uint32_t>;

// The standard normal-basis degrees, 509, and the small degrees the initialisation accepts (one
// word, m < 32).
const uint32_t kDegrees[] = {173, 179, 191, 233, 431, 509, 11, 23, 29};

// GoogleTest builds a new fixture for each test and degree, so no record, working memory or
// generator state carries over. Seeding with the degree makes the operands repeat from run to run.
class NbField : public testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    m_ = GetParam();
    field_ = std::make_unique<DSTU4145NBField>();
    // The pattern makes bytes that the initialisation leaves alone recognisable; RecordConstants
    // looks for it in index[0] and expects zeros elsewhere.
    std::memset(field_.get(), 0xA5, sizeof *field_);
    ASSERT_EQ(1u, DSTU4145NBFieldInit(m_, field_.get()));
    work_ = std::make_unique<DSTU4145NBWork>();
    rng_.seed(m_);
  }
  // Bits at m and above are dropped here, so a comparison through B says nothing about them. Tests
  // that care check the upper words separately or compare whole Words.
  Bits B(const uint32_t* w) const { return model::FromWords(w, m_); }
  Bits B(const Words& w) const { return B(w.data()); }
  Words W(const Bits& b) const { return model::ToWords(b); }
  Bits Rand() { return model::Random(rng_, m_); }
  // The order matters to callers: index 0 is zero, 1 is one, 2 and 3 have only the first or last
  // coordinate set, and random elements follow. Inversion starts at 1 to pass over zero.
  std::vector<Bits> Operands(int random_count) {
    std::vector<Bits> v = {Bits(m_, 0), md_.One()};
    Bits single(m_, 0);
    single[0] = 1;
    v.push_back(single);
    single[0] = 0;
    single[m_ - 1] = 1;
    v.push_back(single);
    for (int i = 0; i < random_count; ++i) v.push_back(Rand());
    return v;
  }

  uint32_t m_ = 0;
  // Built from GetParam() because m_ is still 0 while members are initialised; SetUp runs later.
  model::NB md_{GetParam()};
  std::unique_ptr<DSTU4145NBField> field_;
  std::unique_ptr<DSTU4145NBWork> work_;
  std::mt19937_64 rng_;
};

TEST_P(NbField, RecordConstants) {
  const auto& f = *field_;
  const uint32_t p = 2 * m_ + 1;
  EXPECT_EQ(m_, f.m);
  // index[t] is the k below m with 2^k = t or -t modulo p, so t and p - t share an entry. For m =
  // 11, p = 23: 2^8 = 256 = 3 modulo 23, so index[3] and index[20] are both 8. This k counts up
  // from beta, whereas coordinate i in the model has k = m - 1 - i.
  for (uint32_t t = 1; t <= 2 * m_; ++t) {
    const uint32_t i = f.index[t];
    ASSERT_LT(i, m_);
    uint64_t e = 1;
    for (uint32_t k = 0; k < i; ++k) e = 2 * e % p;
    EXPECT_TRUE(e == t || e == p - t) << t;
  }
  EXPECT_EQ(0xA5A5A5A5u, f.index[0]);  // not written
  // The chain lists the set bits of m - 1 from the top, with what remains after each is removed.
  // For m = 173, 172 = 128 + 32 + 8 + 4 gives positions 7, 5, 3, 2 and remainders 44, 12, 4, 0.
  uint32_t rest = m_ - 1, len = 0;
  for (uint32_t n = 32; n-- > 0;)
    if ((rest >> n) & 1) {
      EXPECT_EQ(n, f.chain_position[len]);
      rest -= 1u << n;
      EXPECT_EQ(rest, f.chain_remainder[len]);
      ++len;
    }
  EXPECT_EQ(len, f.chain_length);
  // These arrays held the fill pattern, so the zeros must come from the initialisation. The chain
  // results of an inversion go to the DSTU4145NBWork object instead.
  for (const auto& row : f.working_rows)
    for (uint32_t v : row) ASSERT_EQ(0u, v);
  for (const auto& e : f.chain_intermediate)
    for (uint32_t v : e) ASSERT_EQ(0u, v);
  if (m_ == 173) {
    EXPECT_EQ(0u, f.index[1]);
    EXPECT_EQ(1u, f.index[2]);
    EXPECT_EQ(0u, f.index[346]);
    EXPECT_EQ(1u, f.index[345]);
  }
}

TEST_P(NbField, ProductsMatchModel) {
  const auto ops = Operands(8);
  for (size_t i = 0; i < ops.size(); ++i) {
    const Bits& a = ops[i];
    // With 12 operands this step pairs zero with one, and one with the first random element.
    const Bits& b = ops[(i * 3 + 1) % ops.size()];
    const Bits expect = md_.Mul(a, b);
    const Words wa = W(a), wb = W(b);
    Words r(20, 0x77);
    nb_mul_rows(*field_, work_.get(), wa.data(), wb.data(), r.data());
    EXPECT_EQ(expect, B(r)) << "rows " << i;
    // For m = 173 the element fills 6 words, and words 6 to 19 must be cleared, replacing the 0x77
    // preset. Comparing the later results with r as whole vectors extends this check to them.
    for (unsigned k = (m_ + 31) / 32; k < 20; ++k) EXPECT_EQ(0u, r[k]);
    Words q(20, 0x77);
    nb_mul_ring_portable(*field_, work_.get(), wa.data(), wb.data(), q.data());
    EXPECT_EQ(r, q) << "ring " << i;
    Words s = wa;
    DSTU4145NBMul(*field_, work_.get(), s.data(), wb.data(), s.data());  // out = x
    EXPECT_EQ(r, s) << "chosen " << i;
    s = wb;
    DSTU4145NBMul(*field_, work_.get(), wa.data(), s.data(), s.data());  // out = y
    EXPECT_EQ(r, s) << "chosen " << i;
  }
}

TEST_P(NbField, FastProductsMatchRowsOnManyOperands) {
  const auto ops = Operands(60);
  for (size_t i = 0; i < ops.size(); ++i) {
    // There are 64 operands and 11 is odd, so the second index runs through all of them once, and
    // no operand meets itself.
    const Words a = W(ops[i]), b = W(ops[(i * 11 + 7) % ops.size()]);
    Words r(20), q(20, 1);
    nb_mul_rows(*field_, work_.get(), a.data(), b.data(), r.data());
    nb_mul_ring_portable(*field_, work_.get(), a.data(), b.data(), q.data());
    ASSERT_EQ(r, q) << i;
#if KELM_HAVE_CLMUL
    // Being compiled in is not enough: the processor must also have the instruction, or executing
    // it would fault.
    if (kelm::cpu::has_clmul()) {
      Words c(20, 2);
      nb_mul_ring_clmul(*field_, work_.get(), a.data(), b.data(), c.data());
      ASSERT_EQ(r, c) << i;
    }
#endif
  }
#if KELM_HAVE_CLMUL
  // The skip comes after the loop so that the row and portable ring products are compared on every
  // machine.
  if (!kelm::cpu::has_clmul()) GTEST_SKIP() << "no PCLMULQDQ: carry-less product not compared";
#endif
}

TEST_P(NbField, OneSquareRotate) {
  Words one(20, 0xFF);
  DSTU4145NBSetOne(one.data(), m_);
  EXPECT_EQ(1u, DSTU4145NBIsOne(one.data(), m_));
  EXPECT_EQ(md_.One(), B(one));
  for (unsigned k = (m_ + 31) / 32; k < 20; ++k) EXPECT_EQ(0u, one[k]);
  const Bits a = Rand();
  const Words wa = W(a);
  Words r(20);
  EXPECT_EQ(0u, DSTU4145NBIsOne(wa.data(), m_));
  nb_mul_rows(*field_, work_.get(), one.data(), wa.data(), r.data());
  EXPECT_EQ(wa, r);
  DSTU4145NBSquare(wa.data(), r.data(), m_);
  EXPECT_EQ(md_.Sqr(a), B(r));
  Words sq(20);
  nb_mul_rows(*field_, work_.get(), wa.data(), wa.data(), sq.data());
  EXPECT_EQ(r, sq);
  Words rot(20);
  // Squaring sends beta^(2^k) to beta^(2^(k+1)), so it only rotates the coordinates. Rotation by s
  // therefore raises to the power 2^s, and the square root undoes rotation by 1.
  DSTU4145NBRotate(wa.data(), rot.data(), m_, 1);
  EXPECT_EQ(r, rot);
  DSTU4145NBSqrt(r.data(), r.data(), m_);  // in place
  EXPECT_EQ(wa, r);
  DSTU4145NBRotate(wa.data(), rot.data(), m_, 0);
  EXPECT_EQ(wa, rot);
  // The counts fall on and around a word boundary and at the largest rotation. Small degrees drop
  // those that are too large: m = 11 keeps 2, 5 and 10.
  for (uint32_t s : {2u, 31u, 32u, 33u, m_ / 2, m_ - 1}) {
    if (s >= m_) continue;
    Bits e = a;
    for (uint32_t k = 0; k < s; ++k) e = md_.Sqr(e);
    DSTU4145NBRotate(wa.data(), rot.data(), m_, s);
    EXPECT_EQ(e, B(rot)) << s;
    for (unsigned k = (m_ + 31) / 32; k < 20; ++k) EXPECT_EQ(0u, rot[k]);
  }
}

TEST_P(NbField, Inversion) {
  Words zero(20, 0), out(20, 5);
  // Zero has no inverse; the call must still overwrite the output, with zero.
  DSTU4145NBInvert(*field_, work_.get(), zero.data(), out.data());
  EXPECT_EQ(zero, out);
  const auto ops = Operands(3);
  for (size_t i = 1; i < ops.size(); ++i) {
    Words a = W(ops[i]);
    DSTU4145NBInvert(*field_, work_.get(), a.data(), out.data());
    EXPECT_EQ(md_.One(), md_.Mul(ops[i], B(out))) << i;
    DSTU4145NBInvert(*field_, work_.get(), a.data(), a.data());  // in place
    EXPECT_EQ(out, a);
  }
  // The chain intermediates are x^(2^(2^position) - 1).
  const Bits x = Rand();
  DSTU4145NBInvertChain(*field_, work_.get(), W(x).data());
  for (uint32_t t = 0; t < field_->chain_length; ++t) {
    // For position 2, k = 4 and the loop multiplies x by x^2, x^4 and x^8, giving x^15 = x^(2^4 -
    // 1).
    const uint32_t k = 1u << field_->chain_position[t];
    Bits e = x;  // x^(2^k - 1) = x^(1 + 2 + ... + 2^(k-1))
    Bits pw = x;
    for (uint32_t j = 1; j < k; ++j) {
      pw = md_.Sqr(pw);
      e = md_.Mul(e, pw);
    }
    EXPECT_EQ(e, B(work_->chain_intermediate[t])) << t;
  }
}

TEST_P(NbField, TraceHalfTrace) {
  Words zero(20, 0), one(20);
  DSTU4145NBSetOne(one.data(), m_);
  EXPECT_EQ(0u, DSTU4145NBTrace(zero.data(), m_));
  EXPECT_EQ(m_ % 2, DSTU4145NBTrace(one.data(), m_));
  Bits single(m_, 0);
  single[m_ / 3] = 1;
  // Each element of a normal basis has trace 1, so the trace is the parity of the set coordinates,
  // whichever one is chosen here.
  EXPECT_EQ(1u, DSTU4145NBTrace(W(single).data(), m_));
  for (int i = 0; i < 6; ++i) {
    const Bits a = Rand();
    Words wa = W(a), h(20);
    const unsigned tr = md_.Trace(a);
    EXPECT_EQ(tr, md_.Parity(a));
    EXPECT_EQ(tr, DSTU4145NBTrace(wa.data(), m_));
    DSTU4145NBHalfTrace(wa.data(), h.data(), m_);
    EXPECT_EQ(md_.HalfTrace(a), B(h));
    // For odd m the half-trace satisfies h^2 + h = a + Tr(a), so it returns a only when the trace
    // is 0; otherwise the result is a + 1.
    if (tr == 0) {
      EXPECT_EQ(a, model::Xor(md_.Sqr(B(h)), B(h)));
    }
    DSTU4145NBHalfTrace(wa.data(), wa.data(), m_);  // in place
    EXPECT_EQ(h, wa);
  }
}

TEST_P(NbField, SolveQuad) {
  const Words zero(20, 0);
  Words z(20, 9), one(20);
  DSTU4145NBSetOne(one.data(), m_);
  const Bits v0 = Rand();
  // With u = 0 the equation z^2 + u z = v becomes z^2 = v, which has exactly one root, the square
  // root of v.
  EXPECT_EQ(1, DSTU4145NBSolveQuad(*field_, work_.get(), W(v0).data(), zero.data(), z.data(), m_));
  EXPECT_EQ(v0, md_.Sqr(B(z)));
  // With v = 0 the roots are 0 and u; the count is 2 and the root delivered is 0.
  EXPECT_EQ(2, DSTU4145NBSolveQuad(*field_, work_.get(), zero.data(), W(Rand()).data(), z.data(),
                                   m_));
  EXPECT_EQ(zero, z);
  for (int i = 0; i < 4; ++i) {
    const Bits u = i == 0 ? md_.One() : Rand(), t = Rand();  // u = one: no inversion
    // Deriving v from a chosen root t guarantees that the equation is solvable. The second root is
    // t + u, because (t + u)^2 + u (t + u) = t^2 + u t.
    const Bits v = model::Xor(md_.Sqr(t), md_.Mul(u, t));
    ASSERT_EQ(2, DSTU4145NBSolveQuad(*field_, work_.get(), W(v).data(), W(u).data(), z.data(), m_));
    EXPECT_TRUE(B(z) == t || B(z) == model::Xor(t, u)) << i;
  }
  int unsolvable = 0;
  for (int i = 0; i < 64 && unsolvable < 2; ++i) {
    const Bits u = i % 2 ? md_.One() : Rand(), v = Rand();
    Words inv(20), zz(20, 3);
    // Putting z = u s and dividing by u^2 turns the equation into s^2 + s = v / u^2, which has
    // roots only if the right side has trace 0. Its parity thus predicts the count.
    DSTU4145NBInvert(*field_, work_.get(), W(md_.Sqr(u)).data(), inv.data());
    const Bits y = md_.Mul(v, B(inv));
    // Multiplying back in the model confirms the quotient, so a wrong library inverse cannot
    // distort the expected count.
    ASSERT_EQ(v, md_.Mul(y, md_.Sqr(u)));
    const uint8_t count =
        DSTU4145NBSolveQuad(*field_, work_.get(), W(v).data(), W(u).data(), zz.data(), m_);
    EXPECT_EQ(md_.Parity(y) == 1 ? 0 : 2, count);
    if (count == 0) {
      EXPECT_EQ(zero, zz);
      ++unsolvable;
    }
  }
  // About half of random v have no root, so 64 tries suffice. Without this check the loop could
  // end without having exercised the refusal.
  EXPECT_EQ(2, unsolvable);
}

// The record is never written after its initialisation, so one record serves several threads,
// each with its own working memory.
TEST_P(NbField, SharedRecordAcrossThreads) {
  const auto snapshot = std::make_unique<DSTU4145NBField>(*field_);
  const auto ops = Operands(20);
  std::vector<Words> expect;
  for (size_t i = 0; i + 1 < ops.size(); ++i) expect.push_back(W(md_.Mul(ops[i], ops[i + 1])));
  const DSTU4145NBField& shared = *field_;
  // Each thread has its own failure counter and working memory, since products and inversions
  // write to the latter. The record, operands and expected products are only read.
  auto worker = [&](int* failures) {
    auto work = std::make_unique<DSTU4145NBWork>();
    for (int round = 0; round < 4; ++round)
      for (size_t i = 0; i + 1 < ops.size(); ++i) {
        Words r(20), inv(20), check(20);
        const Words a = W(ops[i]), b = W(ops[i + 1]);
        DSTU4145NBMul(shared, work.get(), a.data(), b.data(), r.data());
        if (r != expect[i]) ++*failures;
        nb_mul_rows(shared, work.get(), a.data(), b.data(), r.data());
        if (r != expect[i]) ++*failures;
        DSTU4145NBInvert(shared, work.get(), b.data(), inv.data());
        DSTU4145NBMul(shared, work.get(), inv.data(), b.data(), check.data());
        if (i > 0 && DSTU4145NBIsOne(check.data(), m_) != 1) ++*failures;
      }
  };
  int f1 = 0, f2 = 0;
  std::thread t1(worker, &f1), t2(worker, &f2);
  // Both joins must precede reading f1, f2 and the record, or the comparisons would race with the
  // workers.
  t1.join();
  t2.join();
  EXPECT_EQ(0, f1);
  EXPECT_EQ(0, f2);
  EXPECT_EQ(0, std::memcmp(snapshot.get(), field_.get(), sizeof *field_));
}

INSTANTIATE_TEST_SUITE_P(Degrees, NbField, testing::ValuesIn(kDegrees),
                         [](const testing::TestParamInfo<uint32_t>& i) {
                           std::ostringstream name;
                           name << "m" << i.param;
                           return name.str();
                         });

// The powers of 2 and their negatives must cover all non-zero residues modulo 2m + 1. For m = 11,
// 2 has order 11 modulo 23, and the negatives supply the other 11 of the 22 residues.
TEST(NbFieldInit, AcceptsTheTypeTwoDegrees) {
  auto f = std::make_unique<DSTU4145NBField>();
  for (uint32_t m : {173u, 179u, 191u, 233u, 239u, 251u, 281u, 293u, 359u, 419u, 431u, 443u,
                     491u, 509u, 11u, 23u, 29u})
    EXPECT_EQ(1u, DSTU4145NBFieldInit(m, f.get())) << m;
}

TEST(NbFieldInit, RefusesUnsupportedDegreesAndWritesNothing) {
  // Even; above 509; m - 1 zero or a power of two (1, 3, 5, 9, 17, 257); 2m + 1 not prime (7,
  // 13, 47, 163, 167); 2m + 1 prime without a type II basis (15, 21, 63, 75: 2 has order 5, 14, 7
  // and 15 modulo 31, 43, 127 and 151).
  auto f = std::make_unique<DSTU4145NBField>();
  auto before = std::make_unique<DSTU4145NBField>();
  for (uint32_t m : {0u, 1u, 2u, 174u, 430u, 510u, 511u, 521u, 0xFFFFFFFFu, 3u, 5u, 9u, 17u, 257u,
                     7u, 13u, 47u, 163u, 167u, 15u, 21u, 63u, 75u}) {
    // A non-zero fill also exposes a refusal that clears the record first, which would go
    // unnoticed in zeroed memory.
    std::memset(f.get(), 0x5A, sizeof *f);
    *before = *f;
    EXPECT_EQ(0u, DSTU4145NBFieldInit(m, f.get())) << m;
    EXPECT_EQ(0, std::memcmp(before.get(), f.get(), sizeof *f)) << m;
  }
}

}  // namespace
