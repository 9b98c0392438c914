// The x-only ladder against the signed-digit scalar multiplication and the model's multiples:
// small scalars, scalars around n, leading zero words, random scalars, points of small order.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "common/kat.h"
#include "dstu4145/curve/ladder.h"
#include "pb_curve.h"

namespace {

using namespace kelm::dstu4145;
using test::W;
using test::Words;

Words Add(const Words& a, int64_t d) {
  Words r = a;
  int64_t carry = d;
  for (auto& x : r) {
    const int64_t v = static_cast<int64_t>(x) + carry;
    x = static_cast<uint32_t>(v);
    carry = v >> 32;  // arithmetic: -1 borrows
  }
  return r;
}

class PbLadder : public testing::TestWithParam<test::StandardCurve> {
 protected:
  void SetUp() override {
    c_ = std::make_unique<test::PbCurve>(GetParam());
    ASSERT_TRUE(c_->ok);
    state_ = std::make_unique<DSTU4145State>();
    state_->curve = c_->ctx;
  }
  Words Ladder(const Words& k, const DSTU4145Point& Q) {
    Words out(20, 0xA5A5A5A5u);
    DSTU4145PBLadderMul(state_.get(), Q, k.data(), out.data());
    return out;
  }
  // x of k Q by the signed-digit multiplication, 0 at infinity.
  Words Reference(const Words& k, DSTU4145Point Q) {
    DSTU4145Point r{};
    DSTU4145PBScalarMul(&Q, k.data(), c_->ctx, &r);
    DSTU4145PBToAffine(r, c_->ctx, &r);
    return W(r.X);
  }
  std::unique_ptr<test::PbCurve> c_;
  std::unique_ptr<DSTU4145State> state_;
  std::mt19937_64 rng_{2113};
};

TEST_P(PbLadder, MatchesScalarMul) {
  const auto& sc = GetParam();
  const Words n = sc.n;
  std::vector<Words> ks;
  for (int64_t small : {1, 2, 3, 4, 5, 7, 8, 9, 255, 256}) ks.push_back(Add(Words(20, 0), small));
  for (int64_t d : {-1, -2, -3, 1, 2}) ks.push_back(Add(n, d));  // n - 1 (Z2 ends at 0), n + 1
  for (int i = 0; i < 4; ++i) {
    Words k(20, 0);
    for (uint32_t j = 0; j < c_->ctx.field.w; ++j) k[j] = static_cast<uint32_t>(rng_());
    if (i == 3) k[c_->ctx.field.w - 1] = 0;  // a leading zero word
    ks.push_back(k);
  }
  const DSTU4145Point Q = c_->FromModel(c_->curve.Dbl(c_->P_model));  // another point, 2P
  for (const Words& k : ks) {
    EXPECT_EQ(Reference(k, c_->P), Ladder(k, c_->P)) << k[0];
    EXPECT_EQ(Reference(k, Q), Ladder(k, Q)) << k[0];
  }
  EXPECT_EQ(sc.Px, Ladder(Add(Words(20, 0), 1), c_->P));
  EXPECT_EQ(sc.Px, Ladder(Add(n, -1), c_->P));  // x(-P) = x(P)
  EXPECT_EQ(sc.Px, Ladder(Add(n, 1), c_->P));
}

TEST_P(PbLadder, OrderAndZeroGiveZero) {
  const auto& sc = GetParam();
  EXPECT_EQ(Words(20, 0), Ladder(sc.n, c_->P));
  EXPECT_EQ(Words(20, 0), Ladder(Words(20, 0), c_->P));
  // The point of order two has x = 0: every multiple has x = 0.
  const DSTU4145Point T = c_->Point(Words(20, 0), Words(20, 0));
  for (int64_t k : {1, 2, 3}) EXPECT_EQ(Words(20, 0), Ladder(Add(Words(20, 0), k), T));
}

INSTANTIATE_TEST_SUITE_P(Standard, PbLadder, testing::ValuesIn(test::PolynomialCurves()),
                         test::CurveName());

// The model's multiples (tests/data/dstu4145_multiples.txt) for k below 2^(32w).
class PbLadderMultiple : public testing::TestWithParam<test::KatBlock> {};

TEST_P(PbLadderMultiple, MatchesTheModel) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const test::PbCurve c(test::CurveNamed(v.text("curve")));
  auto state = std::make_unique<DSTU4145State>();
  state->curve = c.ctx;
  Words out(20);
  DSTU4145PBLadderMul(state.get(), c.P, model::WordsFromHex(v.text("k")).data(), out.data());
  EXPECT_EQ(model::WordsFromHex(v.text("x")), out);
  v.text("y");
}

INSTANTIATE_TEST_SUITE_P(Model, PbLadderMultiple,
                         testing::ValuesIn(test::LoadKat("dstu4145_multiples.txt", "curve", "PB_")),
                         test::KatName());

}  // namespace
