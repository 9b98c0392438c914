// Four independent blocks through the 32-round cycle side by side. One block is a chain of
// dependent lookups; four chains interleaved keep the load ports busy, with the same outputs as
// four calls of the one-block routines. Table-driven, not constant time.
#include "gost28147/block.h"

namespace kelm::gost28147 {

void encrypt_schedule(uint32_t ks[32], const uint32_t k[8]) noexcept {
  for (int i = 0; i < 24; ++i) ks[i] = k[i % 8];
  for (int i = 0; i < 8; ++i) ks[24 + i] = k[7 - i];
}

void decrypt_schedule(uint32_t ks[32], const uint32_t k[8]) noexcept {
  for (int i = 0; i < 8; ++i) ks[i] = k[i];
  for (int i = 8; i < 32; ++i) ks[i] = k[7 - i % 8];
}

void cycle_x4(uint32_t n1[4], uint32_t n2[4], const uint32_t ks[32], const uint32_t* t) noexcept {
  uint32_t a0 = n1[0], a1 = n1[1], a2 = n1[2], a3 = n1[3];
  uint32_t b0 = n2[0], b1 = n2[1], b2 = n2[2], b3 = n2[3];
  // Two rounds per step: b ^= f(a + k[r]), then a ^= f(b + k[r + 1]); the exchanges are implied
  // by the naming. The lanes stay in registers, the round keys are read as memory operands.
  for (int r = 0; r < 32; r += 2) {
    const uint32_t ka = ks[r], kb = ks[r + 1];
    b0 ^= round_f(a0 + ka, t);
    b1 ^= round_f(a1 + ka, t);
    b2 ^= round_f(a2 + ka, t);
    b3 ^= round_f(a3 + ka, t);
    a0 ^= round_f(b0 + kb, t);
    a1 ^= round_f(b1 + kb, t);
    a2 ^= round_f(b2 + kb, t);
    a3 ^= round_f(b3 + kb, t);
  }
  // No exchange after the 32nd round: N1 = b, N2 = a.
  n1[0] = b0; n1[1] = b1; n1[2] = b2; n1[3] = b3;
  n2[0] = a0; n2[1] = a1; n2[2] = a2; n2[3] = a3;
}

}  // namespace kelm::gost28147
