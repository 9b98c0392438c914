// Constant-time check, run under Valgrind memcheck: the secret inputs of every routine the library
// calls constant time are marked undefined (VALGRIND_MAKE_MEM_UNDEFINED), so memcheck reports any
// branch or memory index that depends on them, and the run fails. Covered: the comparison and
// selection helpers of core/ct.h and the DSTU 7624 tag check built on them; the GF(2^n) products
// of GMAC, GCM and XTS (bit-serial and carry-less); the DSTU 4145 polynomial-basis products,
// squares and inversion meant for secrets, the carry-less field products, and the x-only ladder
// in the scalar. Outputs are marked defined again before they are compared with the same routine's
// (or a reference routine's) result on public inputs, so a routine that skips its work fails too.
//
//   constant_time_check           every check but the ladder (run under valgrind --error-exitcode=1)
//   constant_time_check --ladder  the DSTU 4145 ladder alone
//   constant_time_check --leaky   a table lookup and a branch on a secret: memcheck must object,
//                                 which shows the marking reaches the code
#include <valgrind/memcheck.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/hex.h"
#include "common/kat.h"
#include "core/cpu.h"
#include "core/ct.h"
#include "dstu4145/curve/ladder.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/field/pb_ct.h"
#include "dstu7624/auth.h"
#include "dstu7624/gf2n.h"

namespace {

int g_failures = 0;

void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "wrong result: %s\n", what.c_str());
    ++g_failures;
  }
}

void secret(const void* p, size_t n) { VALGRIND_MAKE_MEM_UNDEFINED(p, n); }
void reveal(const void* p, size_t n) { VALGRIND_MAKE_MEM_DEFINED(p, n); }
template <typename T>
T revealed(T v) {
  reveal(&v, sizeof v);
  return v;
}

template <typename T>
std::vector<T> random_words(size_t n, uint64_t seed) {
  const test::Bytes b = test::RandomBytes(n * sizeof(T), seed);
  std::vector<T> w(n);
  std::memcpy(w.data(), b.data(), b.size());
  return w;
}

void check_ct_helpers() {
  test::Bytes a = test::RandomBytes(64, 1), b = a;
  secret(a.data(), a.size());
  secret(b.data(), b.size());
  expect(revealed(kelm::ct::equal(a.data(), b.data(), a.size())) == 1, "ct::equal of equal bytes");
  b[63] ^= 1;  // still undefined: xor of an undefined byte
  expect(revealed(kelm::ct::equal(a.data(), b.data(), a.size())) == 0, "ct::equal of different bytes");

  uint32_t x = 5, y = 0, m = 0;
  secret(&x, sizeof x);
  secret(&y, sizeof y);
  m = kelm::ct::mask_if_zero(y);
  expect(revealed(kelm::ct::select(m, x, 9)) == 5, "ct::select");
  uint32_t p[4] = {1, 2, 3, 4}, q[4] = {5, 6, 7, 8};
  secret(p, sizeof p);
  kelm::ct::cswap(m, p, q, 4);
  reveal(p, sizeof p);
  reveal(q, sizeof q);
  expect(p[0] == 5 && q[3] == 4, "ct::cswap");
}

// The DSTU 7624 tag check: the computed tag and the expected one are both secret until it answers.
void check_tag_matches() {
  static DSTU7624State s;
  s.nb = 4;
  s.tag_bits = 200;  // a partial last byte
  const test::Bytes tag = test::RandomBytes(sizeof s.tag, 2);
  std::memcpy(s.tag, tag.data(), tag.size());
  uint8_t expected[sizeof s.tag];
  std::memcpy(expected, s.tag, sizeof expected);
  secret(s.tag, sizeof s.tag);
  secret(expected, sizeof expected);
  expect(revealed(kelm::dstu7624::tag_matches(s, expected)) == 1, "tag_matches, same tag");
  expected[24] ^= 0x80;  // the last bit inside 200
  expect(revealed(kelm::dstu7624::tag_matches(s, expected)) == 0, "tag_matches, last bit differs");
}

