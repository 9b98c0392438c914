// Key agreements per second on standard curves (polynomial basis m = 257 and 431, where ECDH and
// ECDHUA run the x-only ladder; normal basis m = 431 for ECDHUA), beside signing with a fresh
// one-time key on the same curve. Each agreement is one whole call: the temporary state with its
// standard tables copied, the peer key's check, the multiplication and the digest. Items are
// agreements or signatures. KELM_CPU=portable in the environment measures the portable product.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/cpu.h"
#include "dstu4145/state/standard_curves.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/ecdh.h"

namespace {

using namespace kelm::dstu4145;

struct Curve {
  const char* name;
  bool normal;
  uint32_t m;
};
constexpr Curve kCurves[] = {{"PB257", false, 257}, {"PB431", false, 431}, {"NB431", true, 431}};

struct Release {
  void operator()(DSTU4145State* s) const { DSTU4145ReleaseState(s); }
  void operator()(DSTU4145PseudoRNGState* g) const { DSTU4145PseudoRNGDeinitialize(g); }
};
using State = std::unique_ptr<DSTU4145State, Release>;
using Generator = std::unique_ptr<DSTU4145PseudoRNGState, Release>;

// Curve, base point, one party's key pair and the other's public key on a standard curve.
struct Parties {
  DSTU4145CurveParameters curve{};
  DSTU4145BasePoint base{};
  uint32_t d[19]{}, peer_q[19]{};
  State signer;
  Generator gen;
  bool ok = false;
};

Parties MakeParties(const Curve& c) {
  Parties p;
  uint8_t seed[8] = {1, 2, 3, 4, 5, 6, 7, 8}, date[8] = {9}, key[32] = {}, sbox[64];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i * 11 + 5);
  for (int i = 0; i < 64; ++i) sbox[i] = static_cast<uint8_t>((i * 37 + 11) ^ (i >> 2));
  p.gen.reset(DSTU4145PseudoRNGInitialize(seed, date, key, sbox));
  const DSTU4145CurveParameters* curves = c.normal ? DSTU4145NBStandardCurves : DSTU4145PBStandardCurves;
  const DSTU4145BasePoint* bases = c.normal ? DSTU4145NBStandardBasePoints : DSTU4145PBStandardBasePoints;
  const uint32_t count = c.normal ? kNBStandardCount : kPBStandardCount;
  for (uint32_t i = 0; i < count; ++i) {
    if (curves[i].m != c.m) continue;
    p.curve = curves[i];
    p.base = bases[i];
    State a(DSTU4145AcquireState(0, 0)), b(DSTU4145AcquireState(0, 0));
    uint32_t hash[8];
    for (uint32_t k = 0; k < 8; ++k) hash[k] = 0x9E3779B9u * (k + 1);
    for (DSTU4145State* s : {a.get(), b.get()}) {
      if (s == nullptr || DSTU4145SetStateParameters(s, &p.curve, DSTU4145_PARAM_CURVE) != 1 ||
          DSTU4145SetStateParameters(s, &p.base, DSTU4145_PARAM_BASE_POINT) != 1 ||
          DSTU4145SetStateParameters(s, p.gen.get(), DSTU4145_PARAM_GENERATOR) != 1 ||
          DSTU4145GenerateParameters(s, 3) != 1 ||
          DSTU4145SetStateParameters(s, hash, DSTU4145_PARAM_HASH) != 1)
        return p;
    }
    p.ok = DSTU4145GetStateParameters(a.get(), p.d, DSTU4145_PARAM_PRIVATE_KEY) == 1 &&
           DSTU4145GetStateParameters(b.get(), p.peer_q, DSTU4145_PARAM_PUBLIC_KEY) == 1;
    p.signer = std::move(a);
    return p;
  }
  return p;
}

const char* FieldPath(bool normal) {
  if (normal) return kelm::cpu::has_clmul() ? "ring product, carry-less" : "ring product, portable";
  return kelm::cpu::has_clmul() ? "carry-less product" : "portable product";
}

// kind: 0 ECDH, 1 ECDHUA with the cofactor, 2 signing with a fresh one-time key.
template <int kKind>
void BM_Agreement(benchmark::State& bstate) {
  const Curve& c = kCurves[bstate.range(0)];
  Parties p = MakeParties(c);
  if (!p.ok) {
    bstate.SkipWithError("set-up failed");
    return;
  }
  if (kKind == 0 && c.normal) {
    bstate.SkipWithError("ECDH is polynomial basis only");
    return;
  }
  const uint8_t ukm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t sbox[64], out[32];
  for (int i = 0; i < 64; ++i) sbox[i] = static_cast<uint8_t>(i * 17 + 3);
  for (auto _ : bstate) {
    int32_t r;
    if constexpr (kKind == 0) {
      r = ECDHCalculateSharedKey(&p.curve, &p.base, p.d, p.peer_q, ukm, sbox, nullptr, out);
    } else if constexpr (kKind == 1) {
      r = ECDHUACalculateSharedKey(&p.curve, &p.base, p.d, p.peer_q, 1, ukm, 8, sbox, nullptr, out);
    } else {
      r = DSTU4145SignHash(p.signer.get());
    }
    if (r != 1) {
      bstate.SkipWithError("call failed");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  bstate.SetItemsProcessed(static_cast<int64_t>(bstate.iterations()));
  bstate.SetLabel(std::string(c.name) + ", " + FieldPath(c.normal));
}

void Curves(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 3; ++i) b->Arg(i);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Agreement<0>)->Name("DSTU4145/ECDH")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Agreement<1>)->Name("DSTU4145/ECDHUA")->Apply(Curves);
BENCHMARK(BM_Agreement<2>)->Name("DSTU4145/SignFreshKey")->Apply(Curves);

}  // namespace

BENCHMARK_MAIN();
