// DSTU 4145 signing and verification on standard curves (polynomial basis m = 163, 257, 431;
// normal basis m = 431), keys set on the state: signing with a fresh one-time key drawn by the
// signing call from the attached generator, signing from a filled presignature slot,
// verification, and the generator's draw of bitlen(n) - 1 bits alone. Items are signatures,
// verifications or draws. KELM_CPU=portable in the environment measures the portable field
// product; run_with_bouncycastle.sh runs both beside BouncyCastle.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "dstu4145/curve/state_record.h"
#include "dstu4145/standard_curve.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/dstu4145_prng.h"

namespace {

using namespace kelm::dstu4145;

struct Curve {
  const char* name;
  bool normal;
  uint32_t m;
};
constexpr Curve kCurves[] = {{"PB163", false, 163}, {"PB257", false, 257}, {"PB431", false, 431},
                             {"NB431", true, 431}};
constexpr uint32_t kSlots = 256;

struct Release {
  void operator()(DSTU4145State* s) const { DSTU4145ReleaseState(s); }
  void operator()(DSTU4145PseudoRNGState* g) const { DSTU4145PseudoRNGDeinitialize(g); }
};
using State = std::unique_ptr<DSTU4145State, Release>;
using Generator = std::unique_ptr<DSTU4145PseudoRNGState, Release>;

Generator MakeGenerator() {
  uint8_t seed[8] = {1, 2, 3, 4, 5, 6, 7, 8}, date[8] = {9}, key[32] = {}, sbox[64];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i * 11 + 5);
  for (int i = 0; i < 64; ++i) sbox[i] = static_cast<uint8_t>((i * 37 + 11) ^ (i >> 2));
  return Generator(DSTU4145PseudoRNGInitialize(seed, date, key, sbox));
}

// A state on the standard curve with a key pair, a hash and a signature, or null.
State MakeState(const Curve& c, DSTU4145PseudoRNGState* gen) {
  const kelm::bench::StandardCurve sc = kelm::bench::standard_curve(c.normal, c.m);
  if (sc.curve == nullptr) return nullptr;
  State s(DSTU4145AcquireState(0, kSlots));
  uint32_t hash[8];
  for (uint32_t k = 0; k < 8; ++k) hash[k] = 0x9E3779B9u * (k + 1);
  if (s == nullptr || DSTU4145SetStateParameters(s.get(), sc.curve, 2) != 1 ||
      DSTU4145SetStateParameters(s.get(), sc.base, 3) != 1 || DSTU4145SetStateParameters(s.get(), gen, 8) != 1 ||
      DSTU4145GenerateParameters(s.get(), 3) != 1 || DSTU4145SetStateParameters(s.get(), hash, 12) != 1 ||
      DSTU4145SignHash(s.get()) != 1) {
    return nullptr;
  }
  return s;
}

// kind: 0 fresh key, 1 slot, 2 verification, 3 the draw alone.
template <int kKind>
void BM_Dstu4145(benchmark::State& bstate) {
  const Curve& c = kCurves[bstate.range(0)];
  Generator gen = MakeGenerator();
  State s = MakeState(c, gen.get());
  if (s == nullptr) {
    bstate.SkipWithError("state set-up failed");
    return;
  }
  DSTU4145State* st = s.get();
  uint8_t draw[80];
  for (auto _ : bstate) {
    if constexpr (kKind == 0) {
      benchmark::DoNotOptimize(DSTU4145SignHash(st));
    } else if constexpr (kKind == 1) {
      if (st->filled_slots == 0) {
        bstate.PauseTiming();
        DSTU4145GenerateParameters(st, 6);
        bstate.ResumeTiming();
      }
      benchmark::DoNotOptimize(DSTU4145SignHash(st));
    } else if constexpr (kKind == 2) {
      benchmark::DoNotOptimize(DSTU4145VerifySignature(st));
    } else {
      DSTU4145PseudoRNGGenerateSequenceInBits(draw, st->n_bits - 1, gen.get());
      benchmark::DoNotOptimize(draw);
    }
  }
  bstate.SetItemsProcessed(static_cast<int64_t>(bstate.iterations()));
  bstate.SetLabel(std::string(c.name) + ", " + kelm::bench::field_path(c.normal));
}

void Curves(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 4; ++i) b->Arg(i);
  b->Unit(benchmark::kMicrosecond);
}

// A fixed count for slot signing: refilling the slots outside the timing costs far more than the
// signatures, so the count is not left to the timer.
void SlotCurves(benchmark::internal::Benchmark* b) {
  Curves(b);
  b->Iterations(8 * kSlots);
}

BENCHMARK(BM_Dstu4145<0>)->Name("DSTU4145/SignFreshKey")->Apply(Curves);
BENCHMARK(BM_Dstu4145<1>)->Name("DSTU4145/SignFromSlot")->Apply(SlotCurves);
BENCHMARK(BM_Dstu4145<2>)->Name("DSTU4145/Verify")->Apply(Curves);
BENCHMARK(BM_Dstu4145<3>)->Name("DSTU4145/DrawOneTimeKey")->Apply(Curves);

}  // namespace

BENCHMARK_MAIN();
