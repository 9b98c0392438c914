// DSTU 7624 ECB (encryption and decryption), CTR, CFB decryption (whole-block segments) and CBC
// decryption throughput at all five sizes, with Crypto++'s Kalyna on the same buffers in the same binary (its
// CTR is the generic counter mode, a different keystream at equal cost): 64 KiB buffers, and 1 MiB
// decrypted in place. Reports cycles per byte
// at the measured core clock (cpb_core) and at the time-stamp counter's nominal rate (cpb_tsc), and
// at the end Crypto++'s time over ours for every row (the speed-up; medians when repeated).
// KelmGroup runs the group routines the modes use (vector rounds where the CPU has them) beside
// the table rounds alone (both byte-walk forms: plain, and with BEXTR, which only runs where the
// CPU has BMI1) and the portable C++ rounds. KELM_CPU=portable forces the plain table rounds
// everywhere (byte-walk rounds on x86-64, which need no extension); KELM_CPU=noavx512 runs what a
// processor without AVX-512 chooses (the BEXTR form on AMD cores). On a shared
// machine compare medians of interleaved runs, pinned to one core:
//   taskset -c 3 dstu7624_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cryptopp/kalyna.h>
#include <cryptopp/modes.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/cycles.h"
#include "core/cpu.h"
#include "dstu7624/cipher.h"
#include "kelmbase/dstu7624.h"

namespace {

constexpr size_t kBufferBytes = 65536;
constexpr size_t kLargeBytes = 1 << 20;

// The seed keeps the inputs apart: 1 for keys, 2 for IVs, 3 for data. Both sides must use the same
// seeds to work on the same bytes.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + seed);
  return v;
}

void Count(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  kelm::bench::report_cycles_per_byte(state, static_cast<double>(bytes));
}

// Sizes are set before the key and IV, because those two calls pass a bare pointer with no length.
// The caller owns the returned state and must release it.
DSTU7624State* KelmState(uint32_t block_bits, uint32_t key_bits) {
  DSTU7624State* s = DSTU7624AcquireState();
  const auto key = Pattern(key_bits / 8, 1), iv = Pattern(block_bits / 8, 2);
  DSTU7624SetStateParameters(s, &block_bits, DSTU7624_PARAM_BLOCK_SIZE);
  DSTU7624SetStateParameters(s, &key_bits, DSTU7624_PARAM_KEY_SIZE);
  DSTU7624SetStateParameters(s, key.data(), DSTU7624_PARAM_KEY);
  DSTU7624SetStateParameters(s, iv.data(), DSTU7624_PARAM_IV);
  return s;
}

// ECB over `bytes` in place, encrypting or decrypting.
void KelmEcb(benchmark::State& state, uint32_t block_bits, uint32_t key_bits, bool decrypt, size_t bytes) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  auto buf = Pattern(bytes, 3);
  const auto blocks = static_cast<uint32_t>(bytes / (block_bits / 8));
  for (auto _ : state) {
    if (decrypt) {
      DSTU7624DecryptDataECBMode(buf.data(), blocks, s);
    } else {
      DSTU7624EncryptDataECBMode(buf.data(), blocks, s);
    }
    benchmark::DoNotOptimize(buf.data());
  }
  Count(state, bytes);
  DSTU7624ReleaseState(s);
}

void KelmCtr(benchmark::State& state, uint32_t block_bits, uint32_t key_bits) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  auto buf = Pattern(kBufferBytes, 3);
  for (auto _ : state) {
    DSTU7624EncryptDataCTRMode(buf.data(), 8ull * kBufferBytes, s);
    benchmark::DoNotOptimize(buf.data());
  }
  Count(state, kBufferBytes);
  DSTU7624ReleaseState(s);
}

// CFB decryption with whole-block segments, which runs groups of blocks side by side.
void KelmCfbDecrypt(benchmark::State& state, uint32_t block_bits, uint32_t key_bits) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  auto buf = Pattern(kBufferBytes, 3);
  for (auto _ : state) {
    DSTU7624DecryptDataCFBMode(buf.data(), 8ull * kBufferBytes, block_bits, s);
    benchmark::DoNotOptimize(buf.data());
  }
  Count(state, kBufferBytes);
  DSTU7624ReleaseState(s);
}

// CBC decryption, which runs groups of blocks side by side (no padding removed).
void KelmCbcDecrypt(benchmark::State& state, uint32_t block_bits, uint32_t key_bits) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  auto buf = Pattern(kBufferBytes, 3);
  uint64_t result = 0;
  for (auto _ : state) {
    DSTU7624DecryptDataCBCMode(buf.data(), 8ull * kBufferBytes, 0, &result, s);
    benchmark::DoNotOptimize(buf.data());
  }
  Count(state, kBufferBytes);
  DSTU7624ReleaseState(s);
}

