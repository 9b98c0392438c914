// DSTU 4145 curve operations on standard curves (polynomial basis m = 163, 257, 431; normal
// basis m = 431): the field product, square and inversion, comb multiplication of the base point
// and joint multiplication s P + r Q, each with this CPU's (carry-less) field product and with the
// portable one; the multiplications over the projective tables, the x-only ladder and the joint
// table build with this CPU's (all portable under KELM_CPU=portable). After the run the ratios to
// the field product of the same run are printed (medians with --benchmark_repetitions). In
// normal basis the product is that of the permuted form the point arithmetic runs in; mul_basis
// is DSTU4145NBMul.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/cpu.h"
#include "dstu4145/curve/ladder.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/curve/tables_fast.h"

namespace {

using namespace kelm::dstu4145;

// One row per benchmarked curve. k1, k2 and k3 are the middle exponents of the reduction
// polynomial: pb163 is x^163 + x^7 + x^6 + x^3 + 1, and zeros in k2 and k3 mean a trinomial, as in
// x^257 + x^12 + 1. A normal basis has no such polynomial, so nb431 leaves them all 0. The strings
// are hexadecimal, most significant digit first.
struct CurveCase {
  const char* name;
  bool normal;
  uint32_t m, k1, k2, k3, A;
  const char *B, *n, *Px, *Py;
};

// From tests/data/dstu4145_curves.txt (PB_m163, PB_m257, PB_m431, NB_m431).
const CurveCase kCurves[] = {
    {"pb163", false, 163, 7, 6, 3, 1, "5FF6108462A2DC8210AB403925E638A19C1455D21",
     "400000000000000000002BEC12BE2262D39BCF14D", "2E2F85F5DD74CE983A5C4237229DAF8A3F35823BE",
     "3826F008A8C51D7B95284D9D03FF0E00CE2CD723A"},
    {"pb257", false, 257, 12, 0, 0, 0,
     "1CEF494720115657E18F938D7A7942394FF9425C1458C57861F9EEA6ADBE3BE10",
     "800000000000000000000000000000006759213AF182E987D3E17714907D470D",
     "02A29EF207D0E9B6C55CD260B306C7E007AC491CA1B10C62334A9E8DCD8D20FB7",
     "10686D41FF744D4449FCCF6D8EEA03102E6812C93A9D60B978B702CF156D814EF"},
    {"pb431", false, 431, 5, 3, 1, 1,
     "03CE10490F6A708FC26DFE8C3D27C4F94E690134D5BFF988D8D28AAEAEDE975936C66BAC536B18AE2DC312CA"
     "493117DAA469C640CAF3",
     "3FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBA3175458009A8C0A724F02F81AA8A1FCBAF"
     "80D90C7A95110504CF",
     "1A62BA79D98133A16BBAE7ED9A8E03C32E0824D57AEF72F88986874E5AAE49C27BED49A2A95058068426C217"
     "1E99FD3B43C5947C857D",
     "70B5E1E14031C1F70BBEFE96BDDE66F451754B4CA5F48DA241F331AA396B8D1839A855C1769B1EA14BA53308"
     "B5E2723724E090E02DB9"},
    {"nb431", true, 431, 0, 0, 0, 1,
     "53FB7AF7B4407000A6F226AD6BAD28378646BD83F1F940810A4C19536EE65E53F40F973F2F06C5E80EFE3B43"
     "651BD5FF8B06BA5F9299",
     "3FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBA3175458009A8C0A724F02F81AA8A1FCBAF"
     "80D90C7A95110504CF",
     "2020182CFCD7C724157B363D4ABFD4C16251773C595D4E5C88572FA9D5EBB58142326448C08D3EE3E17E40B8"
     "35D3090DCFBA7C5ADEA6",
     "18E1B6EFB28EEF8A1F9C1859ED57C74CA747E4E1A60294C005D1920E80903A432929855828DD7F21714F837E"
     "119A044987F00110ADAD"},
};

// Walks the string from its last digit, so w comes out least significant word first: digit k lands
// in word k / 8 at bit 4 * (k % 8). "1A2" gives w[0] = 0x1A2. All 20 words are cleared first, so
// short strings are zero-extended; w must have room for 20 words, which is 160 digits.
void FromHex(const char* hex, uint32_t* w) {
  std::memset(w, 0, 80);
  const size_t len = std::strlen(hex);
  for (size_t k = 0; k < len; ++k) {
    const char c = hex[len - 1 - k];
    // Digits sort before letters in ASCII, and OR with 0x20 folds upper case to lower: 'B' becomes
    // 'b' and gives 11.
    const uint32_t v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    w[k / 8] |= v << (4 * (k % 8));
  }
}

// A state with curve, base point, tables, a private key and a public key Q = d P.
struct Setup {
  // The state keeps plain pointers to nb_field and nb_work, which this struct owns, so the three
  // have to live and die together.
  std::unique_ptr<DSTU4145State> state = std::make_unique<DSTU4145State>();
  std::unique_ptr<DSTU4145NBField> nb_field;
  std::unique_ptr<DSTU4145NBWork> nb_work;
  uint32_t s[20] = {}, r[20] = {};

