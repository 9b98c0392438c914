// Throughput of the DSTU 7624 authentication modes, XTS and KW at the five sizes, beside CTR on
// the same buffers (GCM is CTR plus GMAC), and the GF(2^n) product: bit-serial against
// carry-less. The product GMAC and GCM use is reported as the "provider" label.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/cpu.h"
#include "dstu7624/gf2n.h"
#include "kelmbase/dstu7624.h"

namespace {

// A whole number of blocks at each size (1024 of 16 bytes, 256 of 64), so no mode meets a partial
// last block.
constexpr size_t kBytes = 16384;

// Owns the cipher handle and releases it on destruction; a copy would release it twice, so the
// mode callbacks take it by reference.
struct State {
  DSTU7624State* s;
  std::vector<uint8_t> iv;
  State(uint32_t block_bits, uint32_t key_bits) : s(DSTU7624AcquireState()), iv(block_bits / 8, 0x5A) {
    // The setters get no buffer lengths, so key and IV are sized from the same bit counts that are
    // set ahead of them: a 256-bit key is 32 bytes.
    std::vector<uint8_t> key(key_bits / 8, 0x3C);
    DSTU7624SetStateParameters(s, &block_bits, 2);
    DSTU7624SetStateParameters(s, &key_bits, 3);
    DSTU7624SetStateParameters(s, key.data(), 4);
    DSTU7624SetStateParameters(s, iv.data(), 5);
    uint32_t tag = block_bits;
    DSTU7624SetStateParameters(s, &tag, 6);
  }
  ~State() { DSTU7624ReleaseState(s); }
  void set_iv() { DSTU7624SetStateParameters(s, iv.data(), 5); }
};

template <typename Fn>
void Run(benchmark::State& bs, size_t bytes, Fn fn) {
  State st(static_cast<uint32_t>(bs.range(0)), static_cast<uint32_t>(bs.range(1)));
  // The 256 spare bytes hold what modes touch past the payload. The largest use is CCM with
  // 512-bit blocks: a 64-byte tag, then 64 further bytes, 128 in all. They are not counted in the
  // throughput. The buffer is not refilled, so an in-place mode works on its own previous output.
  std::vector<uint8_t> buf(bytes + 256, 0xA5);
  for (auto _ : bs) {
    fn(st, buf.data());
    benchmark::DoNotOptimize(buf.data());
  }
  bs.SetBytesProcessed(static_cast<int64_t>(bs.iterations()) * static_cast<int64_t>(bytes));
  bs.SetLabel(kelm::dstu7624::gf_mul_provider());
}

void Ctr(benchmark::State& bs) {
  Run(bs, kBytes, [](State& st, uint8_t* d) {
    // Runs inside the timed loop, so each pass starts from the same IV and its cost is part of the
    // result.
    st.set_iv();
    DSTU7624EncryptDataCTRMode(d, 8 * kBytes, st.s);
  });
}
void Gcm(benchmark::State& bs) {
  Run(bs, kBytes, [](State& st, uint8_t* d) {
    st.set_iv();
    DSTU7624EncryptDataGCMMode(d, 8 * kBytes, d + kBytes, 8 * 64, st.s);
  });
}
void Gmac(benchmark::State& bs) {
  Run(bs, kBytes, [](State& st, uint8_t* d) { DSTU7624GetDataGMAC(d, 8 * kBytes, st.s); });
}
void Cmac(benchmark::State& bs) {
  Run(bs, kBytes, [](State& st, uint8_t* d) { DSTU7624GetDataCMAC(d, 8 * kBytes, st.s); });
}
void Ccm(benchmark::State& bs) {
  Run(bs, kBytes, [](State& st, uint8_t* d) {
    st.set_iv();
    const uint32_t tag = static_cast<uint32_t>(st.iv.size());
    // Lengths here are in bytes, unlike the bit counts of the neighbouring calls.
    DSTU7624EncryptDataCCMMode(d, kBytes, kBytes + tag, d + kBytes + tag, 64, 4, st.s);
  });
}
void Xts(benchmark::State& bs) {
  Run(bs, kBytes, [](State& st, uint8_t* d) {
    st.set_iv();
    DSTU7624EncryptDataXTSMode(d, 8 * kBytes, st.s);
  });
}
void Kw(benchmark::State& bs) {
  // Key-sized data: 4 blocks.
  const size_t bytes = static_cast<size_t>(bs.range(0)) / 2;
  Run(bs, bytes, [bytes](State& st, uint8_t* d) {
    DSTU7624EncryptDataKWMode(d, 8 * bytes, 8 * bytes + 8 * st.iv.size(), st.s);
  });
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const auto& [block, key] : {std::pair{128, 128}, {128, 256}, {256, 256}, {256, 512}, {512, 512}}) b->Args({block, key});
}

template <kelm::dstu7624::GfMul Mul>
void GfProduct(benchmark::State& bs) {
#if KELM_HAVE_CLMUL
  // Running the carry-less product without the CPU feature would be an illegal instruction, so the
  // row is skipped with an error.
  if (Mul == kelm::dstu7624::gf_mul_clmul && !kelm::cpu::has_clmul()) {
    bs.SkipWithError("no PCLMULQDQ on this processor");
    return;
  }
#endif
  const auto nb = static_cast<uint32_t>(bs.range(0));
  uint64_t a[8], h[8];
  for (int i = 0; i < 8; ++i) {
    a[i] = 0x0123456789ABCDEFull * (i + 1);
    h[i] = 0xF0E1D2C3B4A59687ull ^ (uint64_t{0x9E3779B97F4A7C15} * i);
  }
  for (auto _ : bs) {
    // The result goes back into the first operand, so each product waits for the one before and
    // the time is latency, not overlapped throughput.
    Mul(a, h, nb, a);
    benchmark::DoNotOptimize(a);
  }
  bs.SetBytesProcessed(static_cast<int64_t>(bs.iterations()) * 8 * nb);
}

}  // namespace

BENCHMARK(Ctr)->Apply(Sizes);
BENCHMARK(Gcm)->Apply(Sizes);
BENCHMARK(Gmac)->Apply(Sizes);
BENCHMARK(Cmac)->Apply(Sizes);
BENCHMARK(Ccm)->Apply(Sizes);
BENCHMARK(Xts)->Apply(Sizes);
BENCHMARK(Kw)->Apply(Sizes);
// The arguments are operand lengths in 64-bit words: 2, 4 and 8 for 128, 256 and 512 bits.
BENCHMARK(GfProduct<kelm::dstu7624::DSTU7624GFMul>)->Name("GfMul/portable")->Arg(2)->Arg(4)->Arg(8);
#if KELM_HAVE_CLMUL
BENCHMARK(GfProduct<kelm::dstu7624::gf_mul_clmul>)->Name("GfMul/clmul")->Arg(2)->Arg(4)->Arg(8);
#endif

BENCHMARK_MAIN();
