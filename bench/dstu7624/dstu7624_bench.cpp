// DSTU 7624 ECB and CTR throughput at all five sizes, with Crypto++'s Kalyna on the same buffers
// in the same binary (its CTR is the generic counter mode, a different keystream at equal cost).
// KelmGroup runs the group routine the modes use (vector rounds where the CPU has them) beside the
// table rounds alone. On a shared machine compare medians of interleaved runs, pinned to one core:
//   dstu7624_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cryptopp/kalyna.h>
#include <cryptopp/modes.h>

#include <cstdint>
#include <vector>

#include "dstu7624/cipher.h"
#include "kelmbase/dstu7624.h"

namespace {

constexpr size_t kBufferBytes = 16384;

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + seed);
  return v;
}

DSTU7624State* KelmState(uint32_t block_bits, uint32_t key_bits) {
  DSTU7624State* s = DSTU7624AcquireState();
  const auto key = Pattern(key_bits / 8, 1), iv = Pattern(block_bits / 8, 2);
  DSTU7624SetStateParameters(s, &block_bits, DSTU7624_PARAM_BLOCK_SIZE);
  DSTU7624SetStateParameters(s, &key_bits, DSTU7624_PARAM_KEY_SIZE);
  DSTU7624SetStateParameters(s, key.data(), DSTU7624_PARAM_KEY);
  DSTU7624SetStateParameters(s, iv.data(), DSTU7624_PARAM_IV);
  return s;
}

void KelmEcb(benchmark::State& state, uint32_t block_bits, uint32_t key_bits) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  auto buf = Pattern(kBufferBytes, 3);
  const auto blocks = static_cast<uint32_t>(kBufferBytes / (block_bits / 8));
  for (auto _ : state) {
    DSTU7624EncryptDataECBMode(buf.data(), blocks, s);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferBytes);
  DSTU7624ReleaseState(s);
}

void KelmCtr(benchmark::State& state, uint32_t block_bits, uint32_t key_bits) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  auto buf = Pattern(kBufferBytes, 3);
  for (auto _ : state) {
    DSTU7624EncryptDataCTRMode(buf.data(), 8ull * kBufferBytes, s);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferBytes);
  DSTU7624ReleaseState(s);
}

// Group routines straight on a buffer of words: `portable` picks the table rounds whatever the CPU.
void KelmGroup(benchmark::State& state, uint32_t block_bits, uint32_t key_bits, bool portable) {
  DSTU7624State* s = KelmState(block_bits, key_bits);
  const uint32_t index = s->routine[kelm::dstu7624::kEncryptBlock];
  const kelm::dstu7624::BlockFn group = (portable ? kelm::dstu7624::kTableGroupRoutines
                                                  : kelm::dstu7624::group_routines_for_this_cpu()).encrypt[index];
  std::vector<uint64_t> buf(kBufferBytes / 8, 0x0123456789ABCDEFull);
  const size_t step = kelm::dstu7624::kGroupBlocks[index] * s->nb;
  for (auto _ : state) {
    for (size_t i = 0; i + step <= buf.size(); i += step) group(s->sboxes, s->forward, buf.data() + i, s->enc_keys);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferBytes);
  DSTU7624ReleaseState(s);
}

template <typename Cipher>
void CryptoppEcb(benchmark::State& state, uint32_t key_bits) {
  const auto key = Pattern(key_bits / 8, 1);
  typename CryptoPP::ECB_Mode<Cipher>::Encryption enc(key.data(), key.size());
  auto buf = Pattern(kBufferBytes, 3);
  for (auto _ : state) {
    enc.ProcessData(buf.data(), buf.data(), buf.size());
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferBytes);
}

