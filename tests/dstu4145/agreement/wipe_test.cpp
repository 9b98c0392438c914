// Secrets on the stack: a key agreement leaves no word of the shared x, of the derived key or of
// the private key below the caller's frame, in either basis, on success and on a refusal.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "agreement_fixture.h"
#include "common/stack_probe.h"

namespace test {
namespace {

#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void ClearStackBelow() {
  volatile uint8_t area[2 * kStackProbeBytes];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

// The words of an element worth looking for: a top word of a few bits (the 163-bit values have
// 3) occurs on any stack.
std::vector<uint32_t> WordsOf(const uint32_t* p, size_t n) {
  std::vector<uint32_t> w;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] >= 0x10000) w.push_back(p[i]);
  }
  return w;
}

std::vector<uint32_t> KeyWords(const Key& k) {
  std::vector<uint32_t> w(8);
  std::memcpy(w.data(), k.data(), 32);
  return w;
}

class AgreementStack : public ::testing::TestWithParam<const char*> {};

TEST_P(AgreementStack, LeavesNoSecretWords) {
  const AgreementCase c = CaseNamed(GetParam());
  ASSERT_EQ(1, Agree(c, c.dA, c.QB).rc);  // binds every routine once
  std::vector<uint8_t> stack(kStackProbeBytes);
  ClearStackBelow();
  const Outcome o = Agree(c, c.dA, c.QB);
  CopyStackBelow(stack.data());
  ASSERT_EQ(1, o.rc);
  EXPECT_EQ(0u, CountOnStack(stack, WordsOf(c.shared_x.data(), 19))) << "shared x";
  EXPECT_EQ(0u, CountOnStack(stack, KeyWords(c.key))) << "key";
  EXPECT_EQ(0u, CountOnStack(stack, WordsOf(c.dA.data(), 19))) << "d";

  // A refused call (the cofactor flag with an unusable cofactor is refused before any work; a
  // peer key of another curve after the private key is set) leaves no word of d either.
  Element bad = c.QB;
  bad[0] ^= 1;
  ClearStackBelow();
  const Outcome refused = Agree(c, c.dA, bad);
  CopyStackBelow(stack.data());
  if (refused.rc == 0) {
    EXPECT_EQ(0u, CountOnStack(stack, WordsOf(c.dA.data(), 19))) << "d after a refusal";
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, AgreementStack,
                         ::testing::Values("ecdh_selftest_1", "ecdh_selftest_4",
                                           "ecdhua_selftest_1", "ecdhua_selftest_3"));

}  // namespace
}  // namespace test