// The GF(2^n) products: the bit-serial one, the carry-less one and both GMAC absorptions.
void check_gf2n() {
  using namespace kelm::dstu7624;
  for (uint32_t nb : {2u, 4u, 8u}) {
    const auto a = random_words<uint64_t>(nb, 10 + nb), b = random_words<uint64_t>(nb, 20 + nb);
    const test::Bytes data = test::RandomBytes(8 * nb * 5, 30 + nb);
    uint64_t want[8], got[8], x[8], y[8];
    DSTU7624GFMul(a.data(), b.data(), nb, want);
    std::memcpy(x, a.data(), 8 * nb);
    std::memcpy(y, b.data(), 8 * nb);
    secret(x, sizeof x);
    secret(y, sizeof y);
    DSTU7624GFMul(x, y, nb, got);
    reveal(got, 8 * nb);
    expect(std::memcmp(want, got, 8 * nb) == 0, "DSTU7624GFMul nb " + std::to_string(nb));
    uint64_t absorbed[8];
    std::memcpy(absorbed, a.data(), 8 * nb);
    gf_absorb_portable(absorbed, b.data(), data.data(), 5, nb);
    std::vector<GfAbsorb> absorbs{&gf_absorb_portable};
    if (kelm::cpu::has_clmul()) {
      gf_mul_clmul(x, y, nb, got);
      reveal(got, 8 * nb);
      expect(std::memcmp(want, got, 8 * nb) == 0, "gf_mul_clmul nb " + std::to_string(nb));
      absorbs.push_back(&gf_absorb_clmul);
    }
    for (GfAbsorb absorb : absorbs) {
      test::Bytes d = data;
      uint64_t acc[8];
      std::memcpy(acc, a.data(), 8 * nb);
      secret(acc, sizeof acc);
      secret(d.data(), d.size());
      absorb(acc, y, d.data(), 5, nb);
      reveal(acc, 8 * nb);
      expect(std::memcmp(acc, absorbed, 8 * nb) == 0, "GMAC absorption nb " + std::to_string(nb));
    }
    std::memcpy(got, a.data(), 8 * nb);
    secret(got, sizeof got);
    DSTU7624GFMulX(got, nb);
    reveal(got, 8 * nb);
    std::memcpy(want, a.data(), 8 * nb);
    DSTU7624GFMulX(want, nb);
    expect(std::memcmp(want, got, 8 * nb) == 0, "DSTU7624GFMulX nb " + std::to_string(nb));
  }
}

// A big-endian hex number as 20 little-endian 32-bit words.
std::vector<uint32_t> words_of(const std::string& hex) {
  std::string padded = std::string(hex.size() % 2, '0') + hex;
  const test::Bytes be = test::FromHex(padded);
  std::vector<uint32_t> w(20, 0);
  for (size_t i = 0; i < be.size(); ++i) w[i / 4] |= static_cast<uint32_t>(be[be.size() - 1 - i]) << (8 * (i % 4));
  return w;
}

struct Curve {
  DSTU4145CurveContext ctx{};
  DSTU4145Point P{};
};

Curve curve_of(const std::string& name) {
  const test::KatBlock b = test::FindKat("dstu4145_curves.txt", "name", name);
  Curve c;
  uint32_t k[3] = {0, 0, 0};
  const std::string exps = b.text("poly_exponents");
  std::sscanf(exps.c_str(), "%u,%u,%u", &k[0], &k[1], &k[2]);
  const auto B = words_of(b.text("B")), n = words_of(b.text("n"));
  const auto px = words_of(b.text("Px")), py = words_of(b.text("Py"));
  if (kelm::dstu4145::DSTU4145PBCurveInit(&c.ctx, b.u32("A"), B.data(), b.u32("m"), k[0], k[1], k[2]) != 1)
    expect(false, "curve " + name);
  for (int i = 0; i < 20; ++i) {
    c.P.X[i] = px[i];
    c.P.Y[i] = py[i];
    c.P.n[i] = n[i];
  }
  c.P.Z[0] = 1;
  return c;
}

