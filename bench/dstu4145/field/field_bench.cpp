// GF(2^m) products, squares and inversions. Polynomial basis at m = 163, 257, 431, 571: the
// carry-less product and spread square against the comb and table square, and against the
// previous carry-less product and square and the previous 32-bit Euclidean inversion (kept below
// as references, so that the speed-ups are measured in one run; the ratios are printed at the
// end). Normal basis at m = 173, 431 (the row product against the ring products). Items are field
// operations; bytes are the operand's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "core/cpu.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"

#if KELM_HAVE_CLMUL
#include <immintrin.h>
#endif

namespace {

using namespace kelm::dstu4145;

// ---- The previous polynomial-basis routines, as references -------------------------------------

#if KELM_HAVE_CLMUL
// Schoolbook carry-less product over a run-time limb count, 64-bit fold (exponents up to 31).
namespace previous {

// 64-bit words that hold n 32-bit ones, rounded up: 9 words (m = 257) need 5.
inline uint32_t words64(uint32_t n) { return (n + 1) / 2; }

// Clearing comes first because an odd n fills only half of the last 64-bit word. The plain copy
// puts a[0] in the low half, which relies on x86 being little-endian.
inline void load64(uint64_t* x, const uint32_t* a, uint32_t n) {
  for (uint32_t i = 0; i < kElementWords / 2; ++i) x[i] = 0;
  std::memcpy(x, a, n * sizeof(uint32_t));
}

// Column-wise product: acc[k] gathers by XOR all 128-bit partial products with i + j = k, and the
// columns are joined afterwards. r receives 2n words, and 2n must not exceed kElementWords.
KELM_TARGET_CLMUL void mul64(uint64_t* r, const uint64_t* a, const uint64_t* b, uint32_t n) {
  __m128i acc[kElementWords + 1];
  for (uint32_t i = 0; i <= 2 * n; ++i) acc[i] = _mm_setzero_si128();
  for (uint32_t i = 0; i < n; ++i) {
    const __m128i ai = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    for (uint32_t j = 0; j < n; ++j) {
      const __m128i bj = _mm_cvtsi64_si128(static_cast<long long>(b[j]));
      acc[i + j] = _mm_xor_si128(acc[i + j], _mm_clmulepi64_si128(ai, bj, 0x00));
    }
  }
  // Neighbouring columns overlap by 64 bits: the high half of column k belongs to word k + 1.
  // Since addition is XOR, this "carry" never ripples further. Column 2n - 1 has no products of
  // its own, so the last word is just the high half of the one before.
  uint64_t carry = 0;
  for (uint32_t k = 0; k < 2 * n; ++k) {
    r[k] = static_cast<uint64_t>(_mm_cvtsi128_si64(acc[k])) ^ carry;
    carry = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc[k], acc[k])));
  }
}

// Over GF(2) the cross terms a[i] a[j] and a[j] a[i] cancel, so only the n squares remain: 7
// carry-less products instead of 49 for m = 431.
KELM_TARGET_CLMUL void sqr64(uint64_t* r, const uint64_t* a, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
    const __m128i p = _mm_clmulepi64_si128(x, x, 0x00);
    r[2 * i] = static_cast<uint64_t>(_mm_cvtsi128_si64(p));
    r[2 * i + 1] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(p, p)));
  }
}

