// DSTU 7564 throughput: the hash at sizes 256 and 512 over large buffers through the exported
// calls, the bare compression routines, HMAC and the MAC. Reports bytes per second and cycles per
// byte at the measured core clock (cpb_core) and at the time-stamp counter's nominal rate
// (cpb_tsc). Debian's Crypto++ and BouncyCastle offer no native Kupyna to run beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/cycles.h"
#include "dstu7564/compress.h"
#include "kelmbase/dstu7564.h"

namespace {

void report(benchmark::State& state, uint64_t bytes_per_iteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes_per_iteration));
  kelm::bench::report_cycles_per_byte(state, static_cast<double>(bytes_per_iteration));
}

void BM_Hash(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  const size_t len = static_cast<size_t>(state.range(1));
  std::vector<uint8_t> data(len);
  for (size_t i = 0; i < len; ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
  DSTU7564State* s = DSTU7564AcquireState();
  uint8_t out[64];
  for (auto _ : state) {
    DSTU7564SetStateParameters(s, &n, DSTU7564_PARAM_HASH_SIZE);
    DSTU7564HashData(data.data(), 8ull * len, s);
    DSTU7564FinalizeHash(s);
    DSTU7564GetStateParameters(s, out, DSTU7564_PARAM_HASH_VALUE);
    benchmark::DoNotOptimize(out);
  }
  DSTU7564ReleaseState(s);
  report(state, len);
}
BENCHMARK(BM_Hash)->ArgNames({"bits", "bytes"})->Args({256, 1 << 16})->Args({512, 1 << 16})
    ->Args({256, 64})->Args({512, 128})->Args({256, 4096})->Args({512, 4096});

void BM_Compress(benchmark::State& state) {
  const bool wide = state.range(0) == 1024;
  uint8_t block[128] = {1, 2, 3};
  uint64_t h[16] = {0x40};
  const auto fn = kelm::dstu7564::kCompress[wide ? 1 : 0];
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) fn(kelm::dstu::DSTUDefaultRoundTables, block, h);
    benchmark::DoNotOptimize(h);
  }
  report(state, 64 * (wide ? 128 : 64));
}
BENCHMARK(BM_Compress)->ArgName("state_bits")->Arg(512)->Arg(1024);

[[maybe_unused]] void BM_Mac(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  const bool hmac = state.range(1) == 1;
  const size_t len = 1 << 14;
  std::vector<uint8_t> data(len, 0x5A);
  uint8_t key[64] = {7};
  DSTU7564HMACState* s = DSTU7564HMACAcquireState();
  DSTU7564HMACSetStateParameters(s, &n, DSTU7564HMAC_PARAM_HASH_SIZE);
  uint8_t out[64];
  for (auto _ : state) {
    DSTU7564HMACSetStateParameters(s, key, hmac ? DSTU7564HMAC_PARAM_HMAC_KEY : DSTU7564HMAC_PARAM_MAC_KEY);
    DSTU7564HMACUpdateData(data.data(), 8ull * len, s);
    DSTU7564HMACFinalizeDataMac(s);
    DSTU7564HMACGetStateParameters(s, out, DSTU7564HMAC_PARAM_MAC);
    benchmark::DoNotOptimize(out);
  }
  DSTU7564HMACReleaseState(s);
  report(state, len);
}
BENCHMARK(BM_Mac)->ArgNames({"bits", "hmac"})->Args({256, 1})->Args({512, 1})->Args({256, 0});

}  // namespace

BENCHMARK_MAIN();
