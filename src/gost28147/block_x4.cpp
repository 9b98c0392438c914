// Four independent blocks through the 32-round cycle side by side. One block is a chain of
// dependent lookups; four chains interleaved keep the load ports busy, the same outputs as four
// calls of the one-block routines. Table-driven, not constant time.
#include "gost28147/block.h"

namespace kelm::gost28147 {
namespace {

// Two rounds on all four lanes (see block.cpp): b ^= f(a + ka), then a ^= f(b + kb).
#define KELM_GOST_ROUND2_X4(ka, kb)                                      \
  do {                                                                   \
    const uint32_t u0 = a0 + (ka), u1 = a1 + (ka), u2 = a2 + (ka), u3 = a3 + (ka); \
    b0 ^= round_f(u0, t);                                                \
    b1 ^= round_f(u1, t);                                                \
    b2 ^= round_f(u2, t);                                                \
    b3 ^= round_f(u3, t);                                                \
    const uint32_t v0 = b0 + (kb), v1 = b1 + (kb), v2 = b2 + (kb), v3 = b3 + (kb); \
    a0 ^= round_f(v0, t);                                                \
    a1 ^= round_f(v1, t);                                                \
    a2 ^= round_f(v2, t);                                                \
    a3 ^= round_f(v3, t);                                                \
  } while (0)

#define KELM_GOST_FORWARD8_X4()                         \
  KELM_GOST_ROUND2_X4(k0, k1);                          \
  KELM_GOST_ROUND2_X4(k2, k3);                          \
  KELM_GOST_ROUND2_X4(k4, k5);                          \
  KELM_GOST_ROUND2_X4(k6, k7)

#define KELM_GOST_BACKWARD8_X4()                        \
  KELM_GOST_ROUND2_X4(k7, k6);                          \
  KELM_GOST_ROUND2_X4(k5, k4);                          \
  KELM_GOST_ROUND2_X4(k3, k2);                          \
  KELM_GOST_ROUND2_X4(k1, k0)

}  // namespace

void encrypt_words_x4(uint32_t n1[4], uint32_t n2[4], const uint32_t k[8],
                      const uint32_t* t) noexcept {
  uint32_t a0 = n1[0], a1 = n1[1], a2 = n1[2], a3 = n1[3];
  uint32_t b0 = n2[0], b1 = n2[1], b2 = n2[2], b3 = n2[3];
  const uint32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const uint32_t k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7];
  KELM_GOST_FORWARD8_X4();
  KELM_GOST_FORWARD8_X4();
  KELM_GOST_FORWARD8_X4();
  KELM_GOST_BACKWARD8_X4();
  // As in the one-block routine: no exchange after the 32nd round, so N1 = b, N2 = a.
  n1[0] = b0; n1[1] = b1; n1[2] = b2; n1[3] = b3;
  n2[0] = a0; n2[1] = a1; n2[2] = a2; n2[3] = a3;
}

void decrypt_words_x4(uint32_t n1[4], uint32_t n2[4], const uint32_t k[8],
                      const uint32_t* t) noexcept {
  uint32_t a0 = n1[0], a1 = n1[1], a2 = n1[2], a3 = n1[3];
  uint32_t b0 = n2[0], b1 = n2[1], b2 = n2[2], b3 = n2[3];
  const uint32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const uint32_t k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7];
  KELM_GOST_FORWARD8_X4();
  KELM_GOST_BACKWARD8_X4();
  KELM_GOST_BACKWARD8_X4();
  KELM_GOST_BACKWARD8_X4();
  n1[0] = b0; n1[1] = b1; n1[2] = b2; n1[3] = b3;
  n2[0] = a0; n2[1] = a1; n2[2] = a2; n2[3] = a3;
}

#undef KELM_GOST_BACKWARD8_X4
#undef KELM_GOST_FORWARD8_X4
#undef KELM_GOST_ROUND2_X4

}  // namespace kelm::gost28147
