// The faster group rounds against their references, both directions, on random S-boxes
// (permutations and not), round keys and blocks at every size: the table rounds as built for this
// target against the portable C++ rounds, and the vector rounds (skipped where the CPU lacks their
// instructions) against the table rounds; and vector decryption undoing vector encryption.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "common/hex.h"
#include "dstu7624/cipher.h"
#include "dstu7624/cipher_avx512.h"
#include "helpers.h"

namespace {

using namespace kelm::dstu7624;

#if KELM_HAVE_AVX512_VBMI_GFNI
void VectorGroup(uint32_t index, const DSTUSBoxSet& s, uint64_t* words, const uint64_t* rk) {
  switch (index) {
    case 1: return encrypt_words_avx512<2, 10, 4>(s, words, rk);
    case 2: return encrypt_words_avx512<2, 14, 4>(s, words, rk);
    case 3: return encrypt_words_avx512<4, 14, 4>(s, words, rk);
    case 4: return encrypt_words_avx512<4, 18, 4>(s, words, rk);
    case 5: return encrypt_words_avx512<8, 18, 4>(s, words, rk);
    default: FAIL() << index;
  }
}
void VectorGroupDecrypt(uint32_t index, const DSTUSBoxSet& s, uint64_t* words, const uint64_t* dk) {
  switch (index) {
    case 1: return decrypt_words_avx512<2, 10, 4>(s, words, dk);
    case 2: return decrypt_words_avx512<2, 14, 4>(s, words, dk);
    case 3: return decrypt_words_avx512<4, 14, 4>(s, words, dk);
    case 4: return decrypt_words_avx512<4, 18, 4>(s, words, dk);
    case 5: return decrypt_words_avx512<8, 18, 4>(s, words, dk);
    default: FAIL() << index;
  }
}
#endif

struct Tables {
  DSTUSBoxSet sboxes, inverse_sboxes;
  DSTURoundTables forward, inverse;
};

// S-box set `kind`: 0 the standard one, 1 random permutations, 2 random bytes (values repeat).
void MakeTables(int kind, uint64_t seed, Tables* t) {
  if (kind == 0) {
    t->sboxes = kelm::dstu::DSTUDefaultSBoxes;
  } else {
    // The first 1024 bytes are the S-box values for kind 2; the other 1024 drive the shuffle for
    // kind 1, 256 bytes per row.
    const test::Bytes r = test::RandomBytes(1024 + 4 * 256, seed);
    for (unsigned i = 0; i < 4; ++i) {
      for (unsigned x = 0; x < 256; ++x) t->sboxes.s[i][x] = kind == 1 ? static_cast<uint8_t>(x) : r[256 * i + x];
      if (kind == 1) {  // Fisher-Yates from the random bytes
        // The remainder picks a partner in 0..x, so each step only swaps two entries and the row
        // stays a permutation.
        for (unsigned x = 255; x > 0; --x) std::swap(t->sboxes.s[i][x], t->sboxes.s[i][r[1024 + 256 * i + x] % (x + 1)]);
      }
    }
  }
  // Must follow the S-box fill, because the portable rounds read the forward table while the
  // vector rounds take the S-boxes themselves.
  kelm::dstu::DSTU7624BuildRoundTables(t->sboxes, &t->inverse_sboxes, &t->forward, &t->inverse);
}

// A group routine of one direction: size index, tables, words in place, round keys.
using Group = void (*)(uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys);

// Runs `reference` and `candidate` on the same cases and compares the words they leave: every
// size, the three S-box kinds, and per kind random words and keys, then all-zero and all-one blocks
// and all-one keys (every key addition carries, every subtraction borrows). Decryption keys are
// random words too: the group routines take any D0..DN (for keys that are not the conversion of
// an encryption schedule they do not invert encryption, identically).
void ExpectSameOnRandomCases(uint64_t seed_base, Group reference, Group candidate) {
  static Tables t;
  for (uint32_t index = 1; index < kRoutineCount; ++index) {
    for (int kind = 0; kind < 3; ++kind) {
      for (uint64_t trial = 0; trial < 8; ++trial) {
        const uint64_t seed = seed_base + 1000 * index + 100 * kind + trial;
        MakeTables(kind, seed, &t);
        uint64_t keys[19 * 8], want[kMaxGroupWords], got[kMaxGroupWords];
        const test::Bytes r = test::RandomBytes(sizeof keys + sizeof want, seed + 7);
        std::memcpy(keys, r.data(), sizeof keys);
        std::memcpy(want, r.data() + sizeof keys, sizeof want);
        if (trial == 1) std::memset(want, 0, sizeof want);
        if (trial == 2) std::memset(want, 0xFF, sizeof want);
        if (trial == 3) std::memset(keys, 0xFF, sizeof keys);
        std::memcpy(got, want, sizeof want);
        reference(index, t, want, keys);
        candidate(index, t, got, keys);
        ASSERT_EQ(test::Hex(reinterpret_cast<uint8_t*>(want), sizeof want),
                  test::Hex(reinterpret_cast<uint8_t*>(got), sizeof got))
            << "size " << index << " sboxes " << kind << " trial " << trial;
      }
    }
  }
}

void TableEncrypt(uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) {
  kTableGroupRoutines.encrypt[index](t.sboxes, t.forward, words, keys);
}
void TableDecrypt(uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) {
  kTableGroupRoutines.decrypt[index](t.inverse_sboxes, t.inverse, words, keys);
}

TEST(Dstu7624TableRounds, MatchThePortableRounds) {
  ExpectSameOnRandomCases(
      90000,
      [](uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) {
        kPortableGroupRoutines.encrypt[index](t.sboxes, t.forward, words, keys);
      },
      TableEncrypt);
  ExpectSameOnRandomCases(
      95000,
      [](uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) {
        kPortableGroupRoutines.decrypt[index](t.inverse_sboxes, t.inverse, words, keys);
      },
      TableDecrypt);
}

// Both directions of every size of `candidate` against the plain table rounds, from seeds
// `seed` (encryption) and `seed` + 500 (decryption).
void ExpectSameAsThePlainForm(uint64_t seed, const GroupRoutines& candidate) {
  static const GroupRoutines* routines;  // a Group is a plain function: its lambdas cannot capture
  routines = &candidate;
  ExpectSameOnRandomCases(seed, TableEncrypt, [](uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) {
    routines->encrypt[index](t.sboxes, t.forward, words, keys);
  });
  ExpectSameOnRandomCases(seed + 500, TableDecrypt,
                          [](uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) {
                            routines->decrypt[index](t.inverse_sboxes, t.inverse, words, keys);
                          });
}

TEST(Dstu7624TableRounds, BextrFormMatchesThePlainForm) {
  if (!kelm::cpu::has_bmi1()) GTEST_SKIP() << "no BMI1 on this CPU (or KELM_CPU=portable)";
  ExpectSameAsThePlainForm(97000, kBextrTableGroupRoutines);
}

// The AVX2 InvMixColumns replaces only the first step of 512/512 decryption; every size and both
// directions are compared, so a table entry that went astray is caught too.
TEST(Dstu7624TableRounds, VectorMixFormMatchesThePlainForm) {
  if (!kelm::cpu::has_bmi1() || !kelm::cpu::has_avx2())
    GTEST_SKIP() << "no BMI1 and AVX2 on this CPU (or KELM_CPU=portable)";
  ExpectSameAsThePlainForm(99000, kBextrTableVectorMixGroupRoutines);
}

TEST(Dstu7624Vector, EncryptionMatchesTheTableRounds) {
#if KELM_HAVE_AVX512_VBMI_GFNI
  if (!kelm::cpu::has_avx512_vbmi_gfni()) GTEST_SKIP() << "no AVX-512 VBMI and GFNI on this CPU (or KELM_CPU=portable)";
  ExpectSameOnRandomCases(
      0, TableEncrypt,
      [](uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) { VectorGroup(index, t.sboxes, words, keys); });
#else
  GTEST_SKIP() << "vector rounds not built for this target";
#endif
}

TEST(Dstu7624Vector, DecryptionMatchesTheTableRounds) {
#if KELM_HAVE_AVX512_VBMI_GFNI
  if (!kelm::cpu::has_avx512_vbmi_gfni()) GTEST_SKIP() << "no AVX-512 VBMI and GFNI on this CPU (or KELM_CPU=portable)";
  ExpectSameOnRandomCases(4000, TableDecrypt, [](uint32_t index, const Tables& t, uint64_t* words, const uint64_t* keys) {
    VectorGroupDecrypt(index, t.inverse_sboxes, words, keys);
  });
#else
  GTEST_SKIP() << "vector rounds not built for this target";
#endif
}

TEST(Dstu7624Vector, DecryptionUndoesEncryption) {
#if KELM_HAVE_AVX512_VBMI_GFNI
  if (!kelm::cpu::has_avx512_vbmi_gfni()) GTEST_SKIP() << "no AVX-512 VBMI and GFNI on this CPU (or KELM_CPU=portable)";
  static Tables t;
  MakeTables(1, 4242, &t);
  for (uint32_t index = 1; index < kRoutineCount; ++index) {
    uint64_t key[kMaxKeyWords], rk[19 * 8], dk[19 * 8], plain[kMaxGroupWords], words[kMaxGroupWords];
    const test::Bytes r = test::RandomBytes(sizeof key + sizeof plain, index + 99);
    std::memcpy(key, r.data(), sizeof key);
    std::memcpy(plain, r.data() + sizeof key, sizeof plain);
    kExpandKeyRoutines[index](t.forward, key, rk);
    kMakeDecryptionKeysRoutines[index](rk, dk);
    std::memcpy(words, plain, sizeof plain);
    VectorGroup(index, t.sboxes, words, rk);
    EXPECT_NE(0, std::memcmp(plain, words, sizeof plain)) << index;
    VectorGroupDecrypt(index, t.inverse_sboxes, words, dk);
    EXPECT_EQ(0, std::memcmp(plain, words, sizeof plain)) << index;
  }
#else
  GTEST_SKIP() << "vector rounds not built for this target";
#endif
}

// The routine the modes call agrees with the table rounds whichever path this CPU takes.
TEST(Dstu7624Vector, GroupRoutineMatchesTheTableRounds) {
  static Tables t;
  MakeTables(1, 77, &t);
  for (uint32_t index = 1; index < kRoutineCount; ++index) {
    uint64_t rk[19 * 8], want[kMaxGroupWords], got[kMaxGroupWords];
    const test::Bytes r = test::RandomBytes(sizeof rk + sizeof want, index);
    std::memcpy(rk, r.data(), sizeof rk);
    std::memcpy(want, r.data() + sizeof rk, sizeof want);
    std::memcpy(got, want, sizeof want);
    kTableGroupRoutines.encrypt[index](t.sboxes, t.forward, want, rk);
    group_routines_for_this_cpu().encrypt[index](t.sboxes, t.forward, got, rk);
    EXPECT_EQ(0, std::memcmp(want, got, sizeof want)) << index;
    kTableGroupRoutines.decrypt[index](t.inverse_sboxes, t.inverse, want, rk);
    group_routines_for_this_cpu().decrypt[index](t.inverse_sboxes, t.inverse, got, rk);
    EXPECT_EQ(0, std::memcmp(want, got, sizeof want)) << "decryption " << index;
  }
}

// CFB decryption with whole-block segments runs groups of blocks side by side (vector rounds or
// table rounds): the same as one block per call, which never fills a group, at every size, with
// whole groups, single blocks after them and a tail.
TEST(Dstu7624Vector, CfbBlockSegmentsInGroupsMatchOneBlockPerCall) {
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    const uint32_t block = z.block_bits / 8, blocks = 2 * kGroupBlocks[size_index(z.block_bits / 64, z.key_bits / 64)] + 3;
    const test::Bytes key = test::RandomBytes(z.key_bits / 8, 11), iv = test::RandomBytes(block, 12);
    const test::Bytes cipher = test::RandomBytes(blocks * block + 5, 13);
    const uint64_t bits = 8ull * (blocks * block + 5) - 3;
    auto whole = test::MakeState(z.block_bits, z.key_bits, key, iv);
    auto single = test::MakeState(z.block_bits, z.key_bits, key, iv);
    test::Bytes a = cipher, b = cipher;
    ASSERT_EQ(1, DSTU7624DecryptDataCFBMode(a.data(), bits, z.block_bits, whole.get()));
    for (uint32_t i = 0; i < blocks; ++i)
      ASSERT_EQ(1, DSTU7624DecryptDataCFBMode(b.data() + i * block, z.block_bits, z.block_bits, single.get()));
    ASSERT_EQ(1, DSTU7624DecryptDataCFBMode(b.data() + blocks * block, bits - 8ull * blocks * block, z.block_bits,
                                            single.get()));
    EXPECT_EQ(test::Hex(b), test::Hex(a));
    EXPECT_EQ(0, std::memcmp(whole->reg, single->reg, sizeof whole->reg));
  }
}

}  // namespace