// A random reduced element (bits m and above clear).
std::vector<uint32_t> random_element(const DSTU4145PBField& f, uint64_t seed) {
  auto e = random_words<uint32_t>(20, seed);
  for (uint32_t i = 0; i < 20; ++i) {
    if (i * 32 >= f.m) e[i] = 0;
    else if (f.m - i * 32 < 32) e[i] &= (1u << (f.m - i * 32)) - 1;
  }
  return e;
}

void check_dstu4145_field(const std::string& name) {
  using namespace kelm::dstu4145;
  const Curve c = curve_of(name);
  const DSTU4145PBField& f = c.ctx.field;
  const auto a = random_element(f, 40), b = random_element(f, 41);
  uint32_t want[20], want_sqr[20], want_inv[20], x[20], y[20], got[20];
  pb_mul_portable(want, a.data(), b.data(), f);
  pb_sqr_portable(want_sqr, a.data(), f);
  DSTU4145PBInvert(a.data(), f, want_inv);
  std::memcpy(x, a.data(), sizeof x);
  std::memcpy(y, b.data(), sizeof y);
  secret(x, sizeof x);
  secret(y, sizeof y);
  const auto check = [&](const uint32_t* want_value, const std::string& what) {
    reveal(got, sizeof got);
    expect(std::memcmp(want_value, got, 4 * f.w) == 0, what + " on " + name);
  };
  pb_ct_mul(got, x, y, f);
  check(want, "pb_ct_mul");
  pb_ct_mul_portable(got, x, y, f);
  check(want, "pb_ct_mul_portable");
  pb_ct_sqr(got, x, f);
  check(want_sqr, "pb_ct_sqr");
  pb_ct_invert(got, x, f);
  check(want_inv, "pb_ct_invert");
  if (pb_fast_available()) {
    pb_mul_clmul(got, x, y, f);
    check(want, "pb_mul_clmul");
    pb_sqr_spread(got, x, f);
    check(want_sqr, "pb_sqr_spread");
  }
}

// The ladder: the scalar is the secret, the point public. A scalar below 2^(m-2) < n.
void check_dstu4145_ladder(const std::string& name) {
  using namespace kelm::dstu4145;
  const Curve c = curve_of(name);
  const DSTU4145PBField& f = c.ctx.field;
  uint32_t got[20];
  static DSTU4145State state;
  state.curve = c.ctx;
  auto k = random_words<uint32_t>(20, 42);
  for (uint32_t i = 0; i < 20; ++i) {
    if (i * 32 + 32 > f.m - 2) k[i] = i * 32 >= f.m - 2 ? 0 : k[i] & ((1u << (f.m - 2 - i * 32)) - 1);
  }
  DSTU4145Point r{}, q = c.P;
  DSTU4145PBScalarMul(&q, k.data(), c.ctx, &r);
  DSTU4145PBToAffine(r, c.ctx, &r);
  secret(k.data(), 4 * k.size());
  DSTU4145PBLadderMul(&state, c.P, k.data(), got);
  reveal(got, sizeof got);
  expect(std::memcmp(r.X, got, 4 * f.w) == 0, "DSTU4145PBLadderMul on " + name);
}

// What the check must catch: a branch and a table index on a secret byte.
int leaky() {
  static const uint8_t table[256] = {1};
  uint8_t s = 7;
  secret(&s, 1);
  int v = table[s];
  if (s > 3) v += 1;
  return revealed(v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--leaky") == 0) {
    std::printf("leaky: %d\n", leaky());
    return 0;
  }
  if (!RUNNING_ON_VALGRIND) std::printf("not under Valgrind: only the results are checked\n");
  std::printf("products: %s\n", kelm::cpu::has_clmul() ? "carry-less and portable" : "portable");
  const char* const curves[] = {"PB_m163", "PB_m167", "PB_m431", "PB_m571"};
  if (argc > 1 && std::strcmp(argv[1], "--ladder") == 0) {
    for (const char* name : curves) check_dstu4145_ladder(name);
  } else {
    check_ct_helpers();
    check_tag_matches();
    check_gf2n();
    for (const char* name : curves) check_dstu4145_field(name);
  }
  std::printf("%s\n", g_failures == 0 ? "all results right" : "some results wrong");
  return g_failures == 0 ? 0 : 1;
}
