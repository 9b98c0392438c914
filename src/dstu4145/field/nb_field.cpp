// Normal-basis field context, rotations (squares, square roots, powers 2^s), one, traces. The
// rotations and traces run for the field's size whatever the element.
#include <cstring>

#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

namespace {

inline uint32_t word_count(uint32_t m) { return (m + 31) / 32; }
inline uint32_t top_mask(uint32_t m) { return (m % 32) == 0 ? ~0u : (1u << (m % 32)) - 1; }

// dst = src >> s over 20 words (s < 640).
void shr(uint32_t* dst, const uint32_t* src, uint32_t s) {
  const uint32_t ws = s / 32, bs = s % 32;
  for (uint32_t i = 0; i < kElementWords; ++i) {
    const uint32_t lo = i + ws < kElementWords ? src[i + ws] : 0;
    const uint32_t hi = i + ws + 1 < kElementWords ? src[i + ws + 1] : 0;
    dst[i] = bs == 0 ? lo : (lo >> bs) | (hi << (32 - bs));
  }
}

// dst = src << s over 20 words (s < 640), bits leaving word 19 dropped.
void shl(uint32_t* dst, const uint32_t* src, uint32_t s) {
  const uint32_t ws = s / 32, bs = s % 32;
  for (uint32_t i = 0; i < kElementWords; ++i) {
    const uint32_t hi = i >= ws ? src[i - ws] : 0;
    const uint32_t lo = i >= ws + 1 ? src[i - ws - 1] : 0;
    dst[i] = bs == 0 ? hi : (hi << bs) | (lo >> (32 - bs));
  }
}

}  // namespace

uint32_t DSTU4145NBFieldInit(uint32_t m, DSTU4145NBField* field) noexcept {
  if ((m & 1) == 0 || m > kNBMaxDegree || __builtin_popcount(m - 1) < 2) return 0;
  const uint32_t p = 2 * m + 1;
  // The basis exists exactly when the m values +-2^i cover 1..2m.
  uint8_t seen[2 * kNBMaxDegree + 2] = {};
  uint32_t b = 1;
  for (uint32_t i = 0; i < m; ++i) {
    if (seen[b] || seen[p - b]) return 0;
    seen[b] = seen[p - b] = 1;
    b = 2 * b >= p ? 2 * b - p : 2 * b;
  }

  std::memset(field->working_rows, 0, sizeof field->working_rows);
  field->m = m;
  b = 1;
  for (uint32_t i = 0; i < m; ++i) {
    field->index[b] = i;
    b = 2 * b >= p ? 2 * b - p : 2 * b;
  }
  uint32_t c = p - 1;
  for (uint32_t j = 0; j < m; ++j) {
    field->index[c] = j;
    c = 2 * c >= p ? 2 * c - p : 2 * c;
  }
  uint32_t len = 0;
  for (uint32_t n = 32; n-- > 0;) {
    if (((m - 1) >> n) & 1) field->chain_position[len++] = n;
  }
  field->chain_remainder[len - 1] = 0;
  for (uint32_t t = len - 1; t-- > 0;)
    field->chain_remainder[t] = (1u << field->chain_position[t + 1]) + field->chain_remainder[t + 1];
  std::memset(field->chain_intermediate, 0, sizeof field->chain_intermediate);
  field->chain_length = len;
  return 1;
}

uint32_t DSTU4145NBIsOne(const uint32_t* x, uint32_t m) noexcept {
  uint32_t diff = 0;
  for (uint32_t i = 0; i < (m >> 5); ++i) diff |= ~x[i];
  diff |= x[m >> 5] ^ ((1u << (m % 32)) - 1);
  return diff == 0 ? 1u : 0u;
}

void DSTU4145NBSetOne(uint32_t* x, uint32_t m) noexcept {
  for (uint32_t i = 0; i < kElementWords; ++i) x[i] = 0;
  for (uint32_t i = 0; i < (m >> 5); ++i) x[i] = ~0u;
  x[m >> 5] = (1u << (m % 32)) - 1;
}

void DSTU4145NBRotate(const uint32_t* x, uint32_t* out, uint32_t m, uint32_t s) noexcept {
  uint32_t lo[kElementWords], hi[kElementWords];
  shr(lo, x, s);      // bits s..m-1 down to 0..m-s-1
  shl(hi, x, m - s);  // bits 0..s-1 up to m-s..m-1
  const uint32_t w = word_count(m);
  for (uint32_t i = 0; i < kElementWords; ++i) out[i] = i < w ? lo[i] | hi[i] : 0;
  out[w - 1] &= top_mask(m);
}

void DSTU4145NBSquare(const uint32_t* x, uint32_t* out, uint32_t m) noexcept {
  const uint32_t w = word_count(m);
  const uint32_t bit0 = x[0] & 1;
  std::memmove(out, x, kElementWords * sizeof(uint32_t));
  for (uint32_t i = 0; i + 1 < w; ++i) out[i] = (out[i] >> 1) | (out[i + 1] << 31);
  out[w - 1] >>= 1;
  out[(m - 1) / 32] |= bit0 << ((m - 1) % 32);
}

void DSTU4145NBSqrt(const uint32_t* x, uint32_t* out, uint32_t m) noexcept {
  const uint32_t w = word_count(m);
  const uint32_t top = (x[(m - 1) / 32] >> ((m - 1) % 32)) & 1;
  std::memmove(out, x, kElementWords * sizeof(uint32_t));
  for (uint32_t i = w; i-- > 1;) out[i] = (out[i] << 1) | (out[i - 1] >> 31);
  out[0] = (out[0] << 1) | top;
  out[w - 1] &= top_mask(m);
}

uint32_t DSTU4145NBTrace(const uint32_t* x, uint32_t m) noexcept {
  uint32_t t[kElementWords];
  std::memcpy(t, x, sizeof t);
  for (uint32_t k = 1; k < m; ++k) {
    DSTU4145NBSquare(t, t, m);
    for (uint32_t i = 0; i < kElementWords; ++i) t[i] ^= x[i];
  }
  // t is 0 or one (all m bits set); bit 0 tells which, also when m < 32 and one is not a whole
  // word of ones.
  return t[0] & 1u;
}

void DSTU4145NBHalfTrace(const uint32_t* x, uint32_t* out, uint32_t m) noexcept {
  uint32_t a[kElementWords], t[kElementWords];
  std::memcpy(a, x, sizeof a);
  std::memcpy(t, x, sizeof t);
  for (uint32_t k = 0; k < ((m - 1) >> 1); ++k) {
    DSTU4145NBSquare(t, t, m);
    DSTU4145NBSquare(t, t, m);
    for (uint32_t i = 0; i < kElementWords; ++i) t[i] ^= a[i];
  }
  std::memcpy(out, t, sizeof t);
}

}  // namespace kelm::dstu4145
