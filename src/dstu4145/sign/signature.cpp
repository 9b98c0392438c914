// The signature block, the truncations and the exported functions that work without a state.
#include "dstu4145/sign/signature.h"

#include <cstring>

#include "dstu4145/field/field_element.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"
#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {
namespace {

// out[0..count) = the low `bits` bits of x[0..count); out may be x.
void keep_low_bits(const uint32_t* x, uint32_t bits, uint32_t count, uint32_t* out) noexcept {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t low = 32 * i;
    uint32_t mask = 0;
    // Whole words are handled apart because a shift by 32 is undefined. For bits = 40, word 0 is
    // kept, word 1 gets mask 0xFF and the rest become zero.
    if (bits >= low + 32) {
      mask = ~0u;
    } else if (bits > low) {
      mask = (1u << (bits - low)) - 1;
    }
    out[i] = x[i] & mask;
  }
}

}  // namespace

void DSTU4145Truncate(const uint32_t* y, uint32_t n_bits, uint32_t* out) noexcept {
  // A 163-bit n keeps 162 bits, so the result is below 2^162 and therefore below n without a
  // reduction.
  keep_low_bits(y, n_bits == 0 ? 0 : n_bits - 1, kElementWords, out);
}

void DSTU4145FieldProduct(DSTU4145State* state, const uint32_t* h, const uint32_t* x,
                          uint32_t* out) noexcept {
  if (state->basis == kBasisNormal) {
    DSTU4145NBMul(*state->nb_field, state->nb_work, h, x, out);
  } else {
    // The factors are passed in the other order, which does not matter as field multiplication
    // commutes.
    pb_mul_for_this_cpu()(out, x, h, state->curve.field);
  }
}

void DSTU4145SignatureR(DSTU4145State* state, const uint32_t* x, uint32_t* r) noexcept {
  uint32_t y[kElementWords];
  DSTU4145FieldProduct(state, state->hash, x, y);
  DSTU4145Truncate(y, state->n_bits, r);
}

void DSTU4145WriteSignature(uint32_t* D, uint32_t L, const uint32_t* r, const uint32_t* s) noexcept {
  // L = 512 gives 32 bytes each: r in bytes 0 to 31, s in bytes 32 to 63. Copying from the start
  // of r and s takes their low bytes because the words are little-endian.
  const uint32_t half = L / 16;  // bytes of each half, at most 76
  auto* out = reinterpret_cast<uint8_t*>(D);
  // Clearing the whole block removes the tail of a longer earlier signature.
  std::memset(D, 0, 40 * sizeof(uint32_t));
  std::memcpy(out, r, half);
  std::memcpy(out + half, s, half);
}

void DSTU4145SplitSignature(uint32_t* s, uint32_t* r, const uint32_t* D, uint32_t L,
                            uint32_t* s_bits, uint32_t* r_bits) noexcept {
  const uint32_t half = L / 16;
  const auto* in = reinterpret_cast<const uint8_t*>(D);
  std::memset(s, 0, kElementWords * sizeof(uint32_t));
  std::memset(r, 0, kElementWords * sizeof(uint32_t));
  std::memcpy(r, in, half);
  std::memcpy(s, in + half, half);
  if (s_bits != nullptr) {
    const uint32_t b = DSTU4145BitLength(s, kElementWords);
    *s_bits = b == 0 ? 1 : b;
  }
  if (r_bits != nullptr) {
    const uint32_t b = DSTU4145BitLength(r, kElementWords);
    *r_bits = b == 0 ? 1 : b;
  }
}

int DSTU4145CompareWords(const uint32_t* a, const uint32_t* b, uint32_t count) noexcept {
  // The highest differing word decides, so the scan starts at the top; its early exit makes the
  // time depend on the values.
  for (uint32_t i = count; i > 0; --i) {
    if (a[i - 1] != b[i - 1]) return a[i - 1] < b[i - 1] ? -1 : 1;
  }
  return 0;
}

}  // namespace kelm::dstu4145

using namespace kelm::dstu4145;

namespace {

constexpr uint32_t kExportWords = 19;  // a 76-byte element across the exports

// out (19 words) = the low `bits` bits of x; returns the bit length of out. x and out may alias.
uint32_t export_low_bits(const uint32_t* x, uint32_t bits, uint32_t* out) noexcept {
  // The copy always reads 19 words of x, however few bits are kept.
  uint32_t v[kExportWords];
  std::memcpy(v, x, sizeof v);
  keep_low_bits(v, bits, kExportWords, out);
  return DSTU4145BitLength(out, kExportWords);
}

}  // namespace

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145SRToD(const uint8_t* s, const uint8_t* r, uint8_t* D,
                                 uint32_t L) noexcept {
  if (s == nullptr || r == nullptr || D == nullptr) return 0;
  // These limits make half a whole number of bytes from 1 to 76, which the two local buffers can
  // hold.
  if (L < 16 || L > kMaxSignatureBits || L % 16 != 0) return 0;
  const uint32_t half = L / 16;
  uint8_t r_copy[76];
  uint8_t s_copy[76];
  std::memcpy(r_copy, r, half);  // the halves may overlap D
  std::memcpy(s_copy, s, half);
  // D needs room for 76 bytes even for a small L, and for 2 * 76 = 152 at the largest.
  std::memset(D, 0, 76);
  // r comes first in D although s is the first argument.
  std::memcpy(D, r_copy, half);
  std::memcpy(D + half, s_copy, half);
  return 1;
}

// Declared in include/kelmbase/dstu4145.h.
extern "C" uint32_t DSTU4145PPolinomToNumber(const uint32_t* x, const uint32_t* f,
                                             uint32_t* out) noexcept {
  if (x == nullptr || f == nullptr || out == nullptr) return 0;
  uint32_t t = 0;
  // Finds the highest non-zero word of f; t stays 0 when words 1 to 18 are all zero.
  for (uint32_t i = kExportWords - 1; i >= 1; --i) {
    if (f[i] != 0) {
      t = i;
      break;
    }
  }
  const uint32_t top = f[t];
  // Together t and p give the degree of f. For degree 163, t = 5 and top = 8, so p = 31 - 28 = 3
  // and 32 * 5 + 3 = 163 bits are kept, the full width of a reduced element. The test for top <= 1
  // also keeps zero away from __builtin_clz, which is undefined there.
  const uint32_t p = top <= 1 ? 0 : 31 - static_cast<uint32_t>(__builtin_clz(top));
  return export_low_bits(x, 32 * t + p, out);
}

// Declared in include/kelmbase/dstu4145.h.
extern "C" uint32_t DSTU4145NPolinomToNumber(const uint32_t* x, const uint32_t* n,
                                             uint32_t* out) noexcept {
  if (x == nullptr || n == nullptr || out == nullptr) return 0;
  const uint32_t a = DSTU4145BitLength(n, kExportWords);
  // Keeps one bit less than n has, the same rule as DSTU4145Truncate over 19 words; a zero n gives
  // zero instead of wrapping the subtraction.
  return export_low_bits(x, a == 0 ? 0 : a - 1, out);
}