// Group routines straight on a buffer of words: the chosen ones, the table rounds whatever the
// CPU, or the portable C++ table rounds.
void KelmGroup(benchmark::State& state, uint32_t block_bits, uint32_t key_bits,
               const kelm::dstu7624::GroupRoutines& routines, bool decrypt) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  const uint32_t index = s->routine[kelm::dstu7624::kEncryptBlock];
  const kelm::dstu7624::BlockFn group = decrypt ? routines.decrypt[index] : routines.encrypt[index];
  const DSTUSBoxSet& sboxes = decrypt ? s->inverse_sboxes : s->sboxes;
  const DSTURoundTables& tables = decrypt ? s->inverse : s->forward;
  const uint64_t* keys = decrypt ? s->dec_keys : s->enc_keys;
  std::vector<uint64_t> buf(kBufferBytes / 8, 0x0123456789ABCDEFull);
  const size_t step = kelm::dstu7624::kGroupBlocks[index] * s->nb;
  for (auto _ : state) {
    for (size_t i = 0; i + step <= buf.size(); i += step) group(sboxes, tables, buf.data() + i, keys);
    benchmark::DoNotOptimize(buf.data());
  }
  Count(state, kBufferBytes);
  DSTU7624ReleaseState(s);
}

template <typename Cipher>
void CryptoppEcb(benchmark::State& state, uint32_t key_bits, bool decrypt, size_t bytes) {
  const auto key = Pattern(key_bits / 8, 1);
  typename CryptoPP::ECB_Mode<Cipher>::Encryption enc(key.data(), key.size());
  typename CryptoPP::ECB_Mode<Cipher>::Decryption dec(key.data(), key.size());
  auto buf = Pattern(bytes, 3);
  for (auto _ : state) {
    if (decrypt) {
      dec.ProcessData(buf.data(), buf.data(), buf.size());
    } else {
      enc.ProcessData(buf.data(), buf.data(), buf.size());
    }
    benchmark::DoNotOptimize(buf.data());
  }
  Count(state, bytes);
}

// Crypto++ modes with an IV over 64 KiB in place: Mode<Cipher> is the mode object.
template <typename Cipher>
using CryptoppCfbDecryption = typename CryptoPP::CFB_Mode<Cipher>::Decryption;
template <typename Cipher>
using CryptoppCtrEncryption = typename CryptoPP::CTR_Mode<Cipher>::Encryption;
template <typename Cipher>
using CryptoppCbcDecryption = typename CryptoPP::CBC_Mode<Cipher>::Decryption;

template <template <typename> class Mode, typename Cipher>
void CryptoppStream(benchmark::State& state, uint32_t key_bits) {
  const auto key = Pattern(key_bits / 8, 1);
  const auto iv = Pattern(Cipher::BLOCKSIZE, 2);
  Mode<Cipher> mode(key.data(), key.size(), iv.data());
  auto buf = Pattern(kBufferBytes, 3);
  for (auto _ : state) {
    mode.ProcessData(buf.data(), buf.data(), buf.size());
    benchmark::DoNotOptimize(buf.data());
  }
  Count(state, kBufferBytes);
}

struct Size {
  const char* name;
  uint32_t block_bits, key_bits;
};
constexpr Size kSizes[] = {{"128_128", 128, 128}, {"128_256", 128, 256}, {"256_256", 256, 256},
                           {"256_512", 256, 512}, {"512_512", 512, 512}};

void CryptoppEcbAny(benchmark::State& st, const Size& z, bool decrypt, size_t bytes) {
  if (z.block_bits == 128) return CryptoppEcb<CryptoPP::Kalyna128>(st, z.key_bits, decrypt, bytes);
  if (z.block_bits == 256) return CryptoppEcb<CryptoPP::Kalyna256>(st, z.key_bits, decrypt, bytes);
  return CryptoppEcb<CryptoPP::Kalyna512>(st, z.key_bits, decrypt, bytes);
}
template <template <typename> class Mode>
void CryptoppStreamAny(benchmark::State& st, const Size& z) {
  if (z.block_bits == 128) return CryptoppStream<Mode, CryptoPP::Kalyna128>(st, z.key_bits);
  if (z.block_bits == 256) return CryptoppStream<Mode, CryptoPP::Kalyna256>(st, z.key_bits);
  return CryptoppStream<Mode, CryptoPP::Kalyna512>(st, z.key_bits);
}

