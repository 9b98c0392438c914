// Checks on the order n of a DSTU 4145 base point: Miller-Rabin with bases from the operating
// system's random source, the MOV condition for embedding degrees 2..32, and the size bound for
// the field degree. Public values only; not constant time.
#include <cstring>

#include "dstu4145/integer/bigint.h"
#include "dstu4145/integer/bigint_pow64.h"
#include "dstu4145/integer/order_checks.h"
#include "kelmbase/dstu4145_checks.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

constexpr int kMillerRabinTrials = 50;
// The largest field degree the fixed working buffers hold.
constexpr uint32_t kMaxFieldDegree = 571;

// Copies a caller's number (count word first) into a working buffer and normalises it. False when
// the count is 0 or above the export limit, so nothing past the caller's count is read.
bool load_number(uint32_t* out, const uint32_t* n) {
  if (n == nullptr || n[0] == 0 || n[0] > kBigMaxExportWords) return false;
  std::memcpy(out, n, (static_cast<size_t>(n[0]) + 1) * sizeof(uint32_t));
  big_normalise(out);
  return true;
}

// out = 2^e.
void set_power_of_two(uint32_t* out, uint32_t e) {
  const uint32_t k = e / 32 + 1;
  std::memset(out + 1, 0, k * sizeof(uint32_t));
  out[k] = DSTU4145BitMask[e % 32];
  out[0] = k;
}

}  // namespace

bool miller_rabin(const uint32_t* n, RandomSource random) {
  if (big_equals_word(n, 0) || big_equals_word(n, 1)) return false;
  if (big_equals_word(n, 2) || big_equals_word(n, 3)) return true;
  if ((n[1] & 1) == 0) return false;
  const uint32_t k = n[0];

  uint32_t n_minus_1[kBigWorkWords];
  uint32_t one[2];
  big_set_word(one, 1);
  DSTU4145BigSub(n, one, n_minus_1);

  // n - 1 = 2^s d with d odd.
  uint32_t d[kBigWorkWords];
  big_copy(d, n_minus_1);
  uint32_t s = 0;
  while ((d[1] & 1) == 0) {
    for (uint32_t i = 1; i <= d[0]; ++i)
      d[i] = (d[i] >> 1) | (i < d[0] ? d[i + 1] << 31 : 0);
    ++s;
  }
  big_normalise(d);

  // Bases keep, in the top word, only the bits below n's top bit: a < 2^(bitlen(n) - 1) < n.
  const uint32_t top_bits = DSTU4145BigBitLength(n) - 32 * (k - 1);
  const uint32_t top_mask = DSTU4145BitMask[top_bits - 1] - 1;

  uint32_t a[kBigWorkWords];
  uint32_t y[kBigWorkWords];
  uint32_t t[kBigWorkWords];
  uint32_t q[kBigWorkWords];
  uint8_t bytes[4 * kBigMaxExportWords];
  // The trials' powers on 64-bit limbs where the build has them; the same results either way.
  Mont64Modulus mont;
  const bool fast = mont64_prepare(&mont, n);
  for (int trial = 0; trial < kMillerRabinTrials; ++trial) {
    do {
      if (!random(bytes, 4 * static_cast<size_t>(k))) return false;
      for (uint32_t i = 0; i < k; ++i)
        a[1 + i] = static_cast<uint32_t>(bytes[4 * i]) |
                   (static_cast<uint32_t>(bytes[4 * i + 1]) << 8) |
                   (static_cast<uint32_t>(bytes[4 * i + 2]) << 16) |
                   (static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
      a[k] &= top_mask;
      a[0] = k;
    } while (big_equals_word(a, 0) || big_equals_word(a, 1));

    if (fast)
      mont64_pow(mont, a, d, y);
    else
      DSTU4145BigPowMod(a, d, n, y);
    big_normalise(y);
    if (big_equals_word(y, 1) || big_compare(y, n_minus_1) == 0) continue;
    bool passed = false;
    for (uint32_t i = 1; i < s; ++i) {
      DSTU4145BigSquare(y, t);
      DSTU4145BigDivMod(t, n, q, y);
      if (big_equals_word(y, 1)) return false;
      if (big_compare(y, n_minus_1) == 0) {
        passed = true;
        break;
      }
    }
    if (!passed) return false;
  }
  return true;
}

namespace {

// The MOV condition on a normalised non-zero n, m <= kMaxFieldDegree.
bool passes_mov(const uint32_t* n, uint32_t m) {
  uint32_t x[kBigWorkWords];
  uint32_t acc[kBigWorkWords];
  uint32_t t[kBigWorkWords];
  uint32_t q[kBigWorkWords];
  set_power_of_two(x, m);
  big_copy(acc, x);
  for (int k = 2; k <= 32; ++k) {
    DSTU4145BigMul(acc, x, t);
    DSTU4145BigDivMod(t, n, q, acc);
    if (big_equals_word(acc, 1)) return false;
  }
  return true;
}

// n >= max(2^160, 2^(floor(m/2) + 2) + 4) for a normalised n, m <= kMaxFieldDegree.
bool in_range(const uint32_t* n, uint32_t m) {
  uint32_t bound[kBigWorkWords];
  set_power_of_two(bound, m / 2 + 2);
  bound[1] += 4;
  uint32_t floor160[kBigWorkWords];
  set_power_of_two(floor160, 160);
  if (big_compare(bound, floor160) < 0) big_copy(bound, floor160);
  return big_compare(n, bound) >= 0;
}

}  // namespace
}  // namespace kelm::dstu4145

using namespace kelm::dstu4145;

// Declared in include/kelmbase/dstu4145_checks.h.
extern "C" int32_t DSTU4145IsPrime(uint32_t* n) noexcept {
  uint32_t v[kBigWorkWords];
  if (!load_number(v, n)) return 0;
  return miller_rabin(v, &kelm::platform::random_bytes) ? 1 : 0;
}

// Declared in include/kelmbase/dstu4145_checks.h.
extern "C" int32_t DSTU4145IsMOV(uint32_t* n, uint32_t m) noexcept {
  uint32_t v[kBigWorkWords];
  if (m > kMaxFieldDegree || !load_number(v, n) || big_equals_word(v, 0)) return 0;
  return passes_mov(v, m) ? 1 : 0;
}

// Declared in include/kelmbase/dstu4145_checks.h.
extern "C" int32_t DSTU4145IsInRange(uint32_t* n, uint32_t m) noexcept {
  uint32_t v[kBigWorkWords];
  if (m > kMaxFieldDegree || !load_number(v, n) || big_equals_word(v, 0)) return 0;
  n[0] = v[0];  // the caller's count, normalised
  return in_range(v, m) ? 1 : 0;
}

// Declared in include/kelmbase/dstu4145_checks.h.
extern "C" int32_t DSTU4145CheckN(const uint32_t* words, uint32_t count, uint32_t m) noexcept {
  if (words == nullptr || count == 0 || count > kBigMaxExportWords) return 0;
  uint32_t n[kBigMaxExportWords + 1];
  n[0] = count;
  std::memcpy(n + 1, words, count * sizeof(uint32_t));
  big_normalise(n);
  if (DSTU4145IsPrime(n) == 0) return 0;
  if (DSTU4145IsMOV(n, m) == 0) return 0;
  if (DSTU4145IsInRange(n, m) == 0) return 0;
  return 1;
}
