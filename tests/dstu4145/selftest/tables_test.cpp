// The tables of DSTU4145SelfTest are the blocks of tests/data/dstu4145_selftest.txt.
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "../field/model.h"
#include "common/hex.h"
#include "common/kat.h"
#include "dstu4145/selftest/selftest.h"
#include "dstu4145/selftest/selftest_data.h"

namespace test {
namespace {

using namespace kelm::dstu4145;

// The first 19 words of the big-endian hex number equal w.
void ExpectElement(const KatBlock& b, const std::string& key, const uint32_t* w) {
  // The comparison reads 76 bytes from both sides, so the parsed number must come back with at
  // least 19 words, zero words above the value included.
  const std::vector<uint32_t> v = model::WordsFromHex(b.text(key));
  EXPECT_EQ(0, std::memcmp(v.data(), w, 19 * 4)) << key;
}

// The cofactor is passed apart from the curve because the verify cases and run sets carry their
// own, while the signing cases take it from the curve.
void ExpectCurve(const KatBlock& b, const DSTU4145CurveParameters& c, uint32_t cofactor) {
  EXPECT_EQ(b.u32("m"), c.m);
  EXPECT_EQ(b.u32("A"), c.A);
  EXPECT_EQ(b.u32("cofactor"), cofactor);
  ExpectElement(b, "B", c.B);
  if (b.has("poly_exponents")) {
    std::stringstream ss(b.text("poly_exponents"));
    std::vector<uint32_t> k;
    for (std::string item; std::getline(ss, item, ',');) k.push_back(std::stoul(item));
    // A block may list fewer than three exponents. Padding with zeros lets a single exponent k
    // match a table entry of k, 0, 0.
    k.resize(3, 0);
    EXPECT_EQ(k, (std::vector<uint32_t>{c.k1, c.k2, c.k3}));
  } else {
    // The OR is zero only if all three exponents are zero, which is how the tables mark a curve
    // whose block gives no polynomial.
    EXPECT_EQ(0u, c.k1 | c.k2 | c.k3);
  }
}

void ExpectAffine(const KatBlock& b, const char* x, const char* y, const DSTU4145AffinePoint& p) {
  ExpectElement(b, x, p.x);
  ExpectElement(b, y, p.y);
  ExpectElement(b, "n", p.n);
}

// Writes each word least significant byte first, whatever the byte order of the host: 0x11223344
// becomes 44 33 22 11.
Bytes BytesOfWords(const uint32_t* w, size_t n) {
  Bytes b(4 * n);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(w[i / 4] >> (8 * (i % 4)));
  return b;
}

TEST(Dstu4145SelfTestTables, AreTheDataBlocks) {
  for (size_t i = 0; i < kSignKnownAnswerCount; ++i) {
    const SignKnownAnswer& c = kSignKnownAnswers[i];
    // Block names count from 1 for the signing and verifying cases, but from 0 for the run sets
    // further down.
    const KatBlock b = FindKat("dstu4145_selftest.txt", "name", "sign_kat_" + std::to_string(i + 1));
    SCOPED_TRACE(b.where());
    ExpectCurve(b, *c.curve, c.curve->cofactor);
    ExpectAffine(b, "Px", "Py", c.base);
    ExpectElement(b, "d", c.d);
    ExpectElement(b, "e", c.e);
    // The signing cases have no hash field to compare; their blocks must hold 24 zero bytes.
    EXPECT_EQ(Hex(Bytes(24, 0)), Hex(b.bytes("hash")));
    EXPECT_EQ(b.u32("L"), c.L);
    // L is in bits, so L / 8 bytes of the signature are compared.
    EXPECT_EQ(Hex(b.bytes("D")), Hex(c.D, c.L / 8));
    b.expect_all_used();
  }
  for (size_t i = 0; i < kVerifyKnownAnswerCount; ++i) {
    const VerifyKnownAnswer& c = kVerifyKnownAnswers[i];
    const KatBlock b =
        FindKat("dstu4145_selftest.txt", "name", "verify_kat_" + std::to_string(i + 1));
    SCOPED_TRACE(b.where());
    ExpectCurve(b, *c.curve, c.cofactor);
    ExpectAffine(b, "Px", "Py", c.base);
    ExpectAffine(b, "Qx", "Qy", c.Q);
    const Bytes D = b.bytes("D");
    EXPECT_EQ(b.u32("L") / 8, D.size());
    // The whole fixed-size signature field is checked: the first D.size() bytes against the block,
    // and the rest must be zero.
    Bytes block(c.D.D, c.D.D + sizeof c.D.D);
    EXPECT_EQ(Hex(D), Hex(Bytes(block.begin(), block.begin() + D.size())));
    EXPECT_EQ(Hex(Bytes(block.size() - D.size(), 0)), Hex(Bytes(block.begin() + D.size(), block.end())));
    EXPECT_EQ(Hex(b.bytes("hash_fail")), Hex(BytesOfWords(kVerifyHashFail, 6)));
    EXPECT_EQ(Hex(b.bytes("hash_pass")), Hex(BytesOfWords(kVerifyHashPass, 6)));
    b.expect_all_used();
  }
  for (size_t i = 0; i < 2; ++i) {
    const RunDataSet& c = kRunDataSets[i];
    const KatBlock b = FindKat("dstu4145_selftest.txt", "name", "run_set_" + std::to_string(i));
    SCOPED_TRACE(b.where());
    ExpectCurve(b, *c.curve, c.cofactor);
    ExpectAffine(b, "Px", "Py", c.base);
    ExpectAffine(b, "Qx", "Qy", c.Q);
    // Both run sets share one private key, one one-time key and one hash, so each block must
    // repeat the same values.
    ExpectElement(b, "d", kRunPrivateKey);
    ExpectElement(b, "e", kRunOneTimeKey);
    EXPECT_EQ(Hex(b.bytes("hash")), Hex(BytesOfWords(kRunHash, 6)));
    // Reading the field is enough to count it as used; without this call expect_all_used would
    // report it.
    b.text("D");  // the signature of the preset e: RunSetsSignAsTheModel
    b.expect_all_used();
  }
}

// The data sets signed with the preset e give the model's signature, in both bases.
TEST(Dstu4145SelfTestTables, RunSetsSignAsTheModel) {
  for (size_t i = 0; i < 2; ++i) {
    const RunDataSet& c = kRunDataSets[i];
    const KatBlock b = FindKat("dstu4145_selftest.txt", "name", "run_set_" + std::to_string(i));
    SCOPED_TRACE(b.where());
    SelfTestObjects o;
    ASSERT_TRUE(DSTU4145NewSelfTestObjects(&o, 0));
    // The curve is copied because its cofactor is replaced by that of the data set; the table
    // entry that other tests use stays unchanged.
    DSTU4145CurveParameters curve = *c.curve;
    curve.cofactor = c.cofactor;
    const uint32_t words = 6;
    DSTU4145State* s = o.state;
    ASSERT_EQ(1, DSTU4145SetStateParameters(s, &curve, DSTU4145_PARAM_CURVE));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s, &c.base, DSTU4145_PARAM_AFFINE_BASE_POINT));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s, kRunPrivateKey, DSTU4145_PARAM_PRIVATE_KEY));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s, &c.Q, DSTU4145_PARAM_AFFINE_PUBLIC_KEY));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s, kRunOneTimeKey, DSTU4145_PARAM_ONE_TIME_KEY));
    // The hash length, 6 words or 24 bytes, is set before the hash itself.
    ASSERT_EQ(1, DSTU4145SetStateParameters(s, &words, DSTU4145_PARAM_HASH_WORDS));
    ASSERT_EQ(1, DSTU4145SetStateParameters(s, kRunHash, DSTU4145_PARAM_HASH));
    ASSERT_EQ(1, DSTU4145SignHash(s));
    DSTU4145Signature D;
    ASSERT_EQ(1, DSTU4145GetStateParameters(s, &D, DSTU4145_PARAM_SIGNATURE));
    const Bytes want = b.bytes("D");
    EXPECT_EQ(Hex(want), Hex(D.D, want.size()));
    // The state still holds the signature it just made and the public key set above, so this also
    // checks that Q belongs to the private key.
    EXPECT_EQ(1, DSTU4145VerifySignature(s));
  }
}

}  // namespace
}  // namespace test
