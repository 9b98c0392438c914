// The block transform and key schedule: recorded round keys, the decryption-key relations, key
// additions without carries between words, S-box replacement, and the routine selectors.
#include <gtest/gtest.h>

#include <cstring>

#include "common/kat.h"
#include "core/record.h"
#include "dstu7624/cipher.h"
#include "dstu7624/helpers.h"
#include "dstu7624/state.h"

namespace {

using namespace kelm::dstu7624;
using test::Bytes;
using test::Hex;

// The size passed must be what the state exports for this parameter. An export up to 8 bytes too
// long damages the guard bytes, and a short one leaves 0xEE in the result for the caller's
// comparison to catch.
Bytes GetWords(DSTU7624State* s, uint32_t type, size_t bytes) {
  Bytes out(bytes + 8, 0xEE);  // the extra bytes must stay untouched
  EXPECT_EQ(1, DSTU7624GetStateParameters(s, out.data(), type));
  EXPECT_EQ(Bytes(8, 0xEE), Bytes(out.end() - 8, out.end()));
  out.resize(bytes);
  return out;
}

TEST(Dstu7624KeySchedule, RecordedRoundKeys128x128) {
  const test::KatBlock v = test::FindKat("dstu7624_round_keys.txt", "block_bits", "128");
  SCOPED_TRACE(v.where());
  auto st = test::MakeState(v.u32("block_bits"), v.u32("key_bits"), v.bytes("key"));
  const Bytes rk = GetWords(st.get(), DSTU7624_PARAM_ROUND_KEYS, 11 * 16);
  const Bytes dk = GetWords(st.get(), DSTU7624_PARAM_DECRYPTION_KEYS, 11 * 16);
  for (int i = 0; i <= 10; ++i) {
    // Keys lie back to back without gaps, so key i of a 128-bit block starts at byte 16 * i of the
    // export.
    EXPECT_EQ(Hex(v.bytes("round_key_" + std::to_string(i))), Hex(rk.data() + 16 * i, 16)) << i;
    EXPECT_EQ(Hex(v.bytes("decryption_key_" + std::to_string(i))), Hex(dk.data() + 16 * i, 16)) << i;
  }
  v.expect_all_used();
}

TEST(Dstu7624KeySchedule, DecryptionKeysKeepTheOuterKeysAtEverySize) {
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(z.block_bits * 1000 + z.key_bits);
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, z.key_bits));
    const uint32_t count = st->enc_key_count, block = z.block_bits / 8;
    // There is one key more than there are rounds: 11 for the 128/128 pair, 19 for each 512-bit
    // key and 15 for the rest.
    EXPECT_EQ(z.block_bits == 128 && z.key_bits == 128 ? 11u : z.key_bits == 512 ? 19u : 15u, count);
    EXPECT_EQ(count, st->dec_key_count);
    const Bytes rk = GetWords(st.get(), DSTU7624_PARAM_ROUND_KEYS, count * block);
    const Bytes dk = GetWords(st.get(), DSTU7624_PARAM_DECRYPTION_KEYS, count * block);
    EXPECT_EQ(0, std::memcmp(rk.data(), dk.data(), block));
    EXPECT_EQ(0, std::memcmp(rk.data() + (count - 1) * block, dk.data() + (count - 1) * block, block));
    int converted = 0;
    for (uint32_t i = 1; i + 1 < count; ++i) converted += std::memcmp(rk.data() + i * block, dk.data() + i * block, block) != 0;
    // Every key between the first and the last must differ from its encryption counterpart: with
    // 11 keys, all 9 inner ones.
    EXPECT_EQ(static_cast<int>(count) - 2, converted);
  }
}

TEST(Dstu7624Block, KeyAdditionsCarryNothingBetweenWords) {
  auto st = test::MakeState(128, 128, test::RandomBytes(16, 5));
  const BlockFn encrypt = kEncryptBlockRoutines[st->routine[kEncryptBlock]];
  uint64_t rk[11 * 2] = {};
  // Words 0 and 1 are the first key and words 20 and 21 the last. The loop fills only the inner
  // keys, so the outer words stay zero until a case sets them.
  for (int i = 2; i < 20; ++i) rk[i] = 0x0123456789ABCDEFull * i;
  // First addition: ~0 + 1 = 0 in word 0 and word 1 unchanged, the same as 0 + 0.
  uint64_t a[2] = {~0ull, 0x5555}, b[2] = {0, 0x5555};
  rk[0] = 1;
  encrypt(st->sboxes, st->forward, a, rk);
  rk[0] = 0;
  encrypt(st->sboxes, st->forward, b, rk);
  // A carry would turn word 1 of the first input into 0x5556, and the rounds that follow would
  // spread the difference over the whole block.
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(a[1], b[1]);
  // Last addition: KN word 0 raised by one changes word 0 by exactly one, word 1 not at all,
  // even where word 0 wraps.
  uint64_t c[2] = {7, 9}, d[2] = {7, 9};
  rk[20] = ~0ull;
  encrypt(st->sboxes, st->forward, c, rk);
  rk[20] = 0;
  encrypt(st->sboxes, st->forward, d, rk);
  // Adding ~0 equals subtracting 1 modulo 2^64. Unsigned arithmetic wraps in the same way on both
  // sides, so the comparison holds even if d[0] is 0.
  EXPECT_EQ(c[0], d[0] - 1);
  EXPECT_EQ(c[1], d[1]);
}

