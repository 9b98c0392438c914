/*
 * Builds the inputs that the signing tests share: a generator with a reproducible start, states on
 * a standard curve, and numbers in the 19-word little-endian layout of the exports. A test makes
 * the generator first, passes it to StateOn, which loads the curve and then its base point, and
 * afterwards works on the state through the Set and Get wrappers. Curves come from the built-in
 * list or from a test-data block. Refused calls are reported as test failures here, except in
 * SetElement, which hands its result back.
 */
#include "sign_fixture.h"

#include <cstring>
#include <random>
#include <sstream>

#include "gost28147/named_sboxes.h"

namespace test {

Generator MakeGenerator(uint64_t seed) {
  uint8_t s[8], date[8], key[32];
  // Lowest byte first: seed 7 gives s = 07 00 00 00 00 00 00 00. Date and key stay fixed, so two
  // generators differ by their seed alone.
  for (int i = 0; i < 8; ++i) s[i] = static_cast<uint8_t>(seed >> (8 * i));
  for (int i = 0; i < 8; ++i) date[i] = static_cast<uint8_t>(0x41 + i);
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(7 * i + 3);
  Generator g(DSTU4145PseudoRNGInitialize(s, date, key, kelm::gost28147::kSBoxCryptoProA));
  EXPECT_NE(g, nullptr);
  return g;
}

Element ElementFromHex(const std::string& hex) {
  Element e{};
  size_t bit = 0;
  // Walks from the last digit up, four bits a step: for "1F0" the 0 is skipped, F lands on bits 4
  // to 7 and 1 on bit 8, giving e[0] = 0x1F0.
  for (size_t i = hex.size(); i > 0; --i, bit += 4) {
    const char c = hex[i - 1];
    const uint32_t v = static_cast<uint32_t>(std::stoul(std::string(1, c), nullptr, 16));
    // Zero digits are skipped before the range check, so leading zeros past 152 digits do no harm.
    if (v == 0) continue;
    EXPECT_LT(bit / 32, 19u) << hex;
    if (bit / 32 >= 19) break;
    e[bit / 32] |= v << (bit % 32);
  }
  return e;
}

std::string HexOf(const Element& e) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 19 * 8; i > 0; --i) {
    const uint32_t v = (e[(i - 1) / 8] >> (4 * ((i - 1) % 8))) & 15;
    if (out.empty() && v == 0) continue;
    out += digits[v];
  }
  return out.empty() ? "0" : out;
}

DSTU4145CurveParameters CurveBlock(const StandardCurve& c) {
  DSTU4145CurveParameters p{};
  p.A = c.A;
  std::memcpy(p.B, c.B.data(), sizeof p.B);
  p.m = c.m;
  p.k1 = c.k1;
  p.k2 = c.k2;
  p.k3 = c.k3;
  p.cofactor = c.cofactor;
  return p;
}

DSTU4145BasePoint BasePointBlock(const StandardCurve& c) {
  DSTU4145BasePoint b{};
  std::memcpy(b.P, c.P_compressed.data(), sizeof b.P);
  std::memcpy(b.n, c.n.data(), sizeof b.n);
  return b;
}

State StateOn(const StandardCurve& c, DSTU4145PseudoRNGState* gen, uint32_t slots,
              int32_t check_mode) {
  State s(DSTU4145AcquireState(check_mode, slots));
  EXPECT_NE(s, nullptr);
  const DSTU4145CurveParameters curve = CurveBlock(c);
  const DSTU4145BasePoint base = BasePointBlock(c);
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &curve, DSTU4145_PARAM_CURVE)) << c.name;
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &base, DSTU4145_PARAM_BASE_POINT)) << c.name;
  if (gen != nullptr) {
    EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), gen, DSTU4145_PARAM_GENERATOR));
  }
  return s;
}

void SetHash(DSTU4145State* s, const Element& hash) {
  uint32_t words[20] = {};
  // Word 19 stays zero, so a Set that reads up to 20 words stays inside the buffer. A failed
  // ASSERT here leaves only this helper; the calling test goes on.
  std::memcpy(words, hash.data(), sizeof(uint32_t) * 19);
  ASSERT_EQ(1, DSTU4145SetStateParameters(s, words, DSTU4145_PARAM_HASH));
}

Element GetElement(DSTU4145State* s, uint32_t type) {
  Element e{};
  EXPECT_EQ(1, DSTU4145GetStateParameters(s, e.data(), type)) << "Get type " << type;
  return e;
}

int32_t SetElement(DSTU4145State* s, uint32_t type, const Element& e) {
  return DSTU4145SetStateParameters(s, e.data(), type);
}

Signature GetSignature(DSTU4145State* s) {
  return {GetElement(s, DSTU4145_PARAM_R), GetElement(s, DSTU4145_PARAM_S)};
}

void SetSignature(DSTU4145State* s, const Signature& sig) {
  uint32_t L = 0;
  ASSERT_EQ(1, DSTU4145GetStateParameters(s, &L, DSTU4145_PARAM_SIGNATURE_BITS));
  DSTU4145Signature D{};
  // SRToD takes s before r although r comes first in D. L is asked from the state, because the
  // split point depends on it.
  ASSERT_EQ(1, DSTU4145SRToD(reinterpret_cast<const uint8_t*>(sig.s.data()),
                             reinterpret_cast<const uint8_t*>(sig.r.data()), D.D, L));
  ASSERT_EQ(1, DSTU4145SetStateParameters(s, &D, DSTU4145_PARAM_SIGNATURE));
}

Element RandomElement(std::mt19937_64& rng, uint32_t bits) {
  Element e{};
  for (uint32_t i = 0; i < 19 && 32 * i < bits; ++i) {
    e[i] = static_cast<uint32_t>(rng());
    // Trims the top word: for 163 bits, word 5 keeps 163 - 160 = 3 bits, mask 7. A full word skips
    // this, since a shift by 32 would be undefined.
    if (bits - 32 * i < 32) e[i] &= (1u << (bits - 32 * i)) - 1;
  }
  return e;
}

StandardCurve CurveOfBlock(const KatBlock& b) {
  if (b.has("curve")) {
    for (const auto& c : StandardCurves())
      if (c.name == b.text("curve")) return c;
    ADD_FAILURE() << "no standard curve " << b.text("curve");
    return {};
  }
  StandardCurve c;
  c.name = b.text("name");
  c.where = b.where();
  c.m = b.u32("m");
  std::vector<uint32_t> k;
  std::stringstream ss(b.text("poly_exponents"));
  for (std::string item; std::getline(ss, item, ',');) k.push_back(std::stoul(item));
  // Absent exponents become 0, so a lone "9" gives k1 = 9, k2 = k3 = 0.
  k.resize(3, 0);
  c.k1 = k[0];
  c.k2 = k[1];
  c.k3 = k[2];
  c.A = b.u32("A");
  c.cofactor = c.A == 0 ? 4 : 2;
  auto words = [](const Element& e) { return Words(e.begin(), e.end()); };
  auto w20 = [&](const std::string& key) {
    Words w = words(ElementFromHex(b.text(key)));
    // Curve numbers have 20 words, an Element 19, hence the zero on top.
    w.push_back(0);
    return w;
  };
  c.B = w20("B");
  c.n = w20("n");
  c.Px = w20("Px");
  c.Py = w20("Py");
  return c;
}

}  // namespace test
