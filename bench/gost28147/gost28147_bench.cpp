// GOST 28147-89 throughput: each of our modes beside libgcrypt's GOST28147 on the same buffer and
// S-box (CryptoPro A), then a table of the ratios. libgcrypt has no gamma mode (G), so G is
// set against its ECB, as SS is; GOFB against its CFB (the same mode), the MAC against
// GOST28147_IMIT.
#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gost28147/block.h"
#include "gost28147/named_sboxes.h"
#include "gost28147/sbox.h"
#include "kelmbase/gost28147.h"

namespace {

constexpr size_t kBufferBytes = 16384;
constexpr const char* kOid = "1.2.643.2.2.31.1";  // CryptoPro A

const uint8_t kKey[32] = {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88, 0x77, 0x66, 0x55,
                          0x44, 0x33, 0x22, 0x11, 0x00, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
                          0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
const uint8_t kSynchro[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};

std::vector<uint8_t>& Buffer() {
  static std::vector<uint8_t> buf = [] {
    std::vector<uint8_t> b(kBufferBytes);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 131 + 7);
    return b;
  }();
  return buf;
}

// A state with key, CryptoPro A and synchro set.
GOST28147State* KelmState() {
  GOST28147State* s = GOST28147AcquireState();
  GOST28147SetStateParameters(s, kKey, GOST28147_PARAM_KEY);
  GOST28147SetStateParameters(s, kelm::gost28147::kSBoxCryptoProA, GOST28147_PARAM_SBOX);
  GOST28147SetStateParameters(s, kSynchro, GOST28147_PARAM_SYNCHRO);
  return s;
}

gcry_cipher_hd_t GcryptCipher(int mode) {
  gcry_cipher_hd_t h = nullptr;
  gcry_cipher_open(&h, GCRY_CIPHER_GOST28147, mode, 0);
  gcry_cipher_setkey(h, kKey, sizeof kKey);
  gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char*>(kOid), 0);
  if (mode != GCRY_CIPHER_MODE_ECB) gcry_cipher_setiv(h, kSynchro, sizeof kSynchro);
  return h;
}

void Done(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kBufferBytes));
}

using KelmOp = int32_t (*)(uint8_t*, uint32_t, GOST28147State*);

void RunKelm(benchmark::State& state, KelmOp op, uint32_t count) {
  GOST28147State* s = KelmState();
  auto& buf = Buffer();
  for (auto _ : state) {
    op(buf.data(), count, s);
    benchmark::ClobberMemory();
  }
  GOST28147ReleaseState(s);
  Done(state);
}

void Kelm_SS_Encrypt(benchmark::State& st) {
  RunKelm(st, GOST28147EncryptDataSSMode, kBufferBytes / 8);
}
void Kelm_SS_Decrypt(benchmark::State& st) {
  RunKelm(st, GOST28147DecryptDataSSMode, kBufferBytes / 8);
}
void Kelm_G(benchmark::State& st) { RunKelm(st, GOST28147EncryptDataGMode, kBufferBytes); }
void Kelm_GOFB_Encrypt(benchmark::State& st) {
  RunKelm(st, GOST28147EncryptDataGOFBMode, kBufferBytes);
}
void Kelm_GOFB_Decrypt(benchmark::State& st) {
  RunKelm(st, GOST28147DecryptDataGOFBMode, kBufferBytes);
}

// The one-block routine in a loop: what the four-block interleave gains.
void Kelm_SS_OneBlockAtATime(benchmark::State& state) {
  GOST28147SBoxTables t;
  GOST28147UncompressSBox(kelm::gost28147::kSBoxCryptoProA, &t.t[0][0]);
  auto& buf = Buffer();
  for (auto _ : state) {
    for (size_t off = 0; off < kBufferBytes; off += 8)
      GOST28147EncryptBlocks(buf.data() + off, kKey, &t.t[0][0]);
    benchmark::ClobberMemory();
  }
  Done(state);
}

void Kelm_MAC(benchmark::State& state) {
  GOST28147State* s = KelmState();
  auto& buf = Buffer();
  uint32_t mac = 0;
  for (auto _ : state) {
    GOST28147GetDataMAC(buf.data(), kBufferBytes, s);
    GOST28147GetStateParameters(s, &mac, GOST28147_PARAM_MAC);
    benchmark::DoNotOptimize(mac);
  }
  GOST28147ReleaseState(s);
  Done(state);
}

