// Normal-basis products at m = 173 and 431: the ring method on 20-word elements (each factor
// mapped bit by bit into GF(2)[z]/(z^(2m+1) - 1)) against the permuted form (elements kept
// mapped; one (m + 1) x (2m + 2)-bit product and a fold), carry-less and portable, with the
// polynomial-basis product of the same degree beside them; squares, inversions, the mapping in
// and out, a point doubling in both forms and the scalar multiplication. Items are operations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "core/cpu.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/nb_point_perm.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/nb_perm.h"
#include "dstu4145/field/pb_field.h"

namespace {

using namespace kelm::dstu4145;

constexpr uint32_t kDegrees[] = {173, 431};
// Polynomial-basis fields of the same degrees for the comparison: 431 is the standard curve's
// pentanomial; for 173 only the word count matters to the product's cost.
constexpr uint32_t kPbExponents[][3] = {{10, 2, 1}, {5, 3, 1}};

void RandomElement(uint32_t* x, uint32_t m, std::mt19937& rng) {
  std::memset(x, 0, 80);
  for (uint32_t i = 0; i < (m + 31) / 32; ++i) x[i] = rng();
  x[(m - 1) / 32] &= (1u << (m % 32)) - 1;
}

bool Unavailable(benchmark::State& state, bool clmul) {
  if (clmul && !kelm::cpu::has_clmul()) {
    state.SkipWithError("no PCLMULQDQ");
    return true;
  }
  return false;
}

struct Nb {
  explicit Nb(uint32_t degree, bool portable = false)
      : m(degree), field(std::make_unique<DSTU4145NBField>()),
        work(std::make_unique<DSTU4145NBWork>()) {
    DSTU4145NBFieldInit(m, field.get());
    nb_perm_init(*field, &perm, portable);
    std::mt19937 rng(m);
    RandomElement(a, m, rng);
    RandomElement(b, m, rng);
    nb_perm_from_nb(perm, a, pa.v);
    nb_perm_from_nb(perm, b, pb.v);
  }
  uint32_t m;
  std::unique_ptr<DSTU4145NBField> field;
  std::unique_ptr<DSTU4145NBWork> work;
  NBPermField perm;
  uint32_t a[20], b[20], r[20];
  NBPermElement pa, pb, pr;
};

// kind 0: ring comb, 1: ring clmul (DSTU4145NBMul's paths before the permuted form), 2: the
// product through the permuted form on 20-word elements (DSTU4145NBMul now).
template <int kKind>
void BM_RingMul(benchmark::State& state) {
  if (Unavailable(state, kKind == 1)) return;
  Nb s(kDegrees[state.range(0)]);
  NbMul mul = kKind == 2 ? &nb_mul_perm : &nb_mul_ring_portable;
#if KELM_HAVE_CLMUL
  if (kKind == 1) mul = &nb_mul_ring_clmul;
#endif
  for (auto _ : state) {
    mul(*s.field, s.work.get(), s.a, s.b, s.r);
    s.a[1] ^= s.r[1];
    benchmark::DoNotOptimize(s.a);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// kind 0: product, 1: square, 2: inversion, 3: map in, 4: map out, 5: power 2^(m/3).
template <int kKind, bool kPortable>
void BM_Perm(benchmark::State& state) {
  if (Unavailable(state, !kPortable)) return;
  Nb s(kDegrees[state.range(0)], kPortable);
  for (auto _ : state) {
    if (kKind == 0) {
      nb_perm_mul(s.perm, s.pa.v, s.pb.v, s.pr.v);
      s.pa.v[1] ^= s.pr.v[1];
    } else if (kKind == 1) {
      nb_perm_sqr(s.perm, s.pa.v, s.pa.v);
    } else if (kKind == 2) {
      nb_perm_inv(s.perm, s.pa.v, s.pr.v);
      s.pa.v[1] ^= s.pr.v[1] & 4;
    } else if (kKind == 5) {
      nb_perm_pow2k(s.perm, s.pa.v, s.m / 3, s.pa.v);
    } else if (kKind == 3) {
      nb_perm_from_nb(s.perm, s.a, s.pr.v);
      s.a[1] ^= static_cast<uint32_t>(s.pr.v[0]) & 2;
    } else {
      nb_perm_to_nb(s.perm, s.pa.v, s.r);
      s.pa.v[1] ^= s.r[0] & 2;
    }
    benchmark::DoNotOptimize(s.pa);
    benchmark::DoNotOptimize(s.a);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_NbInvert(benchmark::State& state) {
  Nb s(kDegrees[state.range(0)]);
  for (auto _ : state) {
    DSTU4145NBInvert(*s.field, s.work.get(), s.a, s.r);
    s.a[1] ^= s.r[1] & 4;
    benchmark::DoNotOptimize(s.a);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

template <bool kClmul>
void BM_PbMul(benchmark::State& state) {
  if (Unavailable(state, kClmul)) return;
  const uint32_t m = kDegrees[state.range(0)];
  const uint32_t* k = kPbExponents[state.range(0)];
  DSTU4145PBField f{};
  DSTU4145PBFieldInit(&f, m, k[0], k[1], k[2]);
  std::mt19937 rng(m);
  uint32_t a[20], b[20], r[20];
  RandomElement(a, m, rng);
  RandomElement(b, m, rng);
#if KELM_HAVE_CLMUL
  const PbMul mul = kClmul ? &pb_mul_clmul : &pb_mul_portable;
#else
  const PbMul mul = &pb_mul_portable;
#endif
  for (auto _ : state) {
    mul(r, a, b, f);
    a[0] ^= r[0];
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// A doubling of a projective point: the DSTU4145NB routine (products of this CPU on 20-word
// elements) against the permuted form.
template <bool kPerm>
void BM_Double(benchmark::State& state) {
  Nb s(kDegrees[state.range(0)]);
  DSTU4145CurveContext ctx{};
  DSTU4145NBCurveInit(&ctx, 1, s.b, s.m);
  DSTU4145Point p{};
  std::memcpy(p.X, s.a, 80);
  std::memcpy(p.Y, s.b, 80);
  std::memcpy(p.Z, s.a, 80);
  p.Z[0] ^= 0x10;
  NBPermCurve pc;
  nb_perm_curve_init(*s.field, ctx, &pc);
  NBPermPoint q;
  nb_perm_load(pc, p.X, p.Y, p.Z, &q);
  for (auto _ : state) {
    if (kPerm) {
      nb_perm_double(pc, q, &q);
    } else {
      DSTU4145NBDoubleInPlace(*s.field, s.work.get(), &p, ctx);
    }
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(q);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// DSTU4145NBScalarMul (in the permuted form) of an affine point by an m-bit scalar.
void BM_ScalarMul(benchmark::State& state) {
  Nb s(kDegrees[state.range(0)]);
  DSTU4145CurveContext ctx{};
  DSTU4145NBCurveInit(&ctx, 1, s.b, s.m);
  DSTU4145Point p{}, r;
  DSTU4145NBMakePoint(&p, s.a, s.b, s.r, s.m);
  std::mt19937 rng(5);
  uint32_t k[20];
  RandomElement(k, s.m, rng);
  for (auto _ : state) {
    DSTU4145NBScalarMul(*s.field, s.work.get(), &p, k, ctx, &r);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_ScalarMul)->Name("nb_scalar_mul")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PbMul<true>)->Name("pb_mul_same_degree/clmul")->DenseRange(0, 1);
BENCHMARK(BM_PbMul<false>)->Name("pb_mul_same_degree/portable")->DenseRange(0, 1);
BENCHMARK(BM_RingMul<1>)->Name("nb_mul/ring_clmul")->DenseRange(0, 1);
BENCHMARK(BM_RingMul<0>)->Name("nb_mul/ring_comb")->DenseRange(0, 1);
BENCHMARK(BM_RingMul<2>)->Name("nb_mul/mapped_to_perm")->DenseRange(0, 1);
BENCHMARK(BM_Perm<0, false>)->Name("nb_perm_mul/clmul")->DenseRange(0, 1);
BENCHMARK(BM_Perm<0, true>)->Name("nb_perm_mul/portable")->DenseRange(0, 1);
BENCHMARK(BM_Perm<1, false>)->Name("nb_perm_sqr/clmul")->DenseRange(0, 1);
BENCHMARK(BM_Perm<1, true>)->Name("nb_perm_sqr/portable")->DenseRange(0, 1);
BENCHMARK(BM_Perm<5, false>)->Name("nb_perm_pow2k")->DenseRange(0, 1);
BENCHMARK(BM_Perm<2, false>)->Name("nb_perm_inv/clmul")->DenseRange(0, 1);
BENCHMARK(BM_Perm<2, true>)->Name("nb_perm_inv/portable")->DenseRange(0, 1);
BENCHMARK(BM_NbInvert)->Name("nb_inv/this_cpu")->DenseRange(0, 1);
BENCHMARK(BM_Perm<3, false>)->Name("nb_perm_map_in")->DenseRange(0, 1);
BENCHMARK(BM_Perm<4, false>)->Name("nb_perm_map_out")->DenseRange(0, 1);
BENCHMARK(BM_Double<false>)->Name("nb_point_double/nb_form")->DenseRange(0, 1);
BENCHMARK(BM_Double<true>)->Name("nb_point_double/perm_form")->DenseRange(0, 1);

BENCHMARK_MAIN();
