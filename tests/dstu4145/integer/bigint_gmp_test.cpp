// Every multi-precision integer operation against GMP on random operands up to 38 words, with word
// patterns (all ones, top bit only, zero words) that drive carries, borrows, trial-digit
// corrections and the Montgomery reduction's final carry and subtraction.
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>

#include "common/kat.h"
#include "dstu4145/integer/bigint.h"
#include "numbers.h"

namespace {

using namespace kelm::dstu4145;
using test::HexOf;
using test::Num;

// Owns one GMP integer: each constructor runs mpz_init and the destructor runs mpz_clear. Copying
// is deleted because an mpz_t holds a pointer to its limbs, so two copies would clear the same
// memory.
class Mpz {
 public:
  Mpz() { mpz_init(z_); }
  explicit Mpz(const uint32_t* n) {
    mpz_init(z_);
    // Takes n[0] words from n + 1, least significant first (order -1) and in native byte order.
    // For example {2, 5, 1} becomes 2^32 + 5. Leading zero words are accepted and do not change
    // the value.
    mpz_import(z_, n[0], -1, sizeof(uint32_t), 0, 0, n + 1);
  }
  explicit Mpz(const Num& n) : Mpz(n.data()) {}
  ~Mpz() { mpz_clear(z_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  mpz_ptr get() { return z_; }
  mpz_srcptr get() const { return z_; }
  std::string hex() const {
    // With a null buffer GMP allocates the string through its current allocator, so it has to go
    // back through the matching free function, which also wants the size: the length plus one for
    // the terminator.
    char* s = mpz_get_str(nullptr, 16, z_);
    std::string out(s);
    void (*free_fn)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &free_fn);
    free_fn(s, out.size() + 1);
    return out;
  }

 private:
  mpz_t z_;
};

// Value equality, with both values printed on failure.
::testing::AssertionResult SameValue(const uint32_t* got, const Mpz& want) {
  // The comparison is by value, so leading zero words in got go unnoticed. Tests that care about
  // the word count check IsNormalised or word 0 as well.
  Mpz g(got);
  if (mpz_cmp(g.get(), want.get()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << g.hex() << " want " << want.hex();
}

// A normalised number in the library's sense: top word non-zero, or the single word 0.
bool IsNormalised(const uint32_t* n) { return n[0] >= 1 && (n[0] == 1 || n[n[0]] != 0); }

// Source of operands with a fixed seed for each test. The mt19937_64 sequence is set by the C++
// standard, so a failure comes back with the same operands on the next run.
class Rng {
 public:
  explicit Rng(uint64_t seed) : g_(seed) {}
  // Five of the eight outcomes are patterns and three are plain random words. Long numbers
  // therefore often hold runs of zeros or ones that pass a carry or borrow on over several words.
  uint32_t word() {
    switch (g_() % 8) {
      case 0: return 0;
      case 1: return 0xFFFFFFFFu;
      case 2: return 0x80000000u;
      case 3: return 1;
      case 4: return 0xFFFF0000u | static_cast<uint32_t>(g_() & 0xFFFF);
      default: return static_cast<uint32_t>(g_());
    }
  }
  // Gives 0 to n - 1, so n must not be 0. Callers write 1 + below(38) to get a length of 1 to 38
  // words.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(g_() % n); }
  // A normalised number of exactly k words (a zero top word is replaced).
  Num number(uint32_t k) {
    Num n(test::kNumRoom, 0);
    n[0] = k;
    for (uint32_t i = 1; i <= k; ++i) n[i] = word();
    while (n[k] == 0) n[k] = static_cast<uint32_t>(g_());
    return n;
  }
  // An odd modulus of k words, greater than 1.
  Num modulus(uint32_t k) {
    Num n = number(k);
    // Montgomery arithmetic needs an inverse of the low word modulo 2^32, which exists only for
    // odd values. With k = 1 the result could be 1, where every residue is 0, so 3 is taken
    // instead. For k > 1 the non-zero top word already makes the modulus larger than 1.
    n[1] |= 1;
    if (k == 1 && n[1] == 1) n[1] = 3;
    return n;
  }

 private:
  std::mt19937_64 g_;
};

TEST(BigIntGmp, BitLength) {
  Rng rng(1);
  for (int iter = 0; iter < 500; ++iter) {
    const Num a = rng.number(1 + rng.below(38));
    Mpz z(a);
    // GMP reports one digit for the value 0, whereas the library reports 0 bits. The two can be
    // compared here because number() gives no zero: its top word is non-zero.
    EXPECT_EQ(mpz_sizeinbase(z.get(), 2), DSTU4145BigBitLength(a.data())) << HexOf(a);
  }
}

TEST(BigIntGmp, AddIncludingAliases) {
  Rng rng(2);
  for (int iter = 0; iter < 3000; ++iter) {
    const Num a = rng.number(1 + rng.below(38));
    const Num b = rng.number(1 + rng.below(38));
    Mpz want;
    mpz_add(want.get(), Mpz(a).get(), Mpz(b).get());
    // The output starts as non-zero junk, so a word or count that the function fails to write
    // shows up as a wrong value.
    Num out(test::kNumRoom, 0xEEEEEEEE);
    DSTU4145BigAdd(a.data(), b.data(), out.data());
    ASSERT_TRUE(SameValue(out.data(), want)) << HexOf(a) << " + " << HexOf(b);
    ASSERT_TRUE(IsNormalised(out.data()));
    const uint32_t longest = a[0] > b[0] ? a[0] : b[0];
    // Both operands are below 2^(32 * longest), so the sum is below twice that. It either fits in
    // the longer operand's words or needs one more word, which can only be 1.
    ASSERT_TRUE(out[0] == longest || (out[0] == longest + 1 && out[longest + 1] == 1));
    Num in_a = a;
    DSTU4145BigAdd(in_a.data(), b.data(), in_a.data());
    ASSERT_TRUE(SameValue(in_a.data(), want));
    Num in_b = b;
    DSTU4145BigAdd(a.data(), in_b.data(), in_b.data());
    ASSERT_TRUE(SameValue(in_b.data(), want));
    Num both = a;
    Mpz twice;
    mpz_add(twice.get(), Mpz(a).get(), Mpz(a).get());
    // Here both inputs and the output are one buffer, so each word must be read for both operands
    // before the sum is stored over it.
    DSTU4145BigAdd(both.data(), both.data(), both.data());
    ASSERT_TRUE(SameValue(both.data(), twice));
  }
}

TEST(BigIntGmp, SubIncludingAliases) {
  Rng rng(3);
  for (int iter = 0; iter < 3000; ++iter) {
    Num a = rng.number(1 + rng.below(38));
    Num b = rng.number(1 + rng.below(38));
    if (iter % 7 == 0) b = a;  // equal operands give zero
    // The numbers carry no sign, so the larger value has to be the minuend. Comparing values
    // rather than word counts also orders operands of equal length.
    if (mpz_cmp(Mpz(a).get(), Mpz(b).get()) < 0) std::swap(a, b);
    Mpz want;
    mpz_sub(want.get(), Mpz(a).get(), Mpz(b).get());
    Num out(test::kNumRoom, 0xEEEEEEEE);
    DSTU4145BigSub(a.data(), b.data(), out.data());
    ASSERT_TRUE(SameValue(out.data(), want)) << HexOf(a) << " - " << HexOf(b);
    // Subtraction can clear many top words, and the count must shrink with them down to a single 0
    // word. SameValue alone would accept the leading zeros.
    ASSERT_TRUE(IsNormalised(out.data()));
    Num in_a = a;
    DSTU4145BigSub(in_a.data(), b.data(), in_a.data());
    ASSERT_TRUE(SameValue(in_a.data(), want));
    Num in_b = b;
    // The output overwrites the subtrahend, which may be shorter than the minuend, so the result
    // can take more words than b had.
    DSTU4145BigSub(a.data(), in_b.data(), in_b.data());
    ASSERT_TRUE(SameValue(in_b.data(), want));
  }
}

TEST(BigIntGmp, SquareAndMultiply) {
  Rng rng(4);
  for (int iter = 0; iter < 2000; ++iter) {
    const Num a = rng.number(1 + rng.below(38));
    Num b = rng.number(1 + rng.below(38));
    if (iter % 50 == 0) b = test::NumOfWord(0);
    Mpz sq, prod;
    mpz_mul(sq.get(), Mpz(a).get(), Mpz(a).get());
    mpz_mul(prod.get(), Mpz(a).get(), Mpz(b).get());
    Num out(test::kNumRoom, 0xEEEEEEEE);
    DSTU4145BigSquare(a.data(), out.data());
    ASSERT_TRUE(SameValue(out.data(), sq)) << HexOf(a);
    ASSERT_TRUE(IsNormalised(out.data()));
    // Refills the buffer so that the square left there cannot be taken for part of the product.
    std::fill(out.begin(), out.end(), 0xEEEEEEEE);
    DSTU4145BigMul(a.data(), b.data(), out.data());
    ASSERT_TRUE(SameValue(out.data(), prod)) << HexOf(a) << " * " << HexOf(b);
    ASSERT_TRUE(IsNormalised(out.data()));
    std::fill(out.begin(), out.end(), 0xEEEEEEEE);
    // Swaps the operands, so that the longer one comes second if it came first before. The product
    // must not depend on which length drives the outer loop.
    DSTU4145BigMul(b.data(), a.data(), out.data());
    ASSERT_TRUE(SameValue(out.data(), prod));
  }
}

// Checks q and r of a / b against GMP, also with r in a's buffer; b must stay as it was.
void CheckDivision(const Num& a, const Num& b) {
  Mpz q_want, r_want;
  // GMP truncates towards zero, which for these non-negative operands is plain integer division
  // with 0 <= r < b.
  mpz_tdiv_qr(q_want.get(), r_want.get(), Mpz(a).get(), Mpz(b).get());
  Num q(test::kNumRoom, 0xEEEEEEEE), r(test::kNumRoom, 0xEEEEEEEE);
  const Num b_before = b;
  DSTU4145BigDivMod(a.data(), b.data(), q.data(), r.data());
  ASSERT_TRUE(SameValue(q.data(), q_want)) << HexOf(a) << " / " << HexOf(b);
  ASSERT_TRUE(SameValue(r.data(), r_want)) << HexOf(a) << " % " << HexOf(b);
  ASSERT_TRUE(IsNormalised(q.data()) && IsNormalised(r.data()));
  ASSERT_EQ(b_before, b);
  Num in_place = a;
  // Only the remainder shares the dividend's buffer; q stays separate. q still holds the earlier
  // quotient here, so this call mainly tests that writing r does not spoil digits of a still to be
  // read.
  DSTU4145BigDivMod(in_place.data(), b.data(), q.data(), in_place.data());
  ASSERT_TRUE(SameValue(in_place.data(), r_want));
  ASSERT_TRUE(SameValue(q.data(), q_want));
}

TEST(BigIntGmp, DivMod) {
  Rng rng(5);
  for (int iter = 0; iter < 6000; ++iter) {
    const uint32_t ka = 1 + rng.below(38);
    const Num a = rng.number(ka);
    Num b;
    switch (iter % 6) {
      // 1 + below(0xFFFF) lies in 1 to 0xFFFF, so the divisor fits in 16 bits and is not zero.
      case 0: b = test::NumOfWord(1 + rng.below(0xFFFF)); break;       // short division
      case 1: b = rng.number(1); break;                                // one word, any size
      case 2: b = rng.number(ka); break;                               // as many words as a
      case 3: b = rng.number(1 + rng.below(38)); break;                // possibly longer than a
      case 4: {                                                        // top digit 0x8000.. or 1
        b = rng.number(1 + rng.below(ka));
        // Replaces only the top word, and both replacements are non-zero, so b stays normalised.
        // The first has its top bit set already; the second has the value 1 in its upper 16 bits,
        // so it needs a long normalising shift.
        b[b[0]] = (iter & 8) ? 0x80000000u : 0x00010000u | (b[b[0]] & 0xFFFF);
        break;
      }
      default: b = rng.number(1 + rng.below(ka)); break;
    }
    CheckDivision(a, b);
  }
  CheckDivision(rng.number(20), rng.number(20));
  const Num a = rng.number(17);
  CheckDivision(a, a);  // q = 1, r = 0
}

// The crafted trial-digit cases: GMP agrees with the file's quotients and remainders and with ours.
TEST(BigIntGmp, CraftedDivisionCases) {
  for (const test::KatBlock& v : test::LoadKat("dstu4145_bigint_div.txt", "name", "div_")) {
    SCOPED_TRACE(v.where());
    const Num a = test::NumOfHex(v.text("a"));
    const Num b = test::NumOfHex(v.text("b"));
    Mpz q, r;
    mpz_tdiv_qr(q.get(), r.get(), Mpz(a).get(), Mpz(b).get());
    // Checks the data file itself against GMP first, so that a wrong entry there is told apart
    // from a wrong result of the library.
    EXPECT_TRUE(SameValue(test::NumOfHex(v.text("q")).data(), q));
    EXPECT_TRUE(SameValue(test::NumOfHex(v.text("r")).data(), r));
    CheckDivision(a, b);
  }
}

TEST(BigIntGmp, MontgomeryFactor) {
  Rng rng(6);
  for (int iter = 0; iter < 20000; ++iter) {
    const uint32_t w = rng.word() | 1;
    // The factor is -w^-1 mod 2^32, so the product wraps to -1. For w = 3 the factor is
    // 0x55555555, and 3 * 0x55555555 = 0xFFFFFFFF.
    ASSERT_EQ(0xFFFFFFFFu, static_cast<uint32_t>(w * DSTU4145MontgomeryFactor(w))) << w;
  }
}

// R^-1 mod n for R = 2^(32k).
void InverseR(Mpz& out, const Mpz& n, uint32_t k) {
  Mpz r;
  mpz_ui_pow_ui(r.get(), 2, 32 * k);
  // mpz_invert returns 0 if there is no inverse. R is a power of two, so an odd n shares no factor
  // with it and the inverse exists.
  ASSERT_NE(0, mpz_invert(out.get(), r.get(), n.get()));
}

TEST(BigIntGmp, ToMontgomeryAndReduce) {
  Rng rng(7);
  for (int iter = 0; iter < 3000; ++iter) {
    const uint32_t k = 1 + rng.below(kBigMaxModulusWords);
    Num n = rng.modulus(k);
    if (iter % 5 == 0)  // close to R: candidates reach the extra top word
      for (uint32_t i = 2; i <= k; ++i) n[i] = 0xFFFFFFFFu;
    Mpz nz(n);
    Num x = rng.number(1 + rng.below(k));
    Mpz xz(x);
    mpz_mod(xz.get(), xz.get(), nz.get());
    mpz_export(x.data() + 1, nullptr, -1, 4, 0, 0, xz.get());
    x[0] = static_cast<uint32_t>((mpz_sizeinbase(xz.get(), 2) + 31) / 32);
    if (x[0] == 0) x = test::NumOfWord(0);

    Mpz want;
    // Computes the expected Montgomery form x * R mod n directly, with the multiplication by R =
    // 2^(32k) done as a shift.
    mpz_mul_2exp(want.get(), xz.get(), 32 * k);
    mpz_mod(want.get(), want.get(), nz.get());
    Num xm(test::kNumRoom, 0xEEEEEEEE);
    DSTU4145BigToMontgomery(x.data(), k, n.data(), xm.data());
    ASSERT_TRUE(SameValue(xm.data(), want)) << HexOf(x) << " mod " << HexOf(n);

    // T < n R: a product of two residues, or the largest T, or a multiple of n (gives 0).
    Num t(test::kNumRoom, 0);
    Mpz tz;
    if (iter % 4 == 3) {
      mpz_ui_pow_ui(tz.get(), 2, 32 * k);
      mpz_mul(tz.get(), tz.get(), nz.get());
      // T = n * R - 1 is the largest input below the limit n * R.
      mpz_sub_ui(tz.get(), tz.get(), 1);
    } else if (iter % 4 == 2) {
      // The multiplier is at most 0xFFFF and R is at least 2^32, so this multiple of n stays below
      // n * R.
      mpz_mul_ui(tz.get(), nz.get(), 1 + rng.below(0xFFFF));
    } else {
      // Both xz and want are below n, so their product is below n^2 and hence below n * R.
      mpz_mul(tz.get(), xz.get(), want.get());
    }
    mpz_export(t.data() + 1, nullptr, -1, 4, 0, 0, tz.get());
    // Rounds the bit length up to whole words: 33 bits give (33 + 31) / 32 = 2. GMP reports one
    // bit for 0, and the export writes no words for it, so zero is set by itself on the next line.
    t[0] = static_cast<uint32_t>((mpz_sizeinbase(tz.get(), 2) + 31) / 32);
    if (mpz_sgn(tz.get()) == 0) t = test::NumOfWord(0);
    Mpz rinv, reduced;
    InverseR(rinv, nz, k);
    mpz_mul(reduced.get(), tz.get(), rinv.get());
    mpz_mod(reduced.get(), reduced.get(), nz.get());
    // Reduces in place: t is both T and the result. The factor depends only on the lowest word of
    // the modulus, n[1].
    DSTU4145MontgomeryReduce(t.data(), k, n.data(), DSTU4145MontgomeryFactor(n[1]));
    ASSERT_EQ(k, t[0]);  // exactly k words, leading zeros kept
    ASSERT_TRUE(SameValue(t.data(), reduced)) << "T=" << tz.hex() << " n=" << HexOf(n);
  }
}

TEST(BigIntGmp, ReduceOfROneIsOne) {
  Rng rng(8);
  for (uint32_t k = 1; k <= kBigMaxModulusWords; ++k) {
    const Num n = rng.modulus(k);
    Num r(test::kNumRoom, 0), q(test::kNumRoom, 0);
    Num big = test::PowerOfTwo(32 * k);
    DSTU4145BigDivMod(big.data(), n.data(), q.data(), r.data());
    // r holds R mod n, so multiplying by R^-1 must give exactly 1. The division may leave r with
    // fewer than k words, but the reduction still has to return k, with zeros above the 1.
    DSTU4145MontgomeryReduce(r.data(), k, n.data(), DSTU4145MontgomeryFactor(n[1]));
    ASSERT_EQ(k, r[0]);
    EXPECT_EQ(1u, r[1]);
    for (uint32_t i = 2; i <= k; ++i) EXPECT_EQ(0u, r[i]);
  }
}

TEST(BigIntGmp, PowMod) {
  Rng rng(9);
  for (int iter = 0; iter < 400; ++iter) {
    const uint32_t k = 1 + rng.below(kBigMaxModulusWords);
    Num n = rng.modulus(k);
    if (iter % 5 == 0)
      for (uint32_t i = 2; i <= k; ++i) n[i] = 0xFFFFFFFFu;
    Mpz nz(n);
    // x < n of exactly k words (leading zero words allowed).
    Num x(test::kNumRoom, 0);
    Mpz xz(rng.number(k));
    mpz_mod(xz.get(), xz.get(), nz.get());
    mpz_export(x.data() + 1, nullptr, -1, 4, 0, 0, xz.get());
    // The count is set to k whatever the size of the residue. The export wrote only its
    // significant words, and the zero fill of x supplies the ones above.
    x[0] = k;
    Num e;
    switch (iter % 4) {
      case 0: e = test::PowerOfTwo(1 + rng.below(600)); break;                   // long zero run
      case 1: {                                                                  // all ones
        e = rng.number(1 + rng.below(20));
        // With every bit set the exponent has no zero runs, so the windows are odd ones
        // throughout.
        for (uint32_t i = 1; i <= e[0]; ++i) e[i] = 0xFFFFFFFFu;
        break;
      }
      default: e = rng.number(1 + rng.below(38)); break;
    }
    Mpz want;
    mpz_powm(want.get(), xz.get(), Mpz(e).get(), nz.get());
    Num out(test::kNumRoom, 0xEEEEEEEE);
    DSTU4145BigPowMod(x.data(), e.data(), n.data(), out.data());
    // Exponents of at most one bit take the short cuts tested in PowModShortCuts, whose result
    // need not have k words. From two bits up the result has exactly k, leading zeros included.
    if (DSTU4145BigBitLength(e.data()) > 1) {
      ASSERT_EQ(k, out[0]);
    }
    ASSERT_TRUE(SameValue(out.data(), want)) << HexOf(x) << " ^ " << HexOf(e) << " mod " << HexOf(n);
    Num in_place = x;
    // The result overwrites the base, so everything needed from x must be taken before the output
    // is written.
    DSTU4145BigPowMod(in_place.data(), e.data(), n.data(), in_place.data());
    ASSERT_TRUE(SameValue(in_place.data(), want));
  }
}

TEST(BigIntGmp, PowModShortCuts) {
  Rng rng(10);
  const Num n = rng.modulus(5);
  Num x = rng.number(4);
  Num out(test::kNumRoom, 0xEEEEEEEE);
  DSTU4145BigPowMod(x.data(), test::NumOfWord(0).data(), n.data(), out.data());
  EXPECT_EQ(1u, out[0]);
  EXPECT_EQ(1u, out[1]);
  x[0] = 5;
  x[5] = 0;  // unnormalised x is handed back as it is for e = 1
  DSTU4145BigPowMod(x.data(), test::NumOfWord(1).data(), n.data(), out.data());
  // Compares the count and all five words as stored. SameValue would ignore the zero top word,
  // which is the very thing under test.
  EXPECT_EQ(std::vector<uint32_t>(x.begin(), x.begin() + 6),
            std::vector<uint32_t>(out.begin(), out.begin() + 6));
}

}  // namespace