// Reduces the double-length product modulo the field polynomial, destroying c. It needs m not to
// be a multiple of 64 and the exponents in use to lie in 1..63, otherwise a shift by 64 would
// arise; all fields in kPb meet this.
void fold64(uint64_t* c, uint32_t n64, const DSTU4145PBField& f, uint32_t* r) {
  const uint32_t s = f.m % 64;
  const uint32_t W = (f.m + 63) / 64;
  const uint32_t k1 = f.k1, k2 = f.k2, k3 = f.k3;
  const bool penta = k2 != 0;
  // The first pass reads c[i + 1] one word beyond the product, so c must have 2 * n64 + 1 words.
  c[2 * n64] = 0;
  // Goes from the top down, so that bits folded back to positions still at or above m are caught
  // by a later pass. Each q holds the 64 coefficients from x^(m + 64j) up, and they return at
  // x^(64j). For m = 257, bit 257 is bit 0 of q at i = 4 and flips bits 0 and 12 of c[0], since
  // x^257 = x^12 + 1.
  for (uint32_t i = 2 * n64; i-- > W - 1;) {
    const uint32_t j = i - (W - 1);
    const uint64_t q = (c[i] >> s) | (c[i + 1] << (64 - s));
    uint64_t lo = q ^ (q << k1);
    uint64_t hi = q >> (64 - k1);
    if (penta) {
      lo ^= (q << k2) ^ (q << k3);
      hi ^= (q >> (64 - k2)) ^ (q >> (64 - k3));
    }
    c[j] ^= lo;
    c[j + 1] ^= hi;
  }
  // The loop folds the bits from m upwards but does not clear them; the mask drops those left in
  // the top word. For m = 257 only bit 0 of c[4] survives.
  c[W - 1] &= (uint64_t{1} << s) - 1;
  std::memset(r, 0, kElementWords * sizeof(uint32_t));
  std::memcpy(r, c, W * sizeof(uint64_t));
}

void mul(uint32_t* r, const uint32_t* a, const uint32_t* b, const DSTU4145PBField& f) noexcept {
  const uint32_t n64 = words64(f.w);
  uint64_t x[kElementWords / 2], y[kElementWords / 2], c[kElementWords + 1];
  load64(x, a, f.w);
  load64(y, b, f.w);
  mul64(c, x, y, n64);
  fold64(c, n64, f, r);
}

// r may be the same array as a, since the operand is copied before r is written; BM_Pb squares in
// place.
void sqr(uint32_t* r, const uint32_t* a, const DSTU4145PBField& f) noexcept {
  const uint32_t n64 = words64(f.w);
  uint64_t x[kElementWords / 2], c[kElementWords + 1];
  load64(x, a, f.w);
  sqr64(c, x, n64);
  fold64(c, n64, f, r);
}

}  // namespace previous
#endif

namespace previous {

// dst ^= src shifted left by j bits, inside words 0..w-1.
void xor_shifted(uint32_t* dst, const uint32_t* src, uint32_t j, uint32_t w) {
  // A shift of 37 moves by one whole word and 5 bits. Bits pushed past word w - 1 are lost.
  const uint32_t ws = j / 32, bs = j % 32;
  if (ws >= w) return;
  // Whole-word shifts need their own loop, as the general one would shift right by 32, which is
  // undefined.
  if (bs == 0) {
    for (uint32_t i = w; i-- > ws;) dst[i] ^= src[i - ws];
    return;
  }
  for (uint32_t i = w; i-- > ws + 1;) dst[i] ^= (src[i - ws] << bs) | (src[i - ws - 1] >> (32 - bs));
  dst[ws] ^= src[0] << bs;
}

// The Euclidean inversion on 32-bit words.
void invert(const uint32_t* a, const DSTU4145PBField& field, uint32_t* out) noexcept {
  // The loop keeps g1 * a = u and g2 * a = v modulo the field polynomial, starting from u = a, g1
  // = 1 and v = f, g2 = 0. When u reaches 0, v is the greatest common divisor, 1 for nonzero a,
  // and g2 is the inverse. For a = 0 the loop never starts and the result is 0.
  std::memset(out, 0, 80);
  out[0] = 1;
  const uint32_t w = field.w;
  uint32_t ub[20], vb[20], g1b[20] = {1}, g2b[20] = {};
  std::memcpy(ub, a, 80);
  std::memcpy(vb, field.f, 80);
  uint32_t *u = ub, *v = vb, *g1 = g1b, *g2 = g2b;
  uint32_t du = DSTU4145BitLength(u, w), dv = DSTU4145BitLength(v, w);
  while (du != 0) {
    int32_t j = static_cast<int32_t>(du) - static_cast<int32_t>(dv);
    // Keeps u the longer of the two, so the shift is never negative. The cofactors must be swapped
    // along with u and v.
    if (j < 0) {
      std::swap(u, v);
      std::swap(g1, g2);
      j = -j;
      dv = DSTU4145BitLength(v, w);
    }
    // Aligning the top bits cancels the leading one, so the lengths shrink and the loop ends: u =
    // 1011 and v = 11 give j = 2 and u = 1011 ^ 1100 = 111. The same step on g1 and g2 preserves
    // the two relations.
    xor_shifted(u, v, static_cast<uint32_t>(j), w);
    xor_shifted(g1, g2, static_cast<uint32_t>(j), w);
    du = DSTU4145BitLength(u, w);
  }
  std::memcpy(out, g2, 80);
}

}  // namespace previous

