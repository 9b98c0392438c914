// Modular exponentiation: left-to-right sliding windows of at most 5 bits over a table of the 16
// odd powers, in Montgomery form. Not constant time; the working values are wiped on return.
#include <cassert>
#include <cstring>

#include "core/record.h"
#include "dstu4145/integer/bigint.h"

namespace kelm::dstu4145 {

namespace {

// Bit i of e; bits below 0 or beyond e's words read as 0.
uint32_t exponent_bit(const uint32_t* e, int32_t i) {
  if (i < 0) return 0;
  const uint32_t word = static_cast<uint32_t>(i) / 32 + 1;
  if (word > e[0]) return 0;
  return (e[word] & DSTU4145BitMask[i % 32]) != 0 ? 1 : 0;
}

constexpr int32_t kMaxWindowBits = 5;

// Everything an exponentiation keeps, in one block so a single guard wipes it.
struct PowWork {
  uint32_t odd_powers[16][kBigWorkWords];  // entry j: x^(2j+1) R mod n
  uint32_t x2[kBigWorkWords];              // x^2 R mod n
  uint32_t acc[kBigWorkWords];             // the running power, Montgomery form
  uint32_t t[kBigWorkWords];               // products before reduction
  uint32_t q[kBigWorkWords];               // discarded quotient
};

// dst := reduction of the product (or square) already in w.t.
void reduce_into(uint32_t* dst, PowWork& w, uint32_t k, const uint32_t* n, uint32_t nprime) {
  DSTU4145MontgomeryReduce(w.t, k, n, nprime);
  std::memcpy(dst, w.t, (static_cast<size_t>(k) + 1) * sizeof(uint32_t));
}

}  // namespace

void DSTU4145NextWindow(DSTU4145ExponentWindow* window, const uint32_t* e) {
  window->position -= window->width;
  const int32_t pos = window->position;
  if (window->value > 0 && exponent_bit(e, pos) == 0) {
    // A run of zeros down to the next set bit (or past bit 0).
    int32_t j = pos - 1;
    while (j >= 0 && exponent_bit(e, j) == 0) --j;
    window->value = 0;
    window->width = pos - j;
    return;
  }
  const int32_t bits = pos + 1 < kMaxWindowBits ? pos + 1 : kMaxWindowBits;
  uint32_t value = 0;
  for (int32_t t = 0; t < bits; ++t) value = (value << 1) | exponent_bit(e, pos - t);
  int32_t width = bits;
  while (value != 0 && (value & 1) == 0) {
    value >>= 1;
    --width;
  }
  window->value = static_cast<int32_t>(value);
  window->width = width;
}

void DSTU4145BigPowMod(const uint32_t* x, const uint32_t* e, const uint32_t* n, uint32_t* out) {
  const uint32_t e_bits = DSTU4145BigBitLength(e);
  if (e_bits == 0) {
    big_set_word(out, 1);
    return;
  }
  if (e_bits == 1) {
    big_copy(out, x);
    return;
  }
  const uint32_t k = n[0];
  assert(k <= kBigMaxModulusWords && (n[1] & 1) != 0 && x[0] <= k);
  const uint32_t nprime = DSTU4145MontgomeryFactor(n[1]);

  PowWork w;
  WipeOnExit wipe_work(&w, sizeof w);

  DSTU4145BigToMontgomery(x, k, n, w.odd_powers[0]);
  DSTU4145BigSquare(w.odd_powers[0], w.t);
  reduce_into(w.x2, w, k, n, nprime);
  for (int j = 1; j < 16; ++j) {
    DSTU4145BigMul(w.odd_powers[j - 1], w.x2, w.t);
    reduce_into(w.odd_powers[j], w, k, n, nprime);
  }

  DSTU4145ExponentWindow window{static_cast<int32_t>(e_bits) - 1, 0, 0};
  DSTU4145NextWindow(&window, e);

  // acc = R mod n, the Montgomery form of 1.
  std::memset(w.t + 1, 0, k * sizeof(uint32_t));
  w.t[k + 1] = 1;
  w.t[0] = k + 1;
  DSTU4145BigDivMod(w.t, n, w.q, w.acc);

  for (int32_t i = static_cast<int32_t>(e_bits) - 1; i >= 0; --i) {
    DSTU4145BigSquare(w.acc, w.t);
    reduce_into(w.acc, w, k, n, nprime);
    if (i == window.position - window.width + 1) {
      if (window.value != 0) {
        DSTU4145BigMul(w.acc, w.odd_powers[(window.value - 1) / 2], w.t);
        reduce_into(w.acc, w, k, n, nprime);
      }
      if (i > 0) DSTU4145NextWindow(&window, e);
    }
  }

  DSTU4145MontgomeryReduce(w.acc, k, n, nprime);
  std::memcpy(out, w.acc, (static_cast<size_t>(k) + 1) * sizeof(uint32_t));
}

}  // namespace kelm::dstu4145
