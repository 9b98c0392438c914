// GOST 28147-89 throughput: each of our modes beside libgcrypt's GOST28147 on the same buffer,
// key and S-box (CryptoPro A). libgcrypt has no gamma mode (G), so G is set against its ECB, as
// SS is; GOFB against its CFB (the same mode); the MAC against GOST28147_IMIT.
//
// After the Google Benchmark rows, a ratio table from paired runs: the two sides alternate pass by
// pass and the median of the per-round ratios is printed, so that load from other processes on
// the machine, which shifts both sides alike, does not decide the ratio.
#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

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

// Everything both sides work on, set up once.
struct Bench {
  Bench() : buf(kBufferBytes) {
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 131 + 7);
    state = GOST28147AcquireState();
    GOST28147SetStateParameters(state, kKey, GOST28147_PARAM_KEY);
    GOST28147SetStateParameters(state, kelm::gost28147::kSBoxCryptoProA, GOST28147_PARAM_SBOX);
    GOST28147SetStateParameters(state, kSynchro, GOST28147_PARAM_SYNCHRO);
    GOST28147UncompressSBox(kelm::gost28147::kSBoxCryptoProA, &tables.t[0][0]);
    ecb = Cipher(GCRY_CIPHER_MODE_ECB);
    cfb = Cipher(GCRY_CIPHER_MODE_CFB);
    gcry_mac_open(&imit, GCRY_MAC_GOST28147_IMIT, 0, nullptr);
    gcry_mac_setkey(imit, kKey, sizeof kKey);
    gcry_mac_ctl(imit, GCRYCTL_SET_SBOX, const_cast<char*>(kOid), 0);
  }
  ~Bench() {
    GOST28147ReleaseState(state);
    gcry_cipher_close(ecb);
    gcry_cipher_close(cfb);
    gcry_mac_close(imit);
  }
  static gcry_cipher_hd_t Cipher(int mode) {
    gcry_cipher_hd_t h = nullptr;
    gcry_cipher_open(&h, GCRY_CIPHER_GOST28147, mode, 0);
    gcry_cipher_setkey(h, kKey, sizeof kKey);
    gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char*>(kOid), 0);
    if (mode != GCRY_CIPHER_MODE_ECB) gcry_cipher_setiv(h, kSynchro, sizeof kSynchro);
    return h;
  }

  std::vector<uint8_t> buf;
  GOST28147State* state = nullptr;
  GOST28147SBoxTables tables;
  gcry_cipher_hd_t ecb = nullptr, cfb = nullptr;
  gcry_mac_hd_t imit = nullptr;
  uint32_t mac = 0;
  uint8_t tag[4] = {};
};

Bench& B() {
  static Bench b;
  return b;
}

// One pass of one implementation over the whole buffer.
struct Op {
  const char* name;
  std::function<void()> pass;
};

const std::vector<Op>& Ops() {
  static const std::vector<Op> ops = {
      {"Kelm_SS_Encrypt", [] { GOST28147EncryptDataSSMode(B().buf.data(), kBufferBytes / 8, B().state); }},
      {"Gcrypt_ECB_Encrypt", [] { gcry_cipher_encrypt(B().ecb, B().buf.data(), kBufferBytes, nullptr, 0); }},
      {"Kelm_SS_Decrypt", [] { GOST28147DecryptDataSSMode(B().buf.data(), kBufferBytes / 8, B().state); }},
      {"Gcrypt_ECB_Decrypt", [] { gcry_cipher_decrypt(B().ecb, B().buf.data(), kBufferBytes, nullptr, 0); }},
      {"Kelm_G", [] { GOST28147EncryptDataGMode(B().buf.data(), kBufferBytes, B().state); }},
      // The one-block routine in a loop: what the four-block interleave gains.
      {"Kelm_SS_OneBlockAtATime",
       [] {
         for (size_t off = 0; off < kBufferBytes; off += 8)
           GOST28147EncryptBlocks(B().buf.data() + off, kKey, &B().tables.t[0][0]);
       }},
      {"Kelm_GOFB_Encrypt", [] { GOST28147EncryptDataGOFBMode(B().buf.data(), kBufferBytes, B().state); }},
      {"Gcrypt_CFB_Encrypt", [] { gcry_cipher_encrypt(B().cfb, B().buf.data(), kBufferBytes, nullptr, 0); }},
      {"Kelm_GOFB_Decrypt", [] { GOST28147DecryptDataGOFBMode(B().buf.data(), kBufferBytes, B().state); }},
      {"Gcrypt_CFB_Decrypt", [] { gcry_cipher_decrypt(B().cfb, B().buf.data(), kBufferBytes, nullptr, 0); }},
      {"Kelm_MAC",
       [] {
         GOST28147GetDataMAC(B().buf.data(), kBufferBytes, B().state);
         GOST28147GetStateParameters(B().state, &B().mac, GOST28147_PARAM_MAC);
       }},
      {"Gcrypt_IMIT",
       [] {
         gcry_mac_reset(B().imit);
         gcry_mac_write(B().imit, B().buf.data(), kBufferBytes);
         size_t len = sizeof B().tag;
         gcry_mac_read(B().imit, B().tag, &len);
       }},
  };
  return ops;
}

const Op& Find(const char* name) {
  for (const Op& op : Ops())
    if (std::string(op.name) == name) return op;
  std::abort();
}

void RunOp(benchmark::State& state, const Op* op) {
  for (auto _ : state) {
    op->pass();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kBufferBytes));
}

double Seconds(const Op& op, int passes) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < passes; ++i) op.pass();
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Throughput ratio ours / theirs: the median over rounds that each time both sides in turn.
void PrintPairedRatios() {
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
  constexpr int kRounds = 101, kPasses = 4;
  std::printf("\npaired runs (%d rounds of %d passes of %zu bytes each; MB = 10^6 bytes)\n", kRounds,
              kPasses, kBufferBytes);
  std::printf("%-20s %-20s %10s %10s %7s %7s\n", "KelmBase", "libgcrypt", "MB/s", "MB/s", "ratio",
              "target");
  for (const Pair& p : pairs) {
    const Op &ours = Find(p.ours), &theirs = Find(p.theirs);
    std::vector<double> ratio, t_ours, t_theirs;
    for (int r = 0; r < kRounds; ++r) {
      const double a = Seconds(ours, kPasses), b = Seconds(theirs, kPasses);
      t_ours.push_back(a);
      t_theirs.push_back(b);
      ratio.push_back(b / a);
    }
    auto median = [](std::vector<double> v) {
      std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    const double bytes = static_cast<double>(kPasses) * kBufferBytes;
    std::printf("%-20s %-20s %10.1f %10.1f %7.2f %7s\n", p.ours, p.theirs,
                bytes / median(t_ours) / 1e6, bytes / median(t_theirs) / 1e6, median(ratio), p.target);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!gcry_check_version(nullptr)) return 1;
  gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const Op& op : Ops()) benchmark::RegisterBenchmark(op.name, RunOp, &op);
  benchmark::RunSpecifiedBenchmarks();
  PrintPairedRatios();
  benchmark::Shutdown();
  return 0;
}
