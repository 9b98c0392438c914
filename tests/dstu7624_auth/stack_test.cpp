// Secrets on the stack: the key schedule spills round-key words; setting a key must leave none of
// them below the caller's frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/stack_probe.h"
#include "dstu7624/helpers.h"
#include "dstu7624/state.h"

namespace {

using test::Bytes;

// Clears the stack below the caller's frame, so that what a probe finds afterwards comes from the
// call under test, not from the test's own preparation.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void ClearStackBelow() {
  volatile uint8_t area[2 * test::kStackProbeBytes];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

TEST(Dstu7624Stack, KeyScheduleLeavesNoRoundKeys) {
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    // A first key on the state: the first call of a shared-library routine (the wipe) is bound
    // lazily, and the binder saves the vector registers deep on the stack.
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, 55));
    DSTU7624State* s = st.get();
    const Bytes key = test::RandomBytes(z.key_bits / 8, 53);
    ClearStackBelow();
    const int32_t keyed = DSTU7624SetStateParameters(s, key.data(), DSTU7624_PARAM_KEY);
    test::CopyStackBelow(stack.data());
    ASSERT_EQ(1, keyed);
    const std::vector<uint64_t> round_keys(s->enc_keys, s->enc_keys + s->enc_key_count * s->nb);
    const std::vector<uint64_t> converted(s->dec_keys + s->nb, s->dec_keys + (s->dec_key_count - 1) * s->nb);
    EXPECT_EQ(0u, test::CountOnStack(stack, round_keys)) << "round keys";
    EXPECT_EQ(0u, test::CountOnStack(stack, converted)) << "decryption keys";
  }
}

}  // namespace
