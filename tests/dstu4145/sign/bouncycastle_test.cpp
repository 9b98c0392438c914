// Cross-check with BouncyCastle's DSTU4145Signer (Dstu4145Peer.java, run by the JDK from source)
// on the polynomial-basis standard curves, with random keys, hashes and one-time keys: it
// verifies our signatures and refuses a tampered one; with the same one-time key it makes the
// same signature as ours, and we verify its signatures. Linux only; skipped with a message when
// Java or the BouncyCastle jar is missing. The seed is printed; KELM_TEST_SEED repeats a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "sign_fixture.h"

namespace {

using test::Element;

// KELM_BCPROV_JAR overrides the default path, which is where Linux packages usually put the jar.
std::string BcprovJar() {
  const char* env = std::getenv("KELM_BCPROV_JAR");
  return env != nullptr ? env : "/usr/share/java/bcprov.jar";
}

// Empty when the peer can run, else why not.
std::string PeerMissing() {
  // The jar is looked for first, so java is started only when there is something to run.
  if (std::ifstream(BcprovJar()).good() == false) return "BouncyCastle jar " + BcprovJar() + " not found";
  if (std::system("java -version > /dev/null 2>&1") != 0) return "no java on the PATH";
  return "";
}

// Runs the peer on the request lines; one answer per request.
std::vector<std::string> RunPeer(const std::vector<std::string>& requests) {
  // mkstemp replaces the X's in place, so the array must be writable, and it creates the file. The
  // descriptor is closed at once because the stream below opens the file by name.
  char path[] = "/tmp/kelm-dstu4145-peer-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  if (fd < 0) return {};
  close(fd);
  {
    // The inner scope closes the stream, which flushes the requests to disk before the shell opens
    // the file as input.
    std::ofstream out(path);
    for (const std::string& r : requests) out << r << "\n";
  }
  const std::string cmd = "java -cp '" + BcprovJar() + "' '" KELM_SIGN_PEER_SOURCE "' < " + path;
  std::vector<std::string> answers;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    // A line longer than 4095 characters would arrive as two answers, and the caller's count check
    // would then fail. A peer that stops early gives too few answers and fails the same check.
    char line[4096];
    while (std::fgets(line, sizeof line, p) != nullptr) {
      std::string s(line);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      answers.push_back(s);
    }
    pclose(p);
  }
  // Removed only after pclose has waited for the peer, which may read its input until it ends.
  std::remove(path);
  return answers;
}

// Copies exactly the size of an Element, so w must hold at least that many bytes.
std::string Hex(const test::Words& w) {
  Element e{};
  std::memcpy(e.data(), w.data(), sizeof e);
  return test::HexOf(e);
}

// Gives the 32 hash bytes in memory order, not as a big-endian number like the other values sent
// to the peer.
std::string HashBytesHex(const Element& hash) {
  return test::Hex(reinterpret_cast<const uint8_t*>(hash.data()), 32);
}

std::string CurveArgs(const test::StandardCurve& c) {
  std::ostringstream o;
  o << c.m << " " << c.k1;
  // A trinomial has k2 = 0 and sends k1 alone; a pentanomial sends k1,k2,k3 as one field without
  // spaces, so the number of fields stays the same.
  if (c.k2 != 0) o << "," << c.k2 << "," << c.k3;
  o << " " << c.A << " " << Hex(c.B) << " " << Hex(c.n) << " " << Hex(c.Px) << " " << Hex(c.Py);
  return o.str();
}

// Keeps what the checks need after the peer has run, since all requests are gathered first and
// Java starts only once for them.
struct Case {
  test::StandardCurve curve;
  Element d{}, qx{}, qy{}, q{}, hash{}, e{};
  test::Signature ours, ours_with_e;
};

