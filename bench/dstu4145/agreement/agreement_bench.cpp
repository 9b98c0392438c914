// ECDH and ECDHUA key agreements per second on standard curves (polynomial basis m = 257 and
// 431; ECDHUA also normal basis m = 431) with their standard base points, which take the
// precomputed tables, and on the standard curve m = 257 with another base point, which is
// validated (check mode) on every call. Each item is one whole call: temporary state, settings,
// the peer's key check, the multiplication by d and the GOST 34.311-95 derivation.
// KELM_CPU=portable in the environment measures the portable field product; the signing
// benchmark (dstu4145_sign_bench) measures the same curves.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "dstu4145/standard_curve.h"
#include "gost28147/named_sboxes.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/ecdh.h"

namespace {

using namespace kelm::dstu4145;

struct Case {
  const char* name;
  bool normal;
  uint32_t m;
  bool other_base_point;  // -3P in place of the standard base point P
};
constexpr Case kCases[] = {{"PB257", false, 257, false},
                           {"PB431", false, 431, false},
                           {"NB431", true, 431, false},
                           {"PB257, base point validated", false, 257, true}};

struct Inputs {
  DSTU4145CurveParameters curve;
  DSTU4145BasePoint base;
  uint32_t d[19];
  uint32_t Q[19];  // the compressed base point: a key of order n
};

// The standard curve of the case with a private key of bitlen(n) - 1 bits; false when there is
// none or a setting fails.
bool MakeInputs(const Case& c, Inputs* in) {
  const kelm::bench::StandardCurve sc = kelm::bench::standard_curve(c.normal, c.m);
  if (sc.curve == nullptr) return false;
  in->curve = *sc.curve;
  in->base = *sc.base;
  std::memcpy(in->Q, sc.base->P, sizeof in->Q);
  uint32_t x = 0x9E3779B9u;
  for (uint32_t k = 0; k < 19; ++k) in->d[k] = x = x * 1664525u + 1013904223u;
  uint32_t bits = 0;  // bitlen(n) - 1
  for (uint32_t k = 19; k-- > 0 && bits == 0;) {
    for (uint32_t b = 32; b-- > 0;) {
      if ((sc.base->n[k] >> b) & 1) {
        bits = 32 * k + b;
        break;
      }
    }
  }
  for (uint32_t k = 0; k < 19; ++k) {
    if (32 * k >= bits) in->d[k] = 0;
    else if (32 * (k + 1) > bits) in->d[k] &= (1u << (bits - 32 * k)) - 1;
  }
  if (!c.other_base_point) return true;
  // Another base point of the same subgroup: not the standard one, so every call validates it.
  DSTU4145State* s = DSTU4145AcquireState(0, 0);
  const uint32_t three[19] = {3};
  bool ok = s != nullptr && DSTU4145SetStateParameters(s, &in->curve, 2) == 1 &&
            DSTU4145SetStateParameters(s, &in->base, 3) == 1;
  // Q = -3P, a generator of the same subgroup.
  ok = ok && DSTU4145SetStateParameters(s, three, 5) == 1 &&
       DSTU4145GenerateParameters(s, 2) == 1 && DSTU4145GetStateParameters(s, in->base.P, 6) == 1;
  DSTU4145ReleaseState(s);
  return ok;
}

template <bool kUa>
void BM_Agreement(benchmark::State& bstate) {
  const Case& c = kCases[bstate.range(0)];
  Inputs in{};
  if ((!kUa && c.normal) || !MakeInputs(c, &in)) {
    bstate.SkipWithError(c.normal ? "ECDH is polynomial basis only" : "set-up failed");
    return;
  }
  const uint8_t ukm[32] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t key[32];
  for (auto _ : bstate) {
    const int32_t rc =
        kUa ? ECDHUACalculateSharedKey(&in.curve, &in.base, in.d, in.Q, 1, ukm, sizeof ukm,
                                       kelm::gost28147::kSBoxCryptoProA, nullptr, key)
            : ECDHCalculateSharedKey(&in.curve, &in.base, in.d, in.Q, ukm,
                                     kelm::gost28147::kSBoxTest3411, nullptr, key);
    if (rc != 1) {
      bstate.SkipWithError("agreement failed");
      return;
    }
    benchmark::DoNotOptimize(key);
  }
  bstate.SetItemsProcessed(static_cast<int64_t>(bstate.iterations()));
  bstate.SetLabel(std::string(c.name) + ", " + kelm::bench::field_path(c.normal));
}

void PbCases(benchmark::internal::Benchmark* b) {
  for (int i : {0, 1, 3}) b->Arg(i);
  b->Unit(benchmark::kMicrosecond);
}

void AllCases(benchmark::internal::Benchmark* b) {
  for (int i : {0, 1, 2, 3}) b->Arg(i);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Agreement<false>)->Name("ECDH/CalculateSharedKey")->Apply(PbCases);
BENCHMARK(BM_Agreement<true>)->Name("ECDHUA/CalculateSharedKey")->Apply(AllCases);

}  // namespace

BENCHMARK_MAIN();
