// Independent blocks through the 32-round cycle side by side, four or eight at a time. One block
// is a chain of dependent lookups; several chains interleaved keep the load ports busy, with the
// same outputs as one-block calls. Table-driven, not constant time.
#include "gost28147/block.h"

namespace kelm::gost28147 {
namespace {

// N lanes (n1[i], n2[i]) under the round-key schedule ks. Two rounds per step:
// b ^= f(a + ks[r]), then a ^= f(b + ks[r + 1]); the exchanges are implied by the naming. The
// unrolled lane loops keep the lanes in registers; round keys are read as memory operands.
template <int N>
inline void cycle_lanes(uint32_t* n1, uint32_t* n2, const uint32_t* ks, const uint32_t* t) noexcept {
  uint32_t a[N], b[N];
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) {
    a[i] = n1[i];
    b[i] = n2[i];
  }
  for (int r = 0; r < 32; r += 2) {
    const uint32_t ka = ks[r], kb = ks[r + 1];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) b[i] ^= round_f(a[i] + ka, t);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) a[i] ^= round_f(b[i] + kb, t);
  }
  // No exchange after the 32nd round: N1 = b, N2 = a.
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) {
    n1[i] = b[i];
    n2[i] = a[i];
  }
}

}  // namespace

void encrypt_schedule(uint32_t ks[32], const uint32_t k[8]) noexcept {
  for (int i = 0; i < 24; ++i) ks[i] = k[i % 8];
  for (int i = 0; i < 8; ++i) ks[24 + i] = k[7 - i];
}

void decrypt_schedule(uint32_t ks[32], const uint32_t k[8]) noexcept {
  for (int i = 0; i < 8; ++i) ks[i] = k[i];
  for (int i = 8; i < 32; ++i) ks[i] = k[7 - i % 8];
}

void cycle_x4(uint32_t n1[4], uint32_t n2[4], const uint32_t ks[32], const uint32_t* t) noexcept {
  cycle_lanes<4>(n1, n2, ks, t);
}

void cycle_x8(uint32_t n1[8], uint32_t n2[8], const uint32_t ks[32], const uint32_t* t) noexcept {
  cycle_lanes<8>(n1, n2, ks, t);
}

}  // namespace kelm::gost28147