TEST(BouncyCastle, CrossChecksSignatures) {
  const std::string missing = PeerMissing();
  if (!missing.empty()) GTEST_SKIP() << "BouncyCastle peer not available: " << missing;
  const char* env = std::getenv("KELM_TEST_SEED");
  // Base 0 lets the seed be given in decimal, or in hex with a 0x prefix.
  const uint64_t seed = env != nullptr ? std::strtoull(env, nullptr, 0) : std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (KELM_TEST_SEED=" << seed
                                  << " repeats it)");
  std::mt19937_64 rng(seed);
  // The generator lives outside the loops because the states made in them use it through a plain
  // pointer.
  test::Generator gen = test::MakeGenerator(seed);

  std::vector<Case> cases;
  std::vector<std::string> requests;
  for (const test::StandardCurve& c : test::PolynomialCurves()) {
    for (int k = 0; k < 2; ++k) {
      Case t;
      t.curve = c;
      test::State s = test::StateOn(c, gen.get());
      ASSERT_EQ(1, DSTU4145GenerateParameters(s.get(), 3));
      t.d = test::GetElement(s.get(), DSTU4145_PARAM_PRIVATE_KEY);
      // The public key is read in two forms: q goes back into our own verifying state, while the
      // affine qx and qy go to the peer.
      t.q = test::GetElement(s.get(), DSTU4145_PARAM_PUBLIC_KEY);
      t.qx = test::GetElement(s.get(), DSTU4145_PARAM_PUBLIC_X);
      t.qy = test::GetElement(s.get(), DSTU4145_PARAM_PUBLIC_Y);
      t.hash = test::RandomElement(rng, 256);
      // The hash has eight 32-bit words, so clearing word 7 leaves a value of at most 224 bits.
      if (k == 1) t.hash[7] = 0;  // a shorter hash value
      test::SetHash(s.get(), t.hash);
      ASSERT_EQ(1, DSTU4145SignHash(s.get()));
      t.ours = test::GetSignature(s.get());
      // With one bit less than n, e is always below n, and zero is drawn again. For a 163-bit n, e
      // stays below 2^162.
      do {
        t.e = test::RandomElement(rng, c.n_bits - 1);
      } while (t.e == Element{});
      // The second signature covers the same key and hash but uses the chosen e, so that the peer
      // can repeat it exactly.
      ASSERT_EQ(1, test::SetElement(s.get(), DSTU4145_PARAM_ONE_TIME_KEY, t.e));
      ASSERT_EQ(1, DSTU4145SignHash(s.get()));
      t.ours_with_e = test::GetSignature(s.get());
      const std::string head = CurveArgs(c);
      const std::string q = test::HexOf(t.qx) + " " + test::HexOf(t.qy);
      const std::string h = HashBytesHex(t.hash);
      // Each case adds three requests in a fixed order: verify ours, verify the tampered one, sign
      // with e. The answers of case i are therefore at 3i, 3i + 1 and 3i + 2; case 2 has 6, 7 and
      // 8.
      requests.push_back("verify " + head + " " + q + " " + h + " " + test::HexOf(t.ours.r) +
                         " " + test::HexOf(t.ours.s));
      Element bad_s = t.ours.s;
      bad_s[0] ^= 1;
      requests.push_back("verify " + head + " " + q + " " + h + " " + test::HexOf(t.ours.r) +
                         " " + test::HexOf(bad_s));
      requests.push_back("sign " + head + " " + test::HexOf(t.d) + " " + test::HexOf(t.e) + " " +
                         h);
      cases.push_back(t);
    }
  }

  const std::vector<std::string> answers = RunPeer(requests);
  // This must stop the test on a mismatch, since the loop below indexes answers without checking
  // bounds.
  ASSERT_EQ(requests.size(), answers.size()) << "the peer did not answer every request";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& t = cases[i];
    SCOPED_TRACE(t.curve.name);
    EXPECT_EQ("1", answers[3 * i]) << "BouncyCastle refuses our signature";
    EXPECT_EQ("0", answers[3 * i + 1]) << "BouncyCastle accepts a tampered signature";
    // The answer to a sign request is r and s in hex, separated by a space. An answer without them
    // leaves the strings empty, and the comparisons fail.
    std::istringstream bc(answers[3 * i + 2]);
    std::string r_hex, s_hex;
    bc >> r_hex >> s_hex;
    const test::Signature theirs{test::ElementFromHex(r_hex), test::ElementFromHex(s_hex)};
    EXPECT_EQ(test::HexOf(t.ours_with_e.r), r_hex);
    EXPECT_EQ(test::HexOf(t.ours_with_e.s), s_hex);
    // A new state without a generator gets only the curve, public key, hash and signature, so
    // nothing left from signing can help the check pass.
    test::State v = test::StateOn(t.curve, nullptr, 0, 1);
    ASSERT_EQ(1, test::SetElement(v.get(), DSTU4145_PARAM_PUBLIC_KEY, t.q));
    test::SetHash(v.get(), t.hash);
    test::SetSignature(v.get(), theirs);
    EXPECT_EQ(1, DSTU4145VerifySignature(v.get())) << "we refuse BouncyCastle's signature";
  }
}

}  // namespace