  // The steps depend on each other: curve and base point, then the base tables, then the scalars
  // and their recoding, then Q by a comb multiplication over those tables, and last the joint
  // table, which needs Q.
  explicit Setup(const CurveCase& c) {
    DSTU4145State& st = *state;
    std::memset(&st, 0, sizeof st);
    uint32_t px[20], py[20];
    FromHex(c.B, st.B);
    FromHex(c.n, st.n);
    FromHex(c.Px, px);
    FromHex(c.Py, py);
    st.m = c.m;
    // Words per field element, rounded up: 6 for m = 163, 9 for 257, 14 for 431.
    st.w = (c.m + 31) / 32;
    st.A = c.A;
    st.n_bits = DSTU4145BitLength(st.n, 20);
    if (c.normal) {
      st.basis = kBasisNormal;
      nb_field = std::make_unique<DSTU4145NBField>();
      nb_work = std::make_unique<DSTU4145NBWork>();
      DSTU4145NBFieldInit(c.m, nb_field.get());
      st.nb_field = nb_field.get();
      st.nb_work = nb_work.get();
      DSTU4145NBCurveInit(&st.curve, c.A, st.B, c.m);
      DSTU4145NBMakePoint(&st.base, px, py, st.n, c.m);
      DSTU4145NBBuildBaseTables(&st);
    } else {
      DSTU4145PBCurveInit(&st.curve, c.A, st.B, c.m, c.k1, c.k2, c.k3);
      // These tables are built from curve.B and curve.c, so they can come only after the curve's
      // initialization has filled both.
      DSTU4145PBBuildMulTable(st.curve.B, &st.mul_b, st.w);
      DSTU4145PBBuildMulTable(st.curve.c, &st.mul_c, st.w);
      std::memcpy(st.base.X, px, 80);
      std::memcpy(st.base.Y, py, 80);
      // Setting word 0 alone makes Z equal to 1 because the memset above has already cleared the
      // other words.
      st.base.Z[0] = 1;
      std::memcpy(st.base.n, st.n, 80);
      DSTU4145PBBuildBaseTables(&st);
    }
    // The seed is the degree, so every run of the program draws the same scalars for a curve and
    // timings can be compared between runs.
    std::mt19937 rng(c.m);
    // Draws bitlen(n) - 1 random bits, which keeps k below n without a comparison. For pb163 n has
    // 163 bits, so k gets 162: six words are drawn and the mask leaves 2 bits of word 5.
    auto random_below_n = [&](uint32_t* k) {
      std::memset(k, 0, 80);
      const uint32_t bits = st.n_bits - 1;
      for (uint32_t i = 0; i < (bits + 31) / 32; ++i) k[i] = rng();
      if (bits % 32) k[bits / 32] &= (1u << (bits % 32)) - 1;
    };
    random_below_n(st.d);
    random_below_n(st.e);
    random_below_n(s);
    random_below_n(r);
    // The recoding is given no scalar, only the state, so st.d and st.e must both be set by now.
    DSTU4145CombRecode(&st, 1);
    DSTU4145CombRecode(&st, 0);
    // Affine result of the comb multiplication: x in words 0 to 19, y in words 20 to 39.
    uint32_t q[40];
    if (c.normal) {
      DSTU4145NBCombMul(&st, q, 1, 0);
      DSTU4145NBMakePoint(&st.Q, q, q + 20, st.n, c.m);
      DSTU4145NBBuildJointTable(&st);
    } else {
      DSTU4145PBCombMul(&st, q, 1, 0);
      std::memcpy(st.Q.X, q, 80);
      std::memcpy(st.Q.Y, q + 20, 80);
      st.Q.Z[0] = 1;
      DSTU4145PBBuildJointTable(&st);
    }
  }
};

// The benchmark function is entered several times per result while the library looks for a
// suitable iteration count, so the costly set-up is built once per curve and kept until exit. All
// benchmarks of a curve share it. There is no lock, so the benchmarks must stay single-threaded,
// as they are registered here.
Setup& SetupFor(int index) {
  static std::map<int, std::unique_ptr<Setup>> setups;
  // The first access for an index inserts a null pointer, which the next line replaces. The
  // reference returned stays valid when more curves are added, since each Setup has its own heap
  // allocation.
  auto& p = setups[index];
  if (!p) p = std::make_unique<Setup>(kCurves[index]);
  return *p;
}

// True means the caller must return at once. The skipped run is reported as an error, so
// RatioReporter stores no time for it and the "fast" line drops out of the ratios.
bool NeedsClmul(benchmark::State& bs, bool portable) {
  if (!portable && !pb_fast_available()) {
    bs.SkipWithError("no fast product on this CPU: it runs the portable one");
    return true;
  }
  return false;
}

// The operation is a template argument of BM_Curve, hence a constant in each instantiation, and
// the compiler can resolve the switch in the timed loop ahead of time.
enum Op { kMul, kMulBasis, kSqr, kInv, kComb, kCombProjective, kJoint, kJointWindowed, kLadder, kBuildJoint, kBuildBaseAffine };

template <Op kOp, bool kPortable>
void BM_Curve(benchmark::State& bs, int index) {
  const CurveCase& c = kCurves[index];
  // The operations for which kPortable really selects the field product. The others call routines
  // that choose by CPU, so they must not be skipped when the fast product is absent. Keep this
  // list in step with the entries in Register that have a portable function.
  constexpr bool kHasPortableTwin = kOp == kMul || kOp == kMulBasis || kOp == kSqr ||
                                    kOp == kInv || kOp == kComb || kOp == kJoint;
  if (kHasPortableTwin && NeedsClmul(bs, kPortable)) return;
  Setup& setup = SetupFor(index);
  DSTU4145State& st = *setup.state;
  uint32_t a[20], b[20], out[60];
  // Work on copies: the loop overwrites a, while setup.s and setup.r are shared with later
  // benchmarks and serve as the scalars of the joint multiplication.
  std::memcpy(a, setup.s, 80);
  std::memcpy(b, setup.r, 80);
  if (c.m % 32) a[c.m / 32] &= (1u << (c.m % 32)) - 1;  // field elements below 2^m
  if (c.m % 32) b[c.m / 32] &= (1u << (c.m % 32)) - 1;
  const comb::PbFieldOps pb = comb::MakePbOps(st, kPortable);
  // Normal basis: the point arithmetic runs in the permuted form; the product in the basis
  // itself (DSTU4145NBMul) is mul_basis.
  const comb::NbFieldOps nb_basis = c.normal ? comb::MakeNbOps(st, kPortable) : comb::NbFieldOps{};
  const comb::NbPermOps nb = c.normal ? comb::MakeNbPermOps(st, kPortable) : comb::NbPermOps{};
  // Only mul_basis takes its operands as plain basis coordinates; every other normal-basis field
  // operation expects the permuted form, so a and b are converted in place before timing starts.
  if (c.normal && kOp != kMulBasis) {
    nb.FromBasis(a, a);
    nb.FromBasis(b, b);
  }
  for (auto _ : bs) {
    switch (kOp) {
      case kMulBasis:  // normal basis only
        nb_basis.Mul(out, a, b);
        // Feeding the product back makes each multiplication wait for the one before, so the loop
        // measures latency and not overlapped throughput. It also keeps the compiler from moving a
        // repeated product out of the loop.
        a[0] ^= out[0];
        break;
      case kMul:
        if (c.normal) {
          nb.Mul(out, a, b);
        } else {
          pb.Mul(out, a, b);
        }
        a[0] ^= out[0];
        break;
      case kSqr:
        if (c.normal) {
          nb.Sqr(a, a);
        } else {
          pb.Sqr(a, a);
        }
        break;
      case kInv:
        if (c.normal) {
          nb.Inv(out, a);
        } else {
          pb.Inv(out, a);
        }
        // One bit of the result is enough to chain the inversions, and it leaves a nearly
        // unchanged: a cannot become zero while it has another bit set.
        a[0] ^= out[0] & 2;
        break;
      // Nothing is fed back from here on: scalars, points and tables come from the shared state,
      // so each pass repeats the same work.
      case kComb:
        if (c.normal) {
          comb::CombMulAffine(nb, st, out, 0, 1);
        } else {
          comb::CombMulAffine(pb, st, out, 0, 1);
        }
        break;
      case kCombProjective:
        (c.normal ? DSTU4145NBCombMulProjective : DSTU4145PBCombMulProjective)(&st, out, 0, 1);
        break;
      case kJoint: {
        DSTU4145TableEntry acc;
        if (c.normal) {
          // The sum is left in acc, and AffineOf then produces the affine result, so that
          // conversion is part of the measured time.
          comb::JointMulAffine(nb, st, setup.s, setup.r, &acc);
          comb::AffineOf(nb, acc, out, nullptr);
        } else {
          comb::JointMulAffine(pb, st, setup.s, setup.r, &acc);
          comb::AffineOf(pb, acc, out, nullptr);
        }
        break;
      }
      case kJointWindowed:
        (c.normal ? DSTU4145NBJointMulWindowed : DSTU4145PBJointMulWindowed)(&st, setup.s,
                                                                              setup.r, out);
        break;
      case kLadder:  // polynomial basis only
        DSTU4145PBLadderMul(&st, st.Q, st.d, out);
        break;
      case kBuildBaseAffine:
        (c.normal ? DSTU4145NBBuildBaseAffine : DSTU4145PBBuildBaseAffine)(&st);
        break;
      case kBuildJoint:
        (c.normal ? DSTU4145NBBuildJointTable : DSTU4145PBBuildJointTable)(&st);
        break;
    }
    // Without these two the compiler could discard work whose results nobody reads.
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(a);
  }
  bs.SetItemsProcessed(static_cast<int64_t>(bs.iterations()));
}

// Remembers every result's time per iteration, for the ratios; with --benchmark_repetitions
// the medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Skipped benchmarks arrive here as errors with no usable time; leaving them out lets Time
      // answer 0 for them.
      if (r.error_occurred) continue;
      const std::string name = r.benchmark_name();
      if (r.run_type != Run::RT_Aggregate) {
        // With repetitions each one overwrites the last, which does no harm because Time prefers
        // the median.
        times_[name] = r.GetAdjustedRealTime();
      } else if (r.aggregate_name == "median") {
        // The name of an aggregate carries its kind, so "mul/fast/pb257_median" is cut back to
        // "mul/fast/pb257", the key used for lookups.
        medians_[name.substr(0, name.size() - std::strlen("_median"))] = r.GetAdjustedRealTime();
      }
    }
  }
  // The median of a name when there is one, else its single run, else 0.
  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }
  // Looks results up by the names that Register builds, operation/kind/curve, so a renamed
  // operation or kind has to be changed in both places.
  void PrintRatios() const {
    std::printf("\nRatios in units of one field product of the same run:\n");
    for (const auto& c : kCurves) {
      for (const char* kind : {"fast", "portable"}) {
        const std::string sfx = std::string("/") + kind + "/" + c.name;
        auto t = [&](const char* op) { return Time(op + sfx); };
        const double mul = t("mul");
        // No product time, because of a benchmark filter or a skip, means no unit to divide by.
        // Another operation that was not run simply prints as 0.
        if (mul <= 0) continue;
        std::printf("  %-6s %-8s comb %5.0f  joint %5.0f  square %4.2f  inversion %5.1f", c.name,
                    kind, t("comb") / mul, t("joint") / mul, t("sqr") / mul, t("inv") / mul);
        // The ladder runs with this CPU's products: the fast ones unless KELM_CPU=portable.
        const double ladder = Time(std::string("ladder/this_cpu/") + c.name);
        // True for just one of the two kinds. With the fast product available it is "fast";
        // without it both sides are false for "portable", which then matches. The ladder is thus
        // divided by the product it actually ran on.
        const bool this_cpu = (std::strcmp(kind, "fast") == 0) == pb_fast_available();
        if (ladder > 0 && this_cpu) std::printf("  ladder %5.0f", ladder / mul);
        std::printf("\n");
      }
    }
  }

 private:
  std::map<std::string, double> times_, medians_;
};