// ---- Polynomial basis ----------------------------------------------------------------------------

struct PbCase {
  uint32_t m, k1, k2, k3;
};
// The benchmark argument is an index into this table, so DenseRange(0, 3) below must cover its
// four rows. A zero k2 marks a trinomial.
constexpr PbCase kPb[] = {{163, 7, 6, 3}, {257, 12, 0, 0}, {431, 5, 3, 1}, {571, 10, 5, 2}};

// Uniform below 2^m, with the words above cleared: for m = 163 six words are drawn and word 5
// keeps 3 bits.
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

// For products and squares this picks the routine; for the Euclidean inversion only kPrevious
// makes a difference.
enum class Path { kPortable, kFast, kPrevious };

// kind: 0 product, 1 square, 2 inversion (Euclid), 3 a^(2^m - 4) chain (this CPU's field ops).
template <int kKind, Path kPath>
void BM_Pb(benchmark::State& state) {
  const PbCase c = kPb[state.range(0)];
  // Only products and squares depend on the carry-less instructions here; the inversions are
  // measured on any CPU.
  if (kPath != Path::kPortable && kKind < 2 && !pb_fast_available()) {
    state.SkipWithError("no PCLMULQDQ or SSSE3, or KELM_CPU=portable");
    return;
  }
  DSTU4145PBField f{};
  DSTU4145PBFieldInit(&f, c.m, c.k1, c.k2, c.k3);
  std::mt19937 rng(c.m);
  uint32_t x[20], y[20] = {}, b[20];
  RandomElement(x, c.m, rng);
  RandomElement(b, c.m, rng);
  uint32_t *a = x, *r = y;
  // Portable defaults, replaced below only where the carry-less routines are compiled in. The
  // earlier inversion is plain 32-bit code, so its selection stands outside the #if.
  PbMul mul = &pb_mul_portable;
  PbSqr sqr = &pb_sqr_portable;
  auto inv = &DSTU4145PBInvert;
#if KELM_HAVE_CLMUL
  if (kPath == Path::kFast) mul = &pb_mul_clmul, sqr = &pb_sqr_spread;
  if (kPath == Path::kPrevious) mul = &previous::mul, sqr = &previous::sqr;
#endif
  if (kPath == Path::kPrevious) inv = &previous::invert;
  for (auto _ : state) {
    if (kKind == 0) {
      mul(r, a, b, f);  // each product feeds the next, as in a chain of field operations
      std::swap(a, r);
    } else if (kKind == 1) {
      sqr(a, a, f);
    } else if (kKind == 2) {
      inv(a, f, r);
      // Returns a single bit, enough to chain the inversions without really changing the operand.
      a[0] ^= r[0] & 2;
    } else {
      DSTU4145PBInverseCube(a, f, a);
    }
    // Here a is a pointer, so DoNotOptimize protects just its value; ClobberMemory makes the
    // compiler treat the element behind it as read and changed.
    benchmark::DoNotOptimize(a);
    benchmark::ClobberMemory();
  }
  Count(state, c.m);
}

// ---- Normal basis --------------------------------------------------------------------------------

constexpr uint32_t kNb[] = {173, 431};

// kind: 0 product, 1 square (rotation), 2 inversion; product: 0 rows, 1 ring comb, 2 ring clmul.
template <int kKind, int kProduct>
void BM_Nb(benchmark::State& state) {
  const uint32_t m = kNb[state.range(0)];
  // Just the carry-less ring product needs the instruction; squares and inversions are
  // instantiated with kProduct 0 and do not use mul.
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
      // Squaring in a normal basis rotates the coordinates cyclically, so the degree is all it
      // needs.
      DSTU4145NBSquare(a, a, m);
    } else {
      DSTU4145NBInvert(*field, work.get(), a, r);
      a[1] ^= r[1] & 4;
    }
    benchmark::DoNotOptimize(a);
  }
  Count(state, m);
}

