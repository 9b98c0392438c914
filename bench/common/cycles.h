// Clock rates for reporting cycles per byte: the time-stamp counter's rate (the nominal clock on
// current x86 processors) and the core clock actually running, measured with a chain of dependent
// additions (one cycle each). Both measured once, against the steady clock; 0 where unknown.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <x86intrin.h>
#define KELM_BENCH_X86 1
#endif

namespace kelm::bench {

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Time-stamp counter ticks per second.
inline double tsc_hz() {
#if defined(KELM_BENCH_X86)
  static const double hz = [] {
    const auto t0 = std::chrono::steady_clock::now();
    const uint64_t c0 = __rdtsc();
    while (seconds_since(t0) < 0.2) {
    }
    const uint64_t c1 = __rdtsc();
    return static_cast<double>(c1 - c0) / seconds_since(t0);
  }();
  return hz;
#else
  return 0;
#endif
}

// Core cycles per second, from 10^8 dependent additions (the fastest of three runs).
inline double core_hz() {
#if defined(KELM_BENCH_X86)
  static const double hz = [] {
    double best = 0;
    for (int run = 0; run < 3; ++run) {
      uint64_t x = 0;
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 10000000; ++i) {
        __asm__ volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                         "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
                         : "+r"(x));
      }
      const double hz_run = 1e8 / seconds_since(t0);
      best = hz_run > best ? hz_run : best;
    }
    return best;
  }();
  return hz;
#else
  return 0;
#endif
}

// Counters "cpb_core" and "cpb_tsc": cycles per byte at the measured core clock and at the
// time-stamp counter's (nominal) rate, for bytes_per_iteration bytes per iteration.
inline void report_cycles_per_byte(benchmark::State& state, double bytes_per_iteration) {
  using benchmark::Counter;
  const auto flags = Counter::Flags(Counter::kIsIterationInvariantRate | Counter::kInvert);
  if (core_hz() > 0) state.counters["cpb_core"] = Counter(bytes_per_iteration / core_hz(), flags);
  if (tsc_hz() > 0) state.counters["cpb_tsc"] = Counter(bytes_per_iteration / tsc_hz(), flags);
}

}  // namespace kelm::bench
