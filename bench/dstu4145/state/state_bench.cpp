// The standard-curve tables: building all 16 records against loading them from the cache files
// (read, file digest, record digests), and what setting a curve with its base point costs on a
// state: a standard curve (copies from the tables) against the same curve computed.
// Run with KELM_CPU=portable for the portable field arithmetic.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/lifecycle.h"
#include "dstu4145/state/cache_file.h"
#include "dstu4145/state/standard_tables.h"
#include "dstu4145/state/state.h"
#include "platform/platform.h"

namespace {

using namespace kelm::dstu4145;

void SetStartupDirectory(const std::string& dir) {
  std::memcpy(KelmStartupDirectory, dir.c_str(), dir.size() + 1);
}

std::string TemporaryDirectory() {
  const auto dir = std::filesystem::temp_directory_path() / "kelm_state_bench";
  std::filesystem::create_directories(dir);
  return dir.string() + kelm::platform::directory_separator();
}

void BM_BuildStandardTables(benchmark::State& st) {
  const std::string dir = KelmStartupDirectory;
  SetStartupDirectory("");  // no cache files: every load builds
  for (auto _ : st) {
    DSTU4145DropStandardTables();
    benchmark::DoNotOptimize(DSTU4145LoadStandardCurves());
  }
  SetStartupDirectory(dir);
}
BENCHMARK(BM_BuildStandardTables)->Unit(benchmark::kMillisecond);

void BM_LoadStandardTables(benchmark::State& st) {
  SetStartupDirectory(TemporaryDirectory());
  DSTU4145DropStandardTables();
  DSTU4145LoadStandardCurves();  // writes the files when they are missing or bad
  for (auto _ : st) {
    DSTU4145DropStandardTables();
    DSTU4145LoadStandardCurves();
    if (DSTU4145LastStandardTablesLoad().pb_from_file == 0) st.SkipWithError("not loaded");
  }
}
BENCHMARK(BM_LoadStandardTables)->Unit(benchmark::kMillisecond);

void BM_BuildRecord(benchmark::State& st) {
  const auto basis = static_cast<uint32_t>(st.range(0));
  const auto index = static_cast<uint32_t>(st.range(1));
  auto* record = new DSTU4145CacheRecord;
  for (auto _ : st) benchmark::DoNotOptimize(DSTU4145BuildStandardRecord(record, basis, index));
  st.SetLabel(std::string(basis == kBasisNormal ? "normal m = " : "polynomial m = ") +
              std::to_string(record->m));
  delete record;
}
BENCHMARK(BM_BuildRecord)
    ->Args({kBasisPolynomial, 0})
    ->Args({kBasisPolynomial, 5})
    ->Args({kBasisPolynomial, 10})
    ->Args({kBasisNormal, 0})
    ->Args({kBasisNormal, 4})
    ->Unit(benchmark::kMillisecond);

void BM_DigestRecords(benchmark::State& st) {
  auto* record = new DSTU4145CacheRecord;
  DSTU4145BuildStandardRecord(record, kBasisPolynomial, 0);
  uint8_t digest[32];
  for (auto _ : st) benchmark::DoNotOptimize(DSTU4145CacheDigest(record, sizeof *record, digest));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * sizeof *record);
  delete record;
}
BENCHMARK(BM_DigestRecords)->Unit(benchmark::kMicrosecond);

// Curve and base point set on a state, alternating between two curves so that each setting is
// a change. standard = 1: through the tables; 0: computed.
void BM_SetCurveAndBasePoint(benchmark::State& st) {
  const auto basis = static_cast<uint32_t>(st.range(0));
  const auto index = static_cast<uint32_t>(st.range(1));
  const bool standard = st.range(2) != 0;
  DSTU4145LoadStandardCurves();
  const DSTU4145CurveParameters* curves =
      basis == kBasisNormal ? DSTU4145NBStandardCurves : DSTU4145PBStandardCurves;
  const DSTU4145BasePoint* points =
      basis == kBasisNormal ? DSTU4145NBStandardBasePoints : DSTU4145PBStandardBasePoints;
  const uint32_t other = index == 0 ? 1 : 0;
  DSTU4145CurveBlock c[2];
  DSTU4145BasePointRecord b[2];
  DSTU4145ImportCurve(&c[0], curves[index]);
  DSTU4145ImportCurve(&c[1], curves[other]);
  DSTU4145ImportBasePoint(&b[0], points[index]);
  DSTU4145ImportBasePoint(&b[1], points[other]);
  DSTU4145State* s = DSTU4145NewState(0, 0);
  int k = 0;
  for (auto _ : st) {
    if (DSTU4145SetCurve(s, c[k], standard) != 1 || DSTU4145SetBasePoint(s, b[k], standard) != 1) {
      st.SkipWithError("refused");
    }
    k ^= 1;
  }
  st.SetLabel(std::string(standard ? "standard " : "computed ") +
              (basis == kBasisNormal ? "normal m = " : "polynomial m = ") +
              std::to_string(curves[index].m) + " / " + std::to_string(curves[other].m));
  DSTU4145FreeState(s);
}
BENCHMARK(BM_SetCurveAndBasePoint)
    ->Args({kBasisPolynomial, 0, 1})
    ->Args({kBasisPolynomial, 0, 0})
    ->Args({kBasisPolynomial, 10, 1})
    ->Args({kBasisPolynomial, 10, 0})
    ->Args({kBasisNormal, 4, 1})
    ->Args({kBasisNormal, 4, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Cache files go to a temporary directory, never to the directory the benchmark runs in.
int main(int argc, char** argv) {
  SetStartupDirectory(TemporaryDirectory());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DSTU4145DropStandardTables();
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "kelm_state_bench", ec);
  return 0;
}
