// DSTU 8845 keystream throughput on large buffers for both key sizes: bytes per second, and
// time-stamp-counter cycles per byte ("cpb"). Also the cost of positioning, which runs the
// generator forward. No independent implementation of this cipher is installed to run beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "kelmbase/dstu8845.h"

#if defined(_MSC_VER) && defined(_M_X64)
#include <intrin.h>
static uint64_t ticks() { return __rdtsc(); }
#elif defined(__x86_64__)
#include <x86intrin.h>
static uint64_t ticks() { return __rdtsc(); }
#else
#include <chrono>
static uint64_t ticks() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
#endif

namespace {

DSTU8845State* MakeState(uint32_t key_bits) {
  DSTU8845State* s = DSTU8845AcquireState();
  std::vector<uint8_t> key(key_bits / 8), iv(32);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
  for (size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<uint8_t>(i * 3 + 5);
  DSTU8845SetStateParameters(s, &key_bits, DSTU8845_PARAM_KEY_SIZE);
  DSTU8845SetStateParameters(s, key.data(), DSTU8845_PARAM_KEY);
  DSTU8845SetStateParameters(s, iv.data(), DSTU8845_PARAM_IV);
  return s;
}

// args: key bits, buffer bytes.
void BM_Keystream(benchmark::State& state) {
  const auto key_bits = static_cast<uint32_t>(state.range(0));
  const auto len = static_cast<uint32_t>(state.range(1));
  DSTU8845State* s = MakeState(key_bits);
  std::vector<uint8_t> buf(len, 0);
  uint64_t cycles = 0;
  for (auto _ : state) {
    const uint64_t t0 = ticks();
    DSTU8845EncryptData(buf.data(), len, s);
    cycles += ticks() - t0;
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
  const double bytes = static_cast<double>(state.iterations()) * len;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["cpb"] = static_cast<double>(cycles) / bytes;
  DSTU8845ReleaseState(s);
}
BENCHMARK(BM_Keystream)
    ->ArgNames({"key", "bytes"})
    ->Args({256, 1 << 20})
    ->Args({512, 1 << 20})
    ->Args({256, 64 << 10})
    ->Args({512, 64 << 10})
    ->Args({256, 4096})
    ->Args({256, 64});

// Positioning to byte n from the start (initialisation, n / 8 steps without output).
void BM_Position(benchmark::State& state) {
  DSTU8845State* s = MakeState(256);
  const auto offset = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) DSTU8845SetStateParameters(s, &offset, DSTU8845_PARAM_POSITION);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * offset));
  DSTU8845ReleaseState(s);
}
BENCHMARK(BM_Position)->Arg(0)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