// Rows "<what>/kelm/<size>" and "<what>/cryptopp/<size>".
void Register() {
  struct Ecb {
    const char* what;
    bool decrypt;
    size_t bytes;
  };
  constexpr Ecb kEcb[] = {{"ecb_enc", false, kBufferBytes},
                          {"ecb_dec", true, kBufferBytes},
                          {"ecb_dec_1MiB", true, kLargeBytes}};
  for (const Ecb& e : kEcb) {
    for (const Size& z : kSizes) {
      const std::string tail = std::string("/") + z.name;
      benchmark::RegisterBenchmark((e.what + std::string("/kelm") + tail).c_str(), [z, e](benchmark::State& st) {
        KelmEcb(st, z.block_bits, z.key_bits, e.decrypt, e.bytes);
      });
      benchmark::RegisterBenchmark((e.what + std::string("/cryptopp") + tail).c_str(),
                                   [z, e](benchmark::State& st) { CryptoppEcbAny(st, z, e.decrypt, e.bytes); });
    }
  }
  for (const Size& z : kSizes) {
    const std::string tail = std::string("/") + z.name;
    benchmark::RegisterBenchmark(("ctr/kelm" + tail).c_str(),
                                 [z](benchmark::State& st) { KelmCtr(st, z.block_bits, z.key_bits); });
    benchmark::RegisterBenchmark(("ctr/cryptopp" + tail).c_str(), [z](benchmark::State& st) { CryptoppStreamAny<CryptoppCtrEncryption>(st, z); });
    benchmark::RegisterBenchmark(("cfb_dec/kelm" + tail).c_str(),
                                 [z](benchmark::State& st) { KelmCfbDecrypt(st, z.block_bits, z.key_bits); });
    benchmark::RegisterBenchmark(("cfb_dec/cryptopp" + tail).c_str(),
                                 [z](benchmark::State& st) { CryptoppStreamAny<CryptoppCfbDecryption>(st, z); });
    benchmark::RegisterBenchmark(("cbc_dec/kelm" + tail).c_str(),
                                 [z](benchmark::State& st) { KelmCbcDecrypt(st, z.block_bits, z.key_bits); });
    benchmark::RegisterBenchmark(("cbc_dec/cryptopp" + tail).c_str(),
                                 [z](benchmark::State& st) { CryptoppStreamAny<CryptoppCbcDecryption>(st, z); });
  }
  for (const Size& z : kSizes) {
    for (bool decrypt : {false, true}) {
      const std::pair<const char*, const kelm::dstu7624::GroupRoutines*> kinds[] = {
          {"chosen/", &kelm::dstu7624::group_routines_for_this_cpu()},
          {"tables/", &kelm::dstu7624::kTableGroupRoutines},
          {"tables_bextr/", &kelm::dstu7624::kBextrTableGroupRoutines},
          {"tables_bextr_avx2/", &kelm::dstu7624::kBextrTableVectorMixGroupRoutines},
          {"portable/", &kelm::dstu7624::kPortableGroupRoutines}};
      for (const auto& [kind, routines] : kinds) {
        // BEXTR and AVX2 are illegal instructions on a CPU without BMI1 or AVX2.
        const bool avx2 = routines == &kelm::dstu7624::kBextrTableVectorMixGroupRoutines;
        const bool bextr = avx2 || routines == &kelm::dstu7624::kBextrTableGroupRoutines;
        if ((bextr && !kelm::cpu::has_bmi1()) || (avx2 && !kelm::cpu::has_avx2())) continue;
        const std::string name = std::string(decrypt ? "group_dec/" : "group_enc/") + kind + z.name;
        benchmark::RegisterBenchmark(name.c_str(), [z, routines, decrypt](benchmark::State& st) {
          KelmGroup(st, z.block_bits, z.key_bits, *routines, decrypt);
        });
      }
    }
  }
}

// The console report, keeping each row's time for the speed-ups: the median when repeated.
class SpeedupReporter : public benchmark::ConsoleReporter {
 public:
  SpeedupReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if ((run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") ||
          (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
        ns_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintSpeedups() const {
    std::printf("\nGroup routines: %s. Core clock %.2f GHz (measured), time-stamp counter %.2f GHz.\n",
                kelm::dstu7624::group_routines_provider(), kelm::bench::core_hz() / 1e9,
                kelm::bench::tsc_hz() / 1e9);
    std::printf("Speed-up against Crypto++ (its time over ours):\n");
    for (const char* what : {"ecb_enc", "ecb_dec", "ecb_dec_1MiB", "ctr", "cfb_dec"}) {
      std::printf("  %-13s", what);
      for (const Size& z : kSizes) {
        const auto ours = ns_.find(std::string(what) + "/kelm/" + z.name);
        const auto theirs = ns_.find(std::string(what) + "/cryptopp/" + z.name);
        if (ours == ns_.end() || theirs == ns_.end()) continue;
        std::printf("  %s %.2fx", z.name, theirs->second / ours->second);
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  SpeedupReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSpeedups();
  benchmark::Shutdown();
  return 0;
}
