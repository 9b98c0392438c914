// DSTU 7564 throughput: the hash at sizes 256 and 512 over large buffers through the exported
// calls, the bare compression routines, HMAC and the MAC. Reports bytes per second and cycles per
// byte counted with the time-stamp counter (x86), which ticks at the nominal frequency. Debian's
// Crypto++ and BouncyCastle offer no native Kupyna to run beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
// Measures hashing, bare compression and keyed MACs by reading a tick counter just before and
// after the timed calls of each iteration. The cycle and byte sums go to report, which derives
// cycles per byte beside Google Benchmark's own wall-clock rate. Where this macro is not defined
// ticks returns 0, so both counter columns show 0 while bytes per second stays valid.
#define KELM_BENCH_TSC 1
#endif

#include "dstu7564/compress.h"
#include "kelmbase/dstu7564.h"

namespace {

uint64_t ticks() {
#if defined(KELM_BENCH_TSC)
  return __rdtsc();
#else
  return 0;
#endif
}

// Time-stamp counter ticks per second, measured once against the steady clock.
double tsc_hz() {
  // The static initialiser runs once per process. Its 200 ms wait falls in the first report call,
  // after that benchmark's loop has ended, so it does not enter a measurement.
  static const double hz = [] {
    const auto t0 = std::chrono::steady_clock::now();
    const uint64_t c0 = ticks();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(200)) {
    }
    const uint64_t c1 = ticks();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Divides by the time really elapsed, not the nominal 200 ms: 600,000,000 ticks over 0.2 s
    // give 3e9, shown as tsc_GHz = 3.
    return static_cast<double>(c1 - c0) / s;
  }();
  return hz;
}

void report(benchmark::State& state, uint64_t cycles, uint64_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  // 655,360 cycles over 65,536 bytes give 10; a run that processed no bytes reports 0 instead of
  // dividing by zero.
  state.counters["cpb_tsc"] = bytes ? static_cast<double>(cycles) / static_cast<double>(bytes) : 0;
  state.counters["tsc_GHz"] = tsc_hz() / 1e9;
}

void BM_Hash(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  const size_t len = static_cast<size_t>(state.range(1));
  std::vector<uint8_t> data(len);
  for (size_t i = 0; i < len; ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
  DSTU7564State* s = DSTU7564AcquireState();
  uint8_t out[64];
  uint64_t cycles = 0, bytes = 0;
  for (auto _ : state) {
    const uint64_t c0 = ticks();
    // Setting the size, finalising and reading the hash are inside the timed span, so the 64 and
    // 128 byte rows carry that fixed cost over few bytes. The data length is passed in bits.
    DSTU7564SetStateParameters(s, &n, DSTU7564_PARAM_HASH_SIZE);
    DSTU7564HashData(data.data(), 8ull * len, s);
    DSTU7564FinalizeHash(s);
    DSTU7564GetStateParameters(s, out, DSTU7564_PARAM_HASH_VALUE);
    cycles += ticks() - c0;
    bytes += len;
    benchmark::DoNotOptimize(out);
  }
  DSTU7564ReleaseState(s);
  report(state, cycles, bytes);
}
BENCHMARK(BM_Hash)->ArgNames({"bits", "bytes"})->Args({256, 1 << 16})->Args({512, 1 << 16})
    ->Args({256, 64})->Args({512, 128})->Args({256, 4096})->Args({512, 4096});

void BM_Compress(benchmark::State& state) {
  const bool wide = state.range(0) == 1024;
  uint8_t block[128] = {1, 2, 3};
  uint64_t h[16] = {0x40};
  const auto fn = kelm::dstu7564::kCompress[wide ? 1 : 0];
  uint64_t cycles = 0, bytes = 0;
  for (auto _ : state) {
    const uint64_t c0 = ticks();
    // 64 calls share one pair of counter reads, which spreads the cost of reading. h carries over
    // from call to call, so the calls form a chain.
    for (int i = 0; i < 64; ++i) fn(kelm::dstu::DSTUDefaultRoundTables, block, h);
    cycles += ticks() - c0;
    bytes += 64 * (wide ? 128 : 64);
    benchmark::DoNotOptimize(h);
  }
  report(state, cycles, bytes);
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
  uint64_t cycles = 0, bytes = 0;
  for (auto _ : state) {
    const uint64_t c0 = ticks();
    // The key is set again on every pass and its setup counts in the result. Only this parameter
    // separates HMAC from the plain MAC; the update, finalise and read calls are the same.
    DSTU7564HMACSetStateParameters(s, key, hmac ? DSTU7564HMAC_PARAM_HMAC_KEY : DSTU7564HMAC_PARAM_MAC_KEY);
    DSTU7564HMACUpdateData(data.data(), 8ull * len, s);
    DSTU7564HMACFinalizeDataMac(s);
    DSTU7564HMACGetStateParameters(s, out, DSTU7564HMAC_PARAM_MAC);
    cycles += ticks() - c0;
    bytes += len;
    benchmark::DoNotOptimize(out);
  }
  DSTU7564HMACReleaseState(s);
  report(state, cycles, bytes);
}
BENCHMARK(BM_Mac)->ArgNames({"bits", "hmac"})->Args({256, 1})->Args({512, 1})->Args({256, 0});

}  // namespace

BENCHMARK_MAIN();
