// Several threads set the standard curves at once, the first of them loading the tables; each
// state then holds its curve's data and computes with working memory of its own (the solver and
// the comb multiplication of a presignature x(1 P) = x(P)), normal-basis fields shared.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "dstu4145/state/standard_tables.h"
#include "state_helpers.h"

namespace {

TEST(Threads, SettingStandardCurvesAtOnce) {
  kelm::dstu4145::DSTU4145DropStandardTables();
  const auto& curves = test::StandardCurves();
  constexpr int kThreads = 8;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (size_t k = 0; k < curves.size(); ++k) {
        const auto& c = curves[(k + t) % curves.size()];
        test::State s = test::Acquire(0, 1);
        const DSTU4145DomainParameters d = test::DomainOf(c);
        DSTU4145AffineBasePoint got;
        uint32_t h[19] = {}, x[19] = {}, z[19], one[19] = {1};
        int generator_stand_in = 0;  // only its presence is tested
        DSTU4145Presignature slot;
        x[0] = 5 + t;
        if (DSTU4145SetStateParameters(s.get(), &d, DSTU4145_PARAM_DOMAIN) != 1 ||
            s->standard_index < 0 ||
            DSTU4145GetStateParameters(s.get(), &got, DSTU4145_PARAM_AFFINE_BASE_POINT) != 1 ||
            std::memcmp(got.point.x, c.Px.data(), 76) != 0 ||
            std::memcmp(got.point.y, c.Py.data(), 76) != 0 ||
            DSTU4145HalfTrace(s.get(), x, h) != 1 ||
            DSTU4145SolveQuadEqual(s.get(), x, h, z) == 255 ||
            DSTU4145SetStateParameters(s.get(), &generator_stand_in, DSTU4145_PARAM_GENERATOR) !=
                1 ||
            DSTU4145SetStateParameters(s.get(), one, DSTU4145_PARAM_PRESIGNATURE_KEY) != 1 ||
            DSTU4145GetStateParameters(s.get(), &slot, DSTU4145_PARAM_SLOT0) != 1 ||
            std::memcmp(slot.x, c.Px.data(), 76) != 0) {
          ++failures[t];
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, failures[t]) << "thread " << t;
}

}  // namespace
