// GF(2^m) products, squares and inversions: polynomial basis at m = 163, 257, 431, 571 (comb and
// table square against the carry-less paths), normal basis at m = 173, 431 (the row product
// against the ring products). Items are field operations; bytes are the operand's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "core/cpu.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"

namespace {

using namespace kelm::dstu4145;

struct PbCase {
  uint32_t m, k1, k2, k3;
};
constexpr PbCase kPb[] = {{163, 7, 6, 3}, {257, 12, 0, 0}, {431, 5, 3, 1}, {571, 10, 5, 2}};

void RandomElement(uint32_t* x, uint32_t m, std::mt19937& rng) {
  std::memset(x, 0, 80);
  for (uint32_t i = 0; i < (m + 31) / 32; ++i) x[i] = rng();
  if (m % 32) x[(m - 1) / 32] &= (1u << (m % 32)) - 1;
}

void Count(benchmark::State& state, uint32_t m) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ((m + 7) / 8));
}

bool Unavailable(benchmark::State& state, bool clmul) {
  if (clmul && !kelm::cpu::has_clmul()) {
    state.SkipWithError("no PCLMULQDQ");
    return true;
  }
  return false;
}

// kind: 0 product, 1 square, 2 inversion (Euclid), 3 a^(2^m - 4) chain.
template <int kKind, bool kClmul>
void BM_Pb(benchmark::State& state) {
  const PbCase c = kPb[state.range(0)];
  if (Unavailable(state, kClmul)) return;
  DSTU4145PBField f{};
  DSTU4145PBFieldInit(&f, c.m, c.k1, c.k2, c.k3);
  std::mt19937 rng(c.m);
  uint32_t a[20], b[20], r[20];
  RandomElement(a, c.m, rng);
  RandomElement(b, c.m, rng);
#if KELM_HAVE_CLMUL
  const PbMul mul = kClmul ? &pb_mul_clmul : &pb_mul_portable;
  const PbSqr sqr = kClmul ? &pb_sqr_clmul : &pb_sqr_portable;
#else
  const PbMul mul = &pb_mul_portable;
  const PbSqr sqr = &pb_sqr_portable;
#endif
  for (auto _ : state) {
    if (kKind == 0) {
      mul(r, a, b, f);
      a[0] ^= r[0];
    } else if (kKind == 1) {
      sqr(a, a, f);
    } else if (kKind == 2) {
      DSTU4145PBInvert(a, f, r);
      a[0] ^= r[0] & 2;
    } else {
      DSTU4145PBInverseCube(a, f, a);
    }
    benchmark::DoNotOptimize(a);
  }
  Count(state, c.m);
}

constexpr uint32_t kNb[] = {173, 431};

// kind: 0 product, 1 square (rotation), 2 inversion; product: 0 rows, 1 ring comb, 2 ring clmul.
template <int kKind, int kProduct>
void BM_Nb(benchmark::State& state) {
  const uint32_t m = kNb[state.range(0)];
  if (Unavailable(state, kProduct == 2)) return;
  auto field = std::make_unique<DSTU4145NBField>();
  auto work = std::make_unique<DSTU4145NBWork>();
  DSTU4145NBFieldInit(m, field.get());
  std::mt19937 rng(m);
  uint32_t a[20], b[20], r[20];
  RandomElement(a, m, rng);
  RandomElement(b, m, rng);
  NbMul mul = &nb_mul_rows;
  if (kProduct == 1) mul = &nb_mul_ring_portable;
#if KELM_HAVE_CLMUL
  if (kProduct == 2) mul = &nb_mul_ring_clmul;
#endif
  for (auto _ : state) {
    if (kKind == 0) {
      mul(*field, work.get(), a, b, r);
      a[1] ^= r[1];
    } else if (kKind == 1) {
      DSTU4145NBSquare(a, a, m);
    } else {
      DSTU4145NBInvert(*field, work.get(), a, r);
      a[1] ^= r[1] & 4;
    }
    benchmark::DoNotOptimize(a);
  }
  Count(state, m);
}


}  // namespace

BENCHMARK(BM_Pb<0, false>)->Name("pb_mul/comb")->DenseRange(0, 3);
BENCHMARK(BM_Pb<0, true>)->Name("pb_mul/clmul")->DenseRange(0, 3);
BENCHMARK(BM_Pb<1, false>)->Name("pb_sqr/table")->DenseRange(0, 3);
BENCHMARK(BM_Pb<1, true>)->Name("pb_sqr/clmul")->DenseRange(0, 3);
BENCHMARK(BM_Pb<2, false>)->Name("pb_inv/euclid")->DenseRange(0, 3);
BENCHMARK(BM_Pb<3, false>)->Name("pb_inverse_cube/chain_this_cpu")->DenseRange(0, 3);
BENCHMARK(BM_Nb<0, 0>)->Name("nb_mul/rows")->DenseRange(0, 1);
BENCHMARK(BM_Nb<0, 1>)->Name("nb_mul/ring_comb")->DenseRange(0, 1);
BENCHMARK(BM_Nb<0, 2>)->Name("nb_mul/ring_clmul")->DenseRange(0, 1);
BENCHMARK(BM_Nb<1, 0>)->Name("nb_sqr/rotate")->DenseRange(0, 1);
BENCHMARK(BM_Nb<2, 0>)->Name("nb_inv/chain_this_cpu")->DenseRange(0, 1);

BENCHMARK_MAIN();