void RunGcrypt(benchmark::State& state, int mode, bool encrypt) {
  gcry_cipher_hd_t h = GcryptCipher(mode);
  auto& buf = Buffer();
  for (auto _ : state) {
    if (encrypt)
      gcry_cipher_encrypt(h, buf.data(), kBufferBytes, nullptr, 0);
    else
      gcry_cipher_decrypt(h, buf.data(), kBufferBytes, nullptr, 0);
    benchmark::ClobberMemory();
  }
  gcry_cipher_close(h);
  Done(state);
}

void Gcrypt_ECB_Encrypt(benchmark::State& st) { RunGcrypt(st, GCRY_CIPHER_MODE_ECB, true); }
void Gcrypt_ECB_Decrypt(benchmark::State& st) { RunGcrypt(st, GCRY_CIPHER_MODE_ECB, false); }
void Gcrypt_CFB_Encrypt(benchmark::State& st) { RunGcrypt(st, GCRY_CIPHER_MODE_CFB, true); }
void Gcrypt_CFB_Decrypt(benchmark::State& st) { RunGcrypt(st, GCRY_CIPHER_MODE_CFB, false); }

void Gcrypt_IMIT(benchmark::State& state) {
  gcry_mac_hd_t m = nullptr;
  gcry_mac_open(&m, GCRY_MAC_GOST28147_IMIT, 0, nullptr);
  gcry_mac_setkey(m, kKey, sizeof kKey);
  gcry_mac_ctl(m, GCRYCTL_SET_SBOX, const_cast<char*>(kOid), 0);
  auto& buf = Buffer();
  uint8_t tag[4];
  for (auto _ : state) {
    gcry_mac_reset(m);
    gcry_mac_write(m, buf.data(), kBufferBytes);
    size_t len = sizeof tag;
    gcry_mac_read(m, tag, &len);
    benchmark::DoNotOptimize(tag);
  }
  gcry_mac_close(m);
  Done(state);
}

// Pairs printed side by side.
BENCHMARK(Kelm_SS_Encrypt);
BENCHMARK(Gcrypt_ECB_Encrypt);
BENCHMARK(Kelm_SS_Decrypt);
BENCHMARK(Gcrypt_ECB_Decrypt);
BENCHMARK(Kelm_G);
BENCHMARK(Kelm_SS_OneBlockAtATime);
BENCHMARK(Kelm_GOFB_Encrypt);
BENCHMARK(Gcrypt_CFB_Encrypt);
BENCHMARK(Kelm_GOFB_Decrypt);
BENCHMARK(Gcrypt_CFB_Decrypt);
BENCHMARK(Kelm_MAC);
BENCHMARK(Gcrypt_IMIT);

// Collects each run's bytes per second for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
        rate_[r.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    struct Pair {
      const char *ours, *theirs, *target;
    };
    const Pair pairs[] = {
        {"Kelm_SS_Encrypt", "Gcrypt_ECB_Encrypt", "2.9"},
        {"Kelm_SS_Decrypt", "Gcrypt_ECB_Decrypt", "2.9"},
        {"Kelm_G", "Gcrypt_ECB_Encrypt", "2.9"},
        {"Kelm_GOFB_Encrypt", "Gcrypt_CFB_Encrypt", "1.0"},
        {"Kelm_GOFB_Decrypt", "Gcrypt_CFB_Decrypt", "1.0"},
        {"Kelm_MAC", "Gcrypt_IMIT", "1.0"},
    };
    std::printf("\n%-20s %-20s %10s %10s %7s %7s\n", "KelmBase", "libgcrypt", "MB/s", "MB/s",
                "ratio", "target");
    for (const Pair& p : pairs) {
      auto a = rate_.find(p.ours), b = rate_.find(p.theirs);
      if (a == rate_.end() || b == rate_.end() || b->second <= 0) continue;
      std::printf("%-20s %-20s %10.1f %10.1f %7.2f %7s\n", p.ours, p.theirs, a->second / 1e6,
                  b->second / 1e6, a->second / b->second, p.target);
    }
  }

 private:
  std::map<std::string, double> rate_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!gcry_check_version(nullptr)) return 1;
  gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
