// DSTU 4145 order checks and integer arithmetic on the 431-bit order of the standard curve of
// degree 431: DSTU4145CheckN (target: well under 10 ms), its parts, the modular power behind each
// Miller-Rabin trial, and a non-standard field polynomial's primitivity test. GMP's
// mpz_probab_prime_p (50 rounds) and mpz_powm run beside them on the same numbers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dstu4145/integer/bigint.h"
#include "kelmbase/dstu4145_checks.h"
#if KELM_BENCH_HAVE_GMP
#include <gmp.h>
#endif

namespace {

// n of the standard polynomial-basis curve with m = 431 (3FFF...FBA3175458009A8C0A724F02F81AA8A1
// FCBAF80D90C7A95110504CF), least significant word first.
const std::vector<uint32_t> kOrder431 = {
    0x110504CF, 0xD90C7A95, 0x1FCBAF80, 0x2F81AA8A, 0xC0A724F0, 0x458009A8, 0xFFBA3175,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00003FFF,
};
constexpr uint32_t kDegree = 431;

// The number with its count word first, in a 60-word buffer.
std::vector<uint32_t> Number(const std::vector<uint32_t>& words) {
  std::vector<uint32_t> n(kelm::dstu4145::kBigWorkWords, 0);
  n[0] = static_cast<uint32_t>(words.size());
  for (size_t i = 0; i < words.size(); ++i) n[1 + i] = words[i];
  return n;
}

void BM_CheckN431(benchmark::State& state) {
  const auto words = kOrder431;
  for (auto _ : state) {
    if (DSTU4145CheckN(words.data(), static_cast<uint32_t>(words.size()), kDegree) != 1)
      state.SkipWithError("order refused");
  }
}
BENCHMARK(BM_CheckN431)->Unit(benchmark::kMillisecond);

void BM_IsPrime431(benchmark::State& state) {
  auto n = Number(kOrder431);
  for (auto _ : state) benchmark::DoNotOptimize(DSTU4145IsPrime(n.data()));
}
BENCHMARK(BM_IsPrime431)->Unit(benchmark::kMillisecond);

void BM_IsMOV431(benchmark::State& state) {
  auto n = Number(kOrder431);
  for (auto _ : state) benchmark::DoNotOptimize(DSTU4145IsMOV(n.data(), kDegree));
}
BENCHMARK(BM_IsMOV431)->Unit(benchmark::kMicrosecond);

// One Miller-Rabin trial's power: a^d mod n with d = (n - 1) / 2.
void BM_PowMod431(benchmark::State& state) {
  using namespace kelm::dstu4145;
  const auto n = Number(kOrder431);
  auto d = n;
  d[1] &= ~1u;
  for (uint32_t i = 1; i <= d[0]; ++i) d[i] = (d[i] >> 1) | (i < d[0] ? d[i + 1] << 31 : 0);
  big_normalise(d.data());
  auto a = n;
  a[a[0]] >>= 1;
  a[1] ^= 0x5A5A5A5A;
  std::vector<uint32_t> out(kBigWorkWords, 0);
  for (auto _ : state) {
    DSTU4145BigPowMod(a.data(), d.data(), n.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PowMod431)->Unit(benchmark::kMicrosecond);

// A primitive pentanomial that is not the table's: the full irreducibility and order test.
void BM_PermissibleNonStandard431(benchmark::State& state) {
  for (auto _ : state) {
    if (DSTU4145IsPolynomPermissible(kDegree, 1, 3, 5) != 1) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_PermissibleNonStandard431)->Unit(benchmark::kMillisecond);

#if KELM_BENCH_HAVE_GMP
void BM_GmpProbabPrime431(benchmark::State& state) {
  const auto words = kOrder431;
  mpz_t n;
  mpz_init(n);
  mpz_import(n, words.size(), -1, sizeof(uint32_t), 0, 0, words.data());
  for (auto _ : state) benchmark::DoNotOptimize(mpz_probab_prime_p(n, 50));
  mpz_clear(n);
}
BENCHMARK(BM_GmpProbabPrime431)->Unit(benchmark::kMillisecond);

void BM_GmpPowm431(benchmark::State& state) {
  const auto words = kOrder431;
  mpz_t n, d, a, r;
  mpz_inits(n, d, a, r, nullptr);
  mpz_import(n, words.size(), -1, sizeof(uint32_t), 0, 0, words.data());
  mpz_sub_ui(d, n, 1);
  mpz_fdiv_q_2exp(d, d, 1);
  mpz_fdiv_q_2exp(a, n, 1);
  for (auto _ : state) {
    mpz_powm(r, a, d, n);
    benchmark::DoNotOptimize(r);
  }
  mpz_clears(n, d, a, r, nullptr);
}
BENCHMARK(BM_GmpPowm431)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
