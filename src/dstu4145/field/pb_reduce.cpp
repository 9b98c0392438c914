// Reduction of 40-word unreduced values modulo the field polynomial. The trinomial and
// pentanomial folds take 32 bits at a time from the top word down and cover exponents up to 31
// (their loop length follows the value's top word, so their timing does too). The general fold
// takes chunks narrow enough that no fold lands on bits already taken, for any exponent below m,
// and runs for a fixed number of steps.
#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

namespace {

// The 32-bit fold for x^m = x^k1 (+ x^k2 + x^k3) + 1, every exponent in 1..31.
template <bool kPentanomial>
void fold32(const uint32_t* T, const DSTU4145PBField& field, uint32_t* out) {
  if (field.s == 0 || field.k1 > 31 || field.k2 > 31 || field.k3 > 31) {
    pb_reduce_general(T, field, out);  // the 32-bit shifts below would not be defined
    return;
  }
  const uint32_t w = field.w;
  const uint32_t s = field.s;
  const uint32_t k1 = field.k1, k2 = field.k2, k3 = field.k3;
  uint32_t c[kDoubleWords + 1];
  for (uint32_t i = 0; i < 2 * w; ++i) c[i] = T[i];
  uint32_t h = 2 * w - 1;
  while (h > 0 && c[h] == 0) --h;
  c[h + 1] = 0;
  for (uint32_t i = h + 1; i-- > w - 1;) {
    const uint32_t j = i - (w - 1);
    const uint32_t q = (c[i] >> s) | (c[i + 1] << (32 - s));
    uint32_t lo = q ^ (q << k1);
    uint32_t hi = q >> (32 - k1);
    if (kPentanomial) {
      lo ^= (q << k2) ^ (q << k3);
      hi ^= (q >> (32 - k2)) ^ (q >> (32 - k3));
    }
    c[j] ^= lo;
    c[j + 1] ^= hi;
  }
  for (uint32_t i = 0; i < kElementWords; ++i) out[i] = i < w ? c[i] : 0;
  out[w - 1] &= field.low_mask;
}

}  // namespace

void DSTU4145PBReduceTrinomial(const uint32_t* T, const DSTU4145PBField& field,
                               uint32_t* out) noexcept {
  fold32<false>(T, field, out);
}

void DSTU4145PBReducePentanomial(const uint32_t* T, const DSTU4145PBField& field,
                                 uint32_t* out) noexcept {
  fold32<true>(T, field, out);
}

void pb_reduce_general(const uint32_t* T, const DSTU4145PBField& field, uint32_t* out) noexcept {
  const uint32_t w = field.w;
  const uint32_t m = field.m;
  uint32_t c[kDoubleWords + 2] = {};
  for (uint32_t i = 0; i < 2 * w; ++i) c[i] = T[i];

  // Folding the chunk at bits P..P+width-1 adds it at P - m + e for each exponent e of f less
  // than m; with width <= m - max(e) all of that lies below P, so a single pass from the top
  // chunk down clears every bit from m upward.
  uint32_t exps[4] = {0, field.k1, field.k2, field.k3};
  const uint32_t num_exps = field.k2 != 0 ? 4 : 2;
  uint32_t kmax = 0;
  for (uint32_t e = 0; e < num_exps; ++e) kmax = exps[e] > kmax ? exps[e] : kmax;
  const uint32_t width = m - kmax < 32 ? m - kmax : 32;
  const uint64_t width_mask = (uint64_t{1} << width) - 1;
  const uint32_t top_bits = 64 * w - m;  // bits from m up to the end of word 2w - 1
  const uint32_t chunks = (top_bits + width - 1) / width;

  for (uint32_t q = chunks; q-- > 0;) {
    const uint32_t P = m + q * width;
    const uint32_t wi = P / 32;
    const uint64_t window = (static_cast<uint64_t>(c[wi + 1]) << 32) | c[wi];
    const uint64_t chunk = (window >> (P % 32)) & width_mask;
    for (uint32_t e = 0; e < num_exps; ++e) {
      const uint32_t pos = P - m + exps[e];
      const uint64_t v = chunk << (pos % 32);
      c[pos / 32] ^= static_cast<uint32_t>(v);
      c[pos / 32 + 1] ^= static_cast<uint32_t>(v >> 32);
    }
  }
  for (uint32_t i = 0; i < kElementWords; ++i) out[i] = i < w ? c[i] : 0;
  out[w - 1] &= field.low_mask;
}

void pb_reduce(const uint32_t* T, const DSTU4145PBField& field, uint32_t* out) noexcept {
  if (field.k2 != 0) {
    DSTU4145PBReducePentanomial(T, field, out);
  } else {
    DSTU4145PBReduceTrinomial(T, field, out);
  }
}

}  // namespace kelm::dstu4145