// ---- Ratios --------------------------------------------------------------------------------------

// The console report, keeping each benchmark's time per operation for the ratios: the median
// when the run is repeated (--benchmark_repetitions), else the single measurement.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  // Results are kept under the run's name without an aggregate suffix, for instance
  // "pb_mul/clmul/2". Single repetitions of a repeated run are passed over, so that only their
  // median is stored.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        ns_[run.run_name.str()] = run.GetAdjustedCPUTime();
      else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
        ns_[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // "new / previous" for each polynomial-basis operation and field present in the run.
  void PrintRatios() const {
    // These names must match the registrations below; the argument that DenseRange appends
    // completes them, so row "pb_mul/clmul" with i = 1 is the product at m = 257.
    const char* rows[][3] = {{"product", "pb_mul/clmul", "pb_mul/previous_clmul"},
                             {"square", "pb_sqr/spread", "pb_sqr/previous_clmul"},
                             {"inversion", "pb_inv/euclid64", "pb_inv/previous_euclid32"}};
    std::printf("\nSpeed against the previous routines (time ratio, lower is faster):\n");
    for (size_t i = 0; i < std::size(kPb); ++i) {
      for (const auto& row : rows) {
        const auto now = ns_.find(std::string(row[1]) + "/" + std::to_string(i));
        const auto before = ns_.find(std::string(row[2]) + "/" + std::to_string(i));
        // A pair is printed only if both halves ran, so filtered or skipped benchmarks leave no
        // line.
        if (now == ns_.end() || before == ns_.end()) continue;
        std::printf("  m = %u %-9s %8.1f ns against %8.1f ns: %.2fx\n", kPb[i].m, row[0],
                    now->second, before->second, now->second / before->second);
      }
    }
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

BENCHMARK(BM_Pb<0, Path::kPortable>)->Name("pb_mul/comb")->DenseRange(0, 3);
BENCHMARK(BM_Pb<0, Path::kFast>)->Name("pb_mul/clmul")->DenseRange(0, 3);
BENCHMARK(BM_Pb<0, Path::kPrevious>)->Name("pb_mul/previous_clmul")->DenseRange(0, 3);
BENCHMARK(BM_Pb<1, Path::kPortable>)->Name("pb_sqr/table")->DenseRange(0, 3);
BENCHMARK(BM_Pb<1, Path::kFast>)->Name("pb_sqr/spread")->DenseRange(0, 3);
BENCHMARK(BM_Pb<1, Path::kPrevious>)->Name("pb_sqr/previous_clmul")->DenseRange(0, 3);
BENCHMARK(BM_Pb<2, Path::kFast>)->Name("pb_inv/euclid64")->DenseRange(0, 3);
BENCHMARK(BM_Pb<2, Path::kPrevious>)->Name("pb_inv/previous_euclid32")->DenseRange(0, 3);
BENCHMARK(BM_Pb<3, Path::kFast>)->Name("pb_inverse_cube/chain_this_cpu")->DenseRange(0, 3);
BENCHMARK(BM_Nb<0, 0>)->Name("nb_mul/rows")->DenseRange(0, 1);
BENCHMARK(BM_Nb<0, 1>)->Name("nb_mul/ring_comb")->DenseRange(0, 1);
BENCHMARK(BM_Nb<0, 2>)->Name("nb_mul/ring_clmul")->DenseRange(0, 1);
BENCHMARK(BM_Nb<1, 0>)->Name("nb_sqr/rotate")->DenseRange(0, 1);
BENCHMARK(BM_Nb<2, 0>)->Name("nb_inv/chain_this_cpu")->DenseRange(0, 1);

// Any argument the library does not know ends the program with status 1 before anything is
// measured, so a misspelt option cannot pass unnoticed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