TEST(Dstu7624Block, ReplacedSBoxesGiveOtherRoundKeysAndStillInvert) {
  DSTUSBoxSet sboxes;
  // Rotates the default boxes by one place: box 0 takes the contents of box 1, and box 3 those of
  // box 0. Each remains a permutation, so decryption is still possible.
  for (int i = 0; i < 4; ++i)
    for (int x = 0; x < 256; ++x) sboxes.s[i][x] = kelm::dstu::DSTUDefaultSBoxes.s[(i + 1) % 4][x];
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(z.block_bits * 1000 + z.key_bits);
    const Bytes key = test::RandomBytes(z.key_bits / 8, 77);
    auto plain = test::MakeState(z.block_bits, z.key_bits, key);
    test::StatePtr custom(DSTU7624AcquireState());
    // The boxes go in before the key, so that the round keys are expanded with them.
    ASSERT_EQ(1, DSTU7624SetStateParameters(custom.get(), &sboxes, DSTU7624_PARAM_SBOXES));
    test::SetU32(custom.get(), DSTU7624_PARAM_BLOCK_SIZE, z.block_bits);
    test::SetU32(custom.get(), DSTU7624_PARAM_KEY_SIZE, z.key_bits);
    ASSERT_EQ(1, DSTU7624SetStateParameters(custom.get(), key.data(), DSTU7624_PARAM_KEY));
    const size_t n = plain->enc_key_count * z.block_bits / 8;
    EXPECT_NE(Hex(GetWords(plain.get(), DSTU7624_PARAM_ROUND_KEYS, n)),
              Hex(GetWords(custom.get(), DSTU7624_PARAM_ROUND_KEYS, n)));
    for (DSTU7624State* s : {plain.get(), custom.get()}) {
      const Bytes data = test::RandomBytes(3 * z.block_bits / 8, 3);
      Bytes buf = data;
      ASSERT_EQ(1, DSTU7624EncryptDataECBMode(buf.data(), 3, s));
      EXPECT_NE(Hex(data), Hex(buf));
      ASSERT_EQ(1, DSTU7624DecryptDataECBMode(buf.data(), 3, s));
      EXPECT_EQ(Hex(data), Hex(buf));
    }
  }
}

TEST(Dstu7624Block, GroupRoutinesMatchSingleBlocks) {
  for (const auto& z : test::kAllSizes) {
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, 9));
    // One selector index serves the group sizes and both group tables, so those tables must list
    // the block and key pairs in the same order.
    const uint32_t index = st->routine[kEncryptBlock], nb = st->nb, group = kGroupBlocks[index];
    uint64_t one[kMaxGroupWords], many[kMaxGroupWords];
    for (uint32_t i = 0; i < group * nb; ++i) one[i] = many[i] = 0x9E3779B97F4A7C15ull * (i + 1);
    group_routines_for_this_cpu().encrypt[index](st->sboxes, st->forward, many, st->enc_keys);
    for (uint32_t b = 0; b < group; ++b) encrypt_block(*st, one + b * nb);
    EXPECT_EQ(0, std::memcmp(one, many, 8 * group * nb)) << z.block_bits << "/" << z.key_bits;
    group_routines_for_this_cpu().decrypt[index](st->inverse_sboxes, st->inverse, many, st->dec_keys);
    for (uint32_t b = 0; b < group; ++b) decrypt_block(*st, one + b * nb);
    EXPECT_EQ(0, std::memcmp(one, many, 8 * group * nb)) << z.block_bits << "/" << z.key_bits;
    // The two comparisons only show that group and single routines agree. This one shows that
    // decryption brought back the first word of the input, the constant times 1.
    EXPECT_EQ(0x9E3779B97F4A7C15ull, many[0]);
  }
}

TEST(Dstu7624Select, NoRoutineWithoutKeySizeOrForAMissingPair) {
  // A bare record filled in by hand, so the selectors can be given combinations without going
  // through the parameter setters.
  DSTU7624State* s = kelm::acquire_record<DSTU7624State>();
  ASSERT_NE(nullptr, s);
  s->flags = kFlagTables | kFlagBlockSize;
  s->nb = 2;
  s->nk = 2;
  EXPECT_EQ(kNoRoutine, DSTU7624SelectExpandKey(s));  // key size flag missing
  EXPECT_EQ(0u, s->enc_key_count);
  s->flags |= kFlagRoutines;
  s->nb = 8;
  s->nk = 16;  // 512-bit block, 1024-bit key
  // The flags suffice from here on, as the valid pair further down is accepted with the same ones.
  // The refusals therefore come from the pair itself.
  EXPECT_EQ(kNoRoutine, DSTU7624SelectExpandKey(s));
  EXPECT_EQ(kNoRoutine, DSTU7624SelectMakeDecryptionKeys(s));
  EXPECT_EQ(kNoRoutine, DSTU7624SelectEncryptBlock(s));
  EXPECT_EQ(kNoRoutine, DSTU7624SelectDecryptBlock(s));
  EXPECT_EQ(0u, s->enc_key_count);
  EXPECT_EQ(0u, s->dec_key_count);
  // Eight 64-bit words make a 512-bit key, which is a valid pair with this block size and sets the
  // count to 19.
  s->nk = 8;
  EXPECT_EQ(5u, DSTU7624SelectExpandKey(s));
  EXPECT_EQ(19u, s->enc_key_count);
  kelm::release_record(s);
}

}  // namespace