template <typename Cipher>
void CryptoppCtr(benchmark::State& state, uint32_t key_bits) {
  const auto key = Pattern(key_bits / 8, 1);
  const auto iv = Pattern(Cipher::BLOCKSIZE, 2);
  typename CryptoPP::CTR_Mode<Cipher>::Encryption enc(key.data(), key.size(), iv.data());
  auto buf = Pattern(kBufferBytes, 3);
  for (auto _ : state) {
    enc.ProcessData(buf.data(), buf.data(), buf.size());
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferBytes);
}

void CryptoppEcb128(benchmark::State& st, uint32_t k) { CryptoppEcb<CryptoPP::Kalyna128>(st, k); }
void CryptoppEcb256(benchmark::State& st, uint32_t k) { CryptoppEcb<CryptoPP::Kalyna256>(st, k); }
void CryptoppEcb512(benchmark::State& st, uint32_t k) { CryptoppEcb<CryptoPP::Kalyna512>(st, k); }
void CryptoppCtr128(benchmark::State& st, uint32_t k) { CryptoppCtr<CryptoPP::Kalyna128>(st, k); }
void CryptoppCtr256(benchmark::State& st, uint32_t k) { CryptoppCtr<CryptoPP::Kalyna256>(st, k); }
void CryptoppCtr512(benchmark::State& st, uint32_t k) { CryptoppCtr<CryptoPP::Kalyna512>(st, k); }

BENCHMARK_CAPTURE(KelmEcb, 128_128, 128, 128);
BENCHMARK_CAPTURE(CryptoppEcb128, 128_128, 128);
BENCHMARK_CAPTURE(KelmEcb, 128_256, 128, 256);
BENCHMARK_CAPTURE(CryptoppEcb128, 128_256, 256);
BENCHMARK_CAPTURE(KelmEcb, 256_256, 256, 256);
BENCHMARK_CAPTURE(CryptoppEcb256, 256_256, 256);
BENCHMARK_CAPTURE(KelmEcb, 256_512, 256, 512);
BENCHMARK_CAPTURE(CryptoppEcb256, 256_512, 512);
BENCHMARK_CAPTURE(KelmEcb, 512_512, 512, 512);
BENCHMARK_CAPTURE(CryptoppEcb512, 512_512, 512);

BENCHMARK_CAPTURE(KelmCtr, 128_128, 128, 128);
BENCHMARK_CAPTURE(CryptoppCtr128, 128_128, 128);
BENCHMARK_CAPTURE(KelmCtr, 128_256, 128, 256);
BENCHMARK_CAPTURE(CryptoppCtr128, 128_256, 256);
BENCHMARK_CAPTURE(KelmCtr, 256_256, 256, 256);
BENCHMARK_CAPTURE(CryptoppCtr256, 256_256, 256);
BENCHMARK_CAPTURE(KelmCtr, 256_512, 256, 512);
BENCHMARK_CAPTURE(CryptoppCtr256, 256_512, 512);
BENCHMARK_CAPTURE(KelmCtr, 512_512, 512, 512);
BENCHMARK_CAPTURE(CryptoppCtr512, 512_512, 512);

BENCHMARK_CAPTURE(KelmGroup, 128_128_chosen, 128, 128, false);
BENCHMARK_CAPTURE(KelmGroup, 128_128_portable, 128, 128, true);
BENCHMARK_CAPTURE(KelmGroup, 128_256_chosen, 128, 256, false);
BENCHMARK_CAPTURE(KelmGroup, 128_256_portable, 128, 256, true);
BENCHMARK_CAPTURE(KelmGroup, 256_256_chosen, 256, 256, false);
BENCHMARK_CAPTURE(KelmGroup, 256_256_portable, 256, 256, true);
BENCHMARK_CAPTURE(KelmGroup, 256_512_chosen, 256, 512, false);
BENCHMARK_CAPTURE(KelmGroup, 256_512_portable, 256, 512, true);
BENCHMARK_CAPTURE(KelmGroup, 512_512_chosen, 512, 512, false);
BENCHMARK_CAPTURE(KelmGroup, 512_512_portable, 512, 512, true);

}  // namespace

BENCHMARK_MAIN();