// A null portable function marks an operation that has no twin; pb_only and nb_only keep an
// operation away from curves of the other basis.
void Register() {
  struct Entry {
    const char* op;
    void (*fast)(benchmark::State&, int);
    void (*portable)(benchmark::State&, int);
    bool pb_only, nb_only;
  };
  const Entry entries[] = {
      {"mul", BM_Curve<kMul, false>, BM_Curve<kMul, true>, false, false},
      {"mul_basis", BM_Curve<kMulBasis, false>, BM_Curve<kMulBasis, true>, false, true},
      {"sqr", BM_Curve<kSqr, false>, BM_Curve<kSqr, true>, false, false},
      {"inv", BM_Curve<kInv, false>, BM_Curve<kInv, true>, false, false},
      {"comb", BM_Curve<kComb, false>, BM_Curve<kComb, true>, false, false},
      {"joint", BM_Curve<kJoint, false>, BM_Curve<kJoint, true>, false, false},
      {"comb_projective", BM_Curve<kCombProjective, false>, nullptr, false, false},
      {"joint_windowed", BM_Curve<kJointWindowed, false>, nullptr, false, false},
      {"ladder", BM_Curve<kLadder, false>, nullptr, true, false},
      {"build_joint_table", BM_Curve<kBuildJoint, false>, nullptr, false, false},
      {"build_base_affine", BM_Curve<kBuildBaseAffine, false>, nullptr, false, false},
  };
  for (const Entry& e : entries) {
    for (int i = 0; i < static_cast<int>(std::size(kCurves)); ++i) {
      if ((e.pb_only && kCurves[i].normal) || (e.nb_only && !kCurves[i].normal)) continue;
      const std::string sfx = std::string("/") + kCurves[i].name;
      // Without a portable twin the entry runs with this CPU's products (KELM_CPU=portable
      // makes them portable).
      const char* kind = e.portable ? "/fast" : "/this_cpu";
      // The extra argument i is passed on to BM_Curve as its curve index. The result is a name
      // such as "comb/fast/pb163" or "ladder/this_cpu/pb257".
      benchmark::RegisterBenchmark((std::string(e.op) + kind + sfx).c_str(), e.fast, i);
      if (e.portable)
        benchmark::RegisterBenchmark((std::string(e.op) + "/portable" + sfx).c_str(), e.portable,
                                     i);
    }
  }
}

}  // namespace

// Written out because the ratios need a reporter of their own, which must outlive the run to print
// what it collected. Registration has to come before the run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
