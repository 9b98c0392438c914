// GOST 34.311-95 throughput beside libgcrypt's GOSTR3411_94 (the GOST R 34.11-94 test S-box and
// the zero start vector) on the same buffers, and the HMAC and PBKDF2 built on it.
#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <cstdint>
#include <vector>

#include "gost28147/named_sboxes.h"
#include "gost34311/selftest.h"
#include "kelmbase/gost34311.h"
#include "kelmbase/pbkdf_gost.h"

namespace {

// Times one library against libgcrypt on equal inputs: for hash, HMAC and PBKDF2 there is a pair
// of benchmarks, and a self-test is timed alone. Hash and HMAC passes run over a repeatable byte
// pattern (7, 138, 13, ... for i = 0, 1, 2), so both sides of a pair see identical data. Each of
// those functions acquires its state or handle once outside the timed loop, restarts it within
// every pass, and releases it afterwards. main prepares libgcrypt before any benchmark runs.
std::vector<uint8_t> Buffer(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 131 + 7);
  return b;
}

void BM_Kelm_Hash(benchmark::State& state) {
  const auto data = Buffer(static_cast<size_t>(state.range(0)));
  GOST34311State* s = GOST34311AcquireState();
  GOST34311SetStateParameters(s, kelm::gost28147::kSBoxTest3411, GOST34311_PARAM_SBOX);
  uint8_t digest[32];
  for (auto _ : state) {
    // Sits inside the loop so that each pass hashes a fresh message; the S-box set above is not
    // sent again. The restart is therefore timed, as gcry_md_reset is in the libgcrypt twin.
    GOST34311SetStateParameters(s, nullptr, GOST34311_PARAM_START_VECTOR);
    GOST34311HashData(data.data(), static_cast<uint32_t>(data.size()), s);
    GOST34311FinalizeHash(0, s);
    GOST34311GetStateParameters(s, digest, GOST34311_PARAM_HASH);
    benchmark::DoNotOptimize(digest);
  }
  GOST34311ReleaseState(s);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Gcrypt_Hash(benchmark::State& state) {
  const auto data = Buffer(static_cast<size_t>(state.range(0)));
  gcry_md_hd_t h;
  gcry_md_open(&h, GCRY_MD_GOSTR3411_94, 0);
  for (auto _ : state) {
    gcry_md_reset(h);
    gcry_md_write(h, data.data(), data.size());
    // gcry_md_read finalises the digest itself, so no separate final call is needed, but the
    // handle must be reset before the next write.
    benchmark::DoNotOptimize(gcry_md_read(h, GCRY_MD_GOSTR3411_94));
  }
  gcry_md_close(h);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Kelm_Hmac(benchmark::State& state) {
  const auto data = Buffer(static_cast<size_t>(state.range(0)));
  GOST34311HMACState* s = GOST34311HMACAcquireState();
  GOST34311HMACSetStateParameters(s, kelm::gost28147::kSBoxTest3411, GOST34311HMAC_PARAM_SBOX);
  uint8_t mac[32];
  for (auto _ : state) {
    GOST34311HMACSetStateParameters(s, nullptr, GOST34311HMAC_PARAM_START_VECTOR);
    // Keying is repeated in every pass, so its cost is part of the measured time here and in the
    // libgcrypt twin.
    GOST34311HMACSetStateParameters(s, kelm::gost34311::kHmacKey, GOST34311HMAC_PARAM_KEY);
    GOST34311HMACUpdateData(data.data(), static_cast<uint32_t>(data.size()), s);
    GOST34311HMACFinalizeDataMac(s);
    GOST34311HMACGetStateParameters(s, mac, GOST34311HMAC_PARAM_MAC);
    benchmark::DoNotOptimize(mac);
  }
  GOST34311HMACReleaseState(s);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Gcrypt_Hmac(benchmark::State& state) {
  const auto data = Buffer(static_cast<size_t>(state.range(0)));
  gcry_md_hd_t h;
  gcry_md_open(&h, GCRY_MD_GOSTR3411_94, GCRY_MD_FLAG_HMAC);
  for (auto _ : state) {
    gcry_md_setkey(h, kelm::gost34311::kHmacKey, 32);
    gcry_md_write(h, data.data(), data.size());
    benchmark::DoNotOptimize(gcry_md_read(h, GCRY_MD_GOSTR3411_94));
    // Clears the finalised digest while keeping the key, leaving the handle ready for another
    // message.
    gcry_md_reset(h);
  }
  gcry_md_close(h);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// One PBKDF2 iteration is two HMACs of 32 bytes; counted as iterations per second.
void BM_Kelm_Pbkdf2(benchmark::State& state) {
  const uint32_t iterations = static_cast<uint32_t>(state.range(0));
  uint8_t key[32];
  for (auto _ : state) {
    PBKDF2DeriveKey(reinterpret_cast<const uint8_t*>("password"), 8,
                    reinterpret_cast<const uint8_t*>("salt"), 4, iterations,
                    kelm::gost28147::kSBoxTest3411, nullptr, key);
    benchmark::DoNotOptimize(key);
  }
  // Items are PBKDF2 iterations, not derived keys: 10 passes at 4096 count as 40960.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * iterations);
}

void BM_Gcrypt_Pbkdf2(benchmark::State& state) {
  const unsigned long iterations = static_cast<unsigned long>(state.range(0));
  uint8_t key[32];
  for (auto _ : state) {
    // The 32-byte key equals one digest, so PBKDF2 computes a single output block and the
    // iteration count is the whole chain length.
    gcry_kdf_derive("password", 8, GCRY_KDF_PBKDF2, GCRY_MD_GOSTR3411_94, "salt", 4, iterations,
                    sizeof key, key);
    benchmark::DoNotOptimize(key);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(iterations));
}

void BM_Kelm_SelfTest_PBKDF2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PBKDF2SelfTest());
}

// Keep the sizes of a pair equal, or their rates no longer compare.
BENCHMARK(BM_Kelm_Hash)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Gcrypt_Hash)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Kelm_Hmac)->Arg(64)->Arg(4096);
BENCHMARK(BM_Gcrypt_Hmac)->Arg(64)->Arg(4096);
BENCHMARK(BM_Kelm_Pbkdf2)->Arg(4096);
BENCHMARK(BM_Gcrypt_Pbkdf2)->Arg(4096);
BENCHMARK(BM_Kelm_SelfTest_PBKDF2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // libgcrypt requires this call before its other functions, as it initialises the library.
  gcry_check_version(nullptr);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
