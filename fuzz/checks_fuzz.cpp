// The DSTU 4145 order checks and the field-polynomial admissibility, on numbers in exact-size
// word buffers whose count word may lie (0, or past 19 over a one-word buffer). Promises checked:
// nothing is read past the count (AddressSanitizer) and a refused count is not read past the
// count word; IsPrime, IsMOV and CheckN only read; IsInRange drops exactly the zero top words of
// an accepted number; one-word numbers agree with trial division, with 2^(m k) mod n computed
// directly and with the range bound; CheckN is the three checks together; an admissible
// pentanomial stays admissible with its middle exponents in another order.
#include "common/input.h"
#include "kelmbase/dstu4145_checks.h"

namespace {

using fuzz::Input;

// A number as the checks take it: count word, then the value words; the buffer exactly as long
// as the count says (one word when the count is out of range).
struct Number {
  std::unique_ptr<uint32_t[]> w;
  uint32_t count;
  size_t words;
  Number(Input& in) {
    count = in.below(8) == 0 ? (in.flag() ? 0 : 20 + in.below(1000)) : 1 + in.below(19);
    words = count >= 1 && count <= 19 ? count + 1 : 1;
    w.reset(new uint32_t[words]);
    w[0] = count;
    const uint32_t top_zeros = in.below(4);
    for (size_t i = 1; i < words; ++i) w[i] = words - i <= top_zeros ? 0 : in.u32();
    if (words >= 2 && in.below(4) == 0) w[1] |= 1;  // odd more often
  }
  std::vector<uint32_t> copy() const { return std::vector<uint32_t>(w.get(), w.get() + words); }
  bool valid() const { return count >= 1 && count <= 19; }
  // Significant words: the count less zero top words.
  uint32_t used() const {
    uint32_t k = valid() ? count : 0;
    while (k > 0 && w[k] == 0) --k;
    return k;
  }
};

bool prime_by_trial(uint64_t n) {
  if (n < 2) return false;
  for (uint64_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return n == d;
  return true;
}

uint64_t pow2_mod(uint64_t e, uint64_t n) {
  uint64_t r = 1 % n, b = 2 % n;
  for (; e != 0; e >>= 1, b = b * b % n)
    if (e & 1) r = r * b % n;
  return r;
}

bool mov_directly(uint64_t n, uint32_t m) {
  if (n == 0 || m > 571) return false;
  for (uint64_t k = 2; k <= 32; ++k)
    if (pow2_mod(m * k, n) == 1) return false;
  return true;
}

// n >= max(2^160, 2^(floor(m/2) + 2) + 4), n given by its used words.
bool in_range_directly(const Number& x, uint32_t m) {
  const uint32_t k = x.used();
  if (k == 0) return false;
  uint32_t bits = 32 * (k - 1);
  for (uint32_t top = x.w[k]; top != 0; top >>= 1) ++bits;
  const uint32_t e = m / 2 + 2;
  if (e < 160) return bits >= 161;
  if (bits != e + 1) return bits > e + 1;
  for (uint32_t i = 2; i < e; ++i)  // n - 2^e >= 4: a bit from 2 to e - 1 set
    if ((x.w[1 + i / 32] >> (i % 32)) & 1) return true;
  return false;
}

void step(Input& in) {
  const unsigned op = in.below(6);
  fuzz::trace("checks", op);
  static constexpr uint32_t kDegrees[] = {163, 167, 173, 179, 191, 233, 257, 307, 367, 431, 509, 571, 0, 2, 600, 1000};
  switch (op) {
    case 0: {
      Number x(in);
      const auto before = x.copy();
      const int32_t r = DSTU4145IsPrime(x.w.get());
      FUZZ_CHECK(x.copy() == before);
      if (!x.valid()) FUZZ_CHECK(r == 0);
      if (x.valid() && x.used() <= 1) FUZZ_CHECK(r == (prime_by_trial(x.used() == 0 ? 0 : x.w[1]) ? 1 : 0));
      break;
    }
    case 1: {
      Number x(in);
      const uint32_t m = in.flag() ? in.pick(kDegrees) : in.u32() % 700;
      const auto before = x.copy();
      const int32_t r = DSTU4145IsMOV(x.w.get(), m);
      FUZZ_CHECK(x.copy() == before);
      if (!x.valid()) FUZZ_CHECK(r == 0);
      if (x.valid() && x.used() <= 1) FUZZ_CHECK(r == (mov_directly(x.used() == 0 ? 0 : x.w[1], m) ? 1 : 0));
      break;
    }
    case 2: {
      Number x(in);
      const uint32_t m = in.flag() ? in.pick(kDegrees) : in.u32() % 700;
      auto expected = x.copy();
      const int32_t r = DSTU4145IsInRange(x.w.get(), m);
      if (x.valid() && x.used() != 0 && m <= 571) expected[0] = x.used();
      FUZZ_CHECK(x.copy() == expected);
      FUZZ_CHECK(r == (x.valid() && m <= 571 && in_range_directly(x, m) ? 1 : 0));
      break;
    }
    case 3: {  // CheckN: the words without a count word, as IsPrime, IsMOV and IsInRange agree
      Number x(in);
      const uint32_t m = in.pick(kDegrees);
      const uint32_t count = x.count;
      std::unique_ptr<uint32_t[]> words(new uint32_t[x.words - 1]);
      for (size_t i = 1; i < x.words; ++i) words[i - 1] = x.w[i];
      const int32_t r = DSTU4145CheckN(words.get(), count, m);
      if (!x.valid()) {
        FUZZ_CHECK(r == 0);
        break;
      }
      const int32_t prime = DSTU4145IsPrime(x.w.get()), mov = DSTU4145IsMOV(x.w.get(), m);
      const int32_t range = DSTU4145IsInRange(x.w.get(), m);
      FUZZ_CHECK(r == (prime && mov && range ? 1 : 0));
      FUZZ_CHECK(DSTU4145CheckN(nullptr, count, m) == 0);
      break;
    }
    case 4: {  // admissibility; a pentanomial's exponents in another order give the same answer
      const uint32_t m = in.flag() ? in.pick(kDegrees) : in.u32();
      const bool near = in.flag();
      const uint32_t k1 = near ? in.below(16) : in.u32(), k2 = near ? in.below(16) : in.u32(), k3 = near ? in.below(16) : in.u32();
      const int32_t r = DSTU4145IsPolynomPermissible(m, k1, k2, k3);
      FUZZ_CHECK(r == 0 || r == 1);
      if (r == 1 && k2 != 0) FUZZ_CHECK(DSTU4145IsPolynomPermissible(m, k3, k1, k2) == 1);
      if (k1 >= m || k2 >= m || k3 >= m) FUZZ_CHECK(r == 0);
      break;
    }
    default: {  // null pointers
      const uint32_t m = in.pick(kDegrees);
      FUZZ_CHECK(DSTU4145IsPrime(nullptr) == 0 && DSTU4145IsMOV(nullptr, m) == 0);
      FUZZ_CHECK(DSTU4145IsInRange(nullptr, m) == 0 && DSTU4145CheckN(nullptr, 1 + in.below(19), m) == 0);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  for (int n = 0; n < 16 && !in.done(); ++n) step(in);
  return 0;
}
