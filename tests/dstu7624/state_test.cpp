// The DSTU 7624 state: the Set/Get type table, flag rules, refusals leaving the record unchanged,
// the state image and its checks, and positioning a CTR stream.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/record.h"
#include "dstu7624/cipher.h"
#include "dstu7624/helpers.h"
#include "dstu7624/parameters.h"
#include "dstu7624/state.h"
#include "platform/platform.h"

namespace {

using namespace kelm::dstu7624;
using test::Bytes;
using test::Hex;

// The setter reads the value through a pointer, so this passes the address of its own copy. The
// status is returned rather than asserted, which lets the same helper serve the refusal checks.
int32_t SetU32(DSTU7624State* s, uint32_t type, uint32_t v) { return DSTU7624SetStateParameters(s, &v, type); }

// A call that must return 0 and leave the record as it was.
void ExpectRefused(DSTU7624State* s, const std::function<int32_t()>& call, const std::string& what) {
  // The snapshot is taken before the call and compared in full afterwards, so a setter that clears
  // a flag or writes a field before it finds the input invalid fails here even though it returns
  // 0.
  const Bytes before = test::Snapshot(s);
  EXPECT_EQ(0, call()) << what;
  EXPECT_EQ(before, test::Snapshot(s)) << what;
}

TEST(Dstu7624State, FreshStateHoldsOnlyTheTables) {
  test::StatePtr st(DSTU7624AcquireState());
  DSTU7624State* s = st.get();
  // Exact equality, not a bit test: any further flag on a new state would let a later call pass a
  // check too early.
  EXPECT_EQ(kFlagTables, s->flags);
  EXPECT_EQ(0, std::memcmp(&s->sboxes, &kelm::dstu::DSTUDefaultSBoxes, sizeof s->sboxes));
  EXPECT_EQ(0, std::memcmp(&s->inverse, &kelm::dstu::DSTU7624DefaultInverseRoundTables, sizeof s->inverse));
  uint32_t v = 0;
  uint8_t buf[64] = {};
  ExpectRefused(s, [&] { return DSTU7624GetStateParameters(s, &v, DSTU7624_PARAM_BLOCK_SIZE); }, "get block size");
  ExpectRefused(s, [&] { return DSTU7624SetStateParameters(s, buf, DSTU7624_PARAM_KEY); }, "set key");
  EXPECT_EQ(1, DSTU7624GetStateParameters(s, &v, DSTU7624_PARAM_IMAGE_SIZE));
  EXPECT_EQ(sizeof(DSTU7624State), v);
  // Releasing null must be accepted.
  DSTU7624ReleaseState(nullptr);
}

TEST(Dstu7624State, AcquireReturnsNullWhenAllocationFails) {
  // With 0 the very next allocation fails; -1 switches the failure off again. The reset must come
  // before any further acquire, or the second half of this test and later tests in the process
  // would get null states.
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(nullptr, DSTU7624AcquireState());
  kelm::platform::fail_allocation_after(-1);
  test::StatePtr st(DSTU7624AcquireState());
  EXPECT_NE(nullptr, st.get());
}

// The state has its sizes, key and IV, so a refusal here comes from the type or the null pointer
// and not from a missing flag.
TEST(Dstu7624State, UnknownTypesAndNullArgumentsAreRefused) {
  auto st = test::MakeState(128, 128, test::RandomBytes(16, 1), test::RandomBytes(16, 2));
  DSTU7624State* s = st.get();
  uint8_t buf[2048] = {};
  for (uint32_t type : {0u, 8u, 9u, 10u, 13u, 100u, 0xFFFFFFFFu})
    ExpectRefused(s, [&] { return DSTU7624SetStateParameters(s, buf, type); }, "set " + std::to_string(type));
  // The list differs from the one for setting: 8, 9 and 10 are not in it, while 1, 4, 5, 6 and 12
  // are refused for reading. The buffer starts as zeros and is compared whole after each call, so
  // a refused read must not write even part of a value.
  for (uint32_t type : {0u, 1u, 4u, 5u, 6u, 12u, 13u, 0xFFFFFFFFu}) {
    ExpectRefused(s, [&] { return DSTU7624GetStateParameters(s, buf, type); }, "get " + std::to_string(type));
    EXPECT_EQ(Bytes(sizeof buf, 0), Bytes(buf, buf + sizeof buf));
  }
  ExpectRefused(s, [&] { return DSTU7624SetStateParameters(s, nullptr, DSTU7624_PARAM_IV); }, "null data");
  ExpectRefused(s, [&] { return DSTU7624GetStateParameters(s, nullptr, DSTU7624_PARAM_BLOCK_SIZE); }, "null out");
  // With a null state there is no record to snapshot, so these two check the return value alone.
  EXPECT_EQ(0, DSTU7624SetStateParameters(nullptr, buf, DSTU7624_PARAM_IV));
  EXPECT_EQ(0, DSTU7624GetStateParameters(nullptr, buf, DSTU7624_PARAM_IMAGE_SIZE));
}

TEST(Dstu7624State, SizesAndTheirOrder) {
  test::StatePtr st(DSTU7624AcquireState());
  DSTU7624State* s = st.get();
  ExpectRefused(s, [&] { return SetU32(s, DSTU7624_PARAM_KEY_SIZE, 128); }, "key size before block size");
  // Counted in whole 64-bit words these sizes give 0, 1, 1, 3, 6, 9 and 16, none of which is a
  // block of 2, 4 or 8 words. The 130 accepted below holds two whole words and reads back as 128.
  for (uint32_t bad : {0u, 64u, 100u, 192u, 384u, 600u, 1024u})
    ExpectRefused(s, [&] { return SetU32(s, DSTU7624_PARAM_BLOCK_SIZE, bad); }, "block " + std::to_string(bad));
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_BLOCK_SIZE, 130));  // taken as 128
  uint32_t v = 0;
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, &v, DSTU7624_PARAM_BLOCK_SIZE));
  EXPECT_EQ(128u, v);
  uint8_t key[64] = {};
  ExpectRefused(s, [&] { return DSTU7624SetStateParameters(s, key, DSTU7624_PARAM_KEY); }, "key before key size");
  ExpectRefused(s, [&] { return DSTU7624GetStateParameters(s, &v, DSTU7624_PARAM_KEY_SIZE); }, "get key size");
  // The allowed key sizes depend on the block: 512 is refused here on a 128-bit block, yet it is
  // accepted further down once the block is 512 bits.
  for (uint32_t bad : {64u, 192u, 384u, 512u})
    ExpectRefused(s, [&] { return SetU32(s, DSTU7624_PARAM_KEY_SIZE, bad); }, "key " + std::to_string(bad));
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_KEY_SIZE, 256));
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, &v, DSTU7624_PARAM_KEY_SIZE));
  EXPECT_EQ(256u, v);
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, key, DSTU7624_PARAM_KEY));
  // Only the first 16 bytes of the key buffer matter here, because an IV is one block long.
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, key, DSTU7624_PARAM_IV));
  uint8_t block[16] = {};
  EXPECT_EQ(1, DSTU7624EncryptDataECBMode(block, 1, s));
  // The same key size again withdraws the key.
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_KEY_SIZE, 256));
  // The key flag is gone while the IV and the routines stay, so a caller who repeats the key size
  // has to set the key again but not the IV.
  EXPECT_EQ(kFlagTables | kFlagBlockSize | kFlagRoutines | kFlagIv, s->flags);
  ExpectRefused(s, [&] { return DSTU7624EncryptDataECBMode(block, 1, s); }, "ecb without key");
  // A new block size keeps only the tables.
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, key, DSTU7624_PARAM_KEY));
  // The tag length is set so that the next step can show it being dropped too, along with the key,
  // the IV and the routines.
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 64));
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_BLOCK_SIZE, 512));
  EXPECT_EQ(kFlagTables | kFlagBlockSize, s->flags);
  ExpectRefused(s, [&] { return DSTU7624EncryptDataCTRMode(block, 8, s); }, "ctr after block size");
  // 512-bit block with a 1024-bit key: no such pair; refused, the keyed state kept and usable.
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_KEY_SIZE, 512));
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, key, DSTU7624_PARAM_KEY));
  // The pair has to be checked before the old key is withdrawn. An accepted key size drops the
  // key, as shown above, whereas after this refusal the ECB call at the end must still succeed
  // under the old key.
  ExpectRefused(s, [&] { return SetU32(s, DSTU7624_PARAM_KEY_SIZE, 1024); }, "key size 1024");
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, &v, DSTU7624_PARAM_KEY_SIZE));
  EXPECT_EQ(512u, v);
  // The 16-byte block used earlier is too small now: ECB writes a full 64-byte block in place.
  uint8_t wide[64] = {};
  EXPECT_EQ(1, DSTU7624EncryptDataECBMode(wide, 1, s));
}

TEST(Dstu7624State, EveryModeNeedsItsFlags) {
  const Bytes key = test::RandomBytes(16, 3), iv = test::RandomBytes(16, 4);
  uint8_t data[32] = {1, 2, 3};
  uint64_t result = 0;
  // Each entry takes the state as its argument and captures the shared buffer by reference, so one
  // list can be run against every stage and every missing flag below.
  const std::vector<std::pair<std::string, std::function<int32_t(DSTU7624State*)>>> modes = {
      {"ecb", [&](DSTU7624State* s) { return DSTU7624EncryptDataECBMode(data, 1, s); }},
      {"ecb dec", [&](DSTU7624State* s) { return DSTU7624DecryptDataECBMode(data, 1, s); }},
      {"ctr", [&](DSTU7624State* s) { return DSTU7624EncryptDataCTRMode(data, 8, s); }},
      {"ctr dec", [&](DSTU7624State* s) { return DSTU7624DecryptDataCTRMode(data, 8, s); }},
      {"ofb", [&](DSTU7624State* s) { return DSTU7624EncryptDataOFBMode(data, 8, s); }},
      {"ofb dec", [&](DSTU7624State* s) { return DSTU7624DecryptDataOFBMode(data, 8, s); }},
      {"cfb", [&](DSTU7624State* s) { return DSTU7624EncryptDataCFBMode(data, 8, 8, s); }},
      {"cfb dec", [&](DSTU7624State* s) { return DSTU7624DecryptDataCFBMode(data, 8, 8, s); }},
      {"cbc", [&](DSTU7624State* s) { return DSTU7624EncryptDataCBCMode(data, 8, 128, s); }},
      {"cbc dec", [&](DSTU7624State* s) { return DSTU7624DecryptDataCBCMode(data, 128, 1, &result, s); }},
      {"ctr offset", [&](DSTU7624State* s) {
         // Setting the offset is listed among the modes because it encrypts the IV, and therefore
         // needs the key and the IV just as they do.
         uint64_t n = 1;
         return DSTU7624SetStateParameters(s, &n, DSTU7624_PARAM_CTR_OFFSET);
       }},
  };
  // Stages: nothing, block size, key size, key (no IV); and a full state with one flag removed.
  for (int stage = 0; stage < 4; ++stage) {
    // Each stage starts from a new state and repeats the earlier steps, so stage 2 has both sizes
    // but no key, and stage 3 has everything except the IV.
    test::StatePtr st(DSTU7624AcquireState());
    if (stage >= 1) {
      ASSERT_EQ(1, SetU32(st.get(), DSTU7624_PARAM_BLOCK_SIZE, 128));
    }
    if (stage >= 2) {
      ASSERT_EQ(1, SetU32(st.get(), DSTU7624_PARAM_KEY_SIZE, 128));
    }
    if (stage >= 3) {
      ASSERT_EQ(1, DSTU7624SetStateParameters(st.get(), key.data(), DSTU7624_PARAM_KEY));
    }
    for (const auto& [name, call] : modes) {
      // rfind with position 0 is a starts-with test, so it skips both "ecb" and "ecb dec". At
      // stage 3 the key is set and these two would succeed.
      if (stage == 3 && name.rfind("ecb", 0) == 0) continue;  // ECB needs no IV
      ExpectRefused(st.get(), [&] { return call(st.get()); }, name + " stage " + std::to_string(stage));
    }
  }
  // The stages above cannot isolate these two flags: a new state already has its tables, and the
  // routines come with the key size. They are cleared by hand in a complete state, leaving the
  // data itself in place, so only the flag check can cause the refusal.
  for (uint32_t missing : {kFlagTables, kFlagRoutines}) {
    auto st = test::MakeState(128, 128, key, iv);
    st->flags &= ~missing;
    for (const auto& [name, call] : modes)
      ExpectRefused(st.get(), [&] { return call(st.get()); }, name + " without " + std::to_string(missing));
  }
}

TEST(Dstu7624State, SBoxesAfterTheKeyTakeEffectAtTheNextKey) {
  const Bytes key = test::RandomBytes(32, 5);
  auto st = test::MakeState(256, 256, key);
  DSTU7624State* s = st.get();
  // A 256-bit key gives 14 rounds and so 15 round keys of 32 bytes each, 480 bytes in all.
  const size_t n = 15 * 32;
  Bytes before(n), after(n), again(n);
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, before.data(), DSTU7624_PARAM_ROUND_KEYS));
  DSTUSBoxSet sboxes;
  // Multiplying by 7 is invertible modulo 256 because 7 is odd, and adding a constant only shifts
  // the result, so each row takes every byte value once. With an even factor two inputs would
  // collide and the decryption below could not restore the block.
  for (int i = 0; i < 4; ++i)
    for (int x = 0; x < 256; ++x) sboxes.s[i][x] = static_cast<uint8_t>(x * 7 + 3 * i + 1);  // permutations
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, &sboxes, DSTU7624_PARAM_SBOXES));
  // The round keys were derived at the last key setting and must read back unchanged, although the
  // state already has new S-boxes.
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, after.data(), DSTU7624_PARAM_ROUND_KEYS));
  EXPECT_EQ(Hex(before), Hex(after));
  // The round trip shows that encryption and decryption still agree after the change; new tables
  // in one direction and old ones in the other would not give the block back.
  Bytes block = test::RandomBytes(32, 6), copy = block;
  ASSERT_EQ(1, DSTU7624EncryptDataECBMode(block.data(), 1, s));
  ASSERT_EQ(1, DSTU7624DecryptDataECBMode(block.data(), 1, s));
  EXPECT_EQ(Hex(copy), Hex(block));
  // The key bytes are the same as before, so a difference in the round keys can only come from the
  // new S-boxes.
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, key.data(), DSTU7624_PARAM_KEY));
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, again.data(), DSTU7624_PARAM_ROUND_KEYS));
  EXPECT_NE(Hex(before), Hex(again));
}

TEST(Dstu7624State, SBoxesThatAreNotPermutationsServeTheStreamModes) {
  DSTUSBoxSet sboxes;
  // The mask clears the low four bits, leaving at most 16 distinct outputs. In row 0, for
  // instance, x = 1 and x = 2 give 1 and 4, which both become 0, so no inverse table can exist.
  for (int i = 0; i < 4; ++i)
    for (int x = 0; x < 256; ++x) sboxes.s[i][x] = static_cast<uint8_t>((x * x + i) & 0xF0);
  test::StatePtr st(DSTU7624AcquireState());
  DSTU7624State* s = st.get();
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, &sboxes, DSTU7624_PARAM_SBOXES));
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_BLOCK_SIZE, 128));
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_KEY_SIZE, 128));
  const Bytes key = test::RandomBytes(16, 7), iv = test::RandomBytes(16, 8), msg = test::RandomBytes(40, 9);
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, key.data(), DSTU7624_PARAM_KEY));
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, iv.data(), DSTU7624_PARAM_IV));
  Bytes buf = msg;
  // CTR needs only the forward transform. The 320 bits are two and a half blocks, and setting the
  // IV again before the second pass repeats the same keystream, which cancels the first.
  ASSERT_EQ(1, DSTU7624EncryptDataCTRMode(buf.data(), 320, s));
  test::SetIv(s, iv);
  ASSERT_EQ(1, DSTU7624EncryptDataCTRMode(buf.data(), 320, s));
  EXPECT_EQ(Hex(msg), Hex(buf));
}

TEST(Dstu7624State, TagLengthAndTag) {
  auto st = test::MakeState(128, 128, test::RandomBytes(16, 1));
  DSTU7624State* s = st.get();
  uint8_t tag[64];
  ExpectRefused(s, [&] { return DSTU7624SetStateParameters(s, tag, DSTU7624_PARAM_TAG); }, "tag before length");
  // Zero is accepted, and so is the full block of 128 bits; the limit lies just above that.
  EXPECT_EQ(1, SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 0));
  EXPECT_EQ(1, SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 128));
  ExpectRefused(s, [&] { return SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 129); }, "tag length B + 1");
  // A tag length alone is not enough to read a tag: the computed flag must be set as well.
  ExpectRefused(s, [&] { return DSTU7624GetStateParameters(s, tag, DSTU7624_PARAM_TAG); }, "no tag computed");
  // A CMAC tag present restricts the lengths.
  s->flags |= kFlagTagComputed;
  // The flag, the kind and the bytes are written directly, so the rules can be tried without
  // running a MAC. Kind 1 stands for CMAC, and going back to 0 below lifts the restriction on
  // lengths.
  s->tag_kind = 1;
  for (int i = 0; i < 64; ++i) s->tag[i] = static_cast<uint8_t>(0xF0 + i);
  ExpectRefused(s, [&] { return SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 100); }, "100 after a CMAC tag");
  EXPECT_EQ(1, SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 64));
  s->tag_kind = 0;
  ASSERT_EQ(1, SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 100));
  // 100 bits are 12 full bytes and 4 bits, so 13 bytes are written. The 0xEE fill makes a write
  // past them visible at index 13.
  std::memset(tag, 0xEE, sizeof tag);
  ASSERT_EQ(1, DSTU7624GetStateParameters(s, tag, DSTU7624_PARAM_TAG));
  EXPECT_EQ(0xF0, tag[12]);  // 0xFC keeps only its high 4 bits
  EXPECT_EQ(0xEE, tag[13]);
  EXPECT_EQ(0xF0, tag[0]);
  EXPECT_TRUE(kelm::dstu7624::has_flags(*s, kFlagTagComputed));  // reading clears nothing
  // Setting a tag reads the same 13 bytes. They are compared in full, including the last byte's
  // low four bits, and the byte after them must be zero.
  const Bytes expected = test::RandomBytes(13, 2);
  ASSERT_EQ(1, DSTU7624SetStateParameters(s, expected.data(), DSTU7624_PARAM_TAG));
  EXPECT_EQ(Hex(expected), Hex(s->expected_tag, 13));
  EXPECT_EQ(0, s->expected_tag[13]);
}

TEST(Dstu7624State, ImageRestoresEveryModeAndTheCtrStream) {
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    DSTUSBoxSet sboxes;
    // The default rows in reverse order are still permutations but differ from the defaults, so a
    // restored state that fell back to the default tables would give other output.
    for (int i = 0; i < 4; ++i)
      for (int x = 0; x < 256; ++x) sboxes.s[i][x] = kelm::dstu::DSTUDefaultSBoxes.s[3 - i][x];
    test::StatePtr a(DSTU7624AcquireState());
    ASSERT_EQ(1, DSTU7624SetStateParameters(a.get(), &sboxes, DSTU7624_PARAM_SBOXES));
    ASSERT_EQ(1, SetU32(a.get(), DSTU7624_PARAM_BLOCK_SIZE, z.block_bits));
    ASSERT_EQ(1, SetU32(a.get(), DSTU7624_PARAM_KEY_SIZE, z.key_bits));
    const Bytes key = test::RandomBytes(z.key_bits / 8, 1), iv = test::RandomBytes(z.block_bits / 8, 2);
    ASSERT_EQ(1, DSTU7624SetStateParameters(a.get(), key.data(), DSTU7624_PARAM_KEY));
    test::SetIv(a.get(), iv);
    Bytes head(13);
    // Bit 100 lies inside the first block at every size, and inside byte 12, so the image has to
    // carry the unused keystream and the position as well as the counter.
    ASSERT_EQ(1, DSTU7624EncryptDataCTRMode(head.data(), 100, a.get()));  // mid-block, mid-byte
    const Bytes image = test::Snapshot(a.get());
    test::StatePtr b(DSTU7624AcquireState());
    ASSERT_EQ(1, DSTU7624SetStateParameters(b.get(), image.data(), DSTU7624_PARAM_IMAGE));
    EXPECT_EQ(image, test::Snapshot(b.get()));
    const Bytes msg = test::RandomBytes(200, 3);
    // CTR goes first so that it continues the stream interrupted above. The IV is not set again
    // between modes: each one starts from what the last left behind, and the two states must stay
    // in step throughout.
    for (int mode = 0; mode < 4; ++mode) {
      Bytes x = msg, y = msg;
      uint64_t rx = 0, ry = 0;
      auto run = [&](DSTU7624State* s, Bytes& d, uint64_t& r) {
        switch (mode) {
          case 0: return DSTU7624EncryptDataCTRMode(d.data(), 1000, s);
          // The 200-byte message holds 12, 6 or 3 whole blocks, the division dropping the rest.
          // The 1536 bits given to CBC below are a multiple of all three block sizes, as it runs
          // without padding.
          case 1: return DSTU7624EncryptDataECBMode(d.data(), 1600 / z.block_bits, s);
          case 2: return DSTU7624EncryptDataCFBMode(d.data(), 1000, 8, s);
          default: return DSTU7624DecryptDataCBCMode(d.data(), 1536, 0, &r, s);
        }
      };
      ASSERT_EQ(1, run(a.get(), x, rx));
      ASSERT_EQ(1, run(b.get(), y, ry));
      EXPECT_EQ(Hex(x), Hex(y)) << "mode " << mode;
      EXPECT_EQ(rx, ry);
    }
  }
}

TEST(Dstu7624State, ForgedImagesAreRefusedWhole) {
  auto st = test::MakeState(256, 512, test::RandomBytes(64, 1), test::RandomBytes(32, 2));
  const Bytes good = test::Snapshot(st.get());
  // Each call edits a new copy of the good image, so changes do not pile up across cases. The
  // header sits at the start of the image and goes through memcpy because a byte buffer has no
  // promised alignment for it.
  const auto forged = [&](const std::function<void(ImageHeader&)>& edit) {
    Bytes image = good;
    ImageHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    edit(h);
    std::memcpy(image.data(), &h, sizeof h);
    return image;
  };
  // The base is a 256-bit block with a 512-bit key, hence 257 as the first bad position and tag
  // length, and 19 as the right round-key count. The huge nk matters for arithmetic: 0x40000000
  // words of 8 bytes are 2^33 bytes, which wraps to 0 in 32 bits, so it must be rejected before
  // any such product is used.
  const std::vector<std::pair<std::string, std::function<void(ImageHeader&)>>> cases = {
      {"unknown flag", [](ImageHeader& h) { h.flags |= 0x100; }},
      {"top flag", [](ImageHeader& h) { h.flags |= 0x80000000u; }},
      {"nb 3", [](ImageHeader& h) { h.nb = 3; }},
      {"nb 16", [](ImageHeader& h) { h.nb = 16; }},
      {"nb 0 with block flag", [](ImageHeader& h) { h.nb = 0; }},
      {"nk 3", [](ImageHeader& h) { h.nk = 3; }},
      {"nk 2 on nb 4", [](ImageHeader& h) { h.nk = 2; }},
      {"512/1024", [](ImageHeader& h) { h.nb = 8; h.nk = 16; h.enc_key_count = h.dec_key_count = 19; }},
      {"huge nk", [](ImageHeader& h) { h.nk = 0x40000000u; }},
      {"round keys 18", [](ImageHeader& h) { h.enc_key_count = 18; }},
      {"round keys 15 for 256/512", [](ImageHeader& h) { h.enc_key_count = h.dec_key_count = 15; }},
      {"decryption keys 200", [](ImageHeader& h) { h.dec_key_count = 200; }},
      {"position B + 1", [](ImageHeader& h) { h.stream_pos = 257; }},
      {"position huge", [](ImageHeader& h) { h.stream_pos = 0xFFFFFFFFu; }},
      {"tag length B + 1", [](ImageHeader& h) { h.tag_bits = 257; }},
      {"tag kind 2", [](ImageHeader& h) { h.tag_kind = 2; }},
      {"key without routines", [](ImageHeader& h) { h.flags &= ~kFlagRoutines; }},
      {"routines without block size", [](ImageHeader& h) { h.flags &= ~kFlagBlockSize; }},
      {"iv without block size", [](ImageHeader& h) { h.flags = kFlagTables | kFlagIv; }},
  };
  // One target serves all cases, since each refusal has to leave it exactly as acquired.
  test::StatePtr target(DSTU7624AcquireState());
  for (const auto& [name, edit] : cases) {
    const Bytes image = forged(edit);
    ExpectRefused(target.get(), [&] { return DSTU7624SetStateParameters(target.get(), image.data(), DSTU7624_PARAM_IMAGE); }, name);
  }
  // Any tag length up to the block loads, whatever the tag kind: a CMAC computed under a tag
  // length of 100 bits (which the CMAC check would refuse) is a state this library writes.
  {
    auto cmac100 = test::MakeState(256, 512, test::RandomBytes(64, 1), test::RandomBytes(32, 2));
    // The length must be set before the CMAC is computed; once a CMAC tag is present, 100 is
    // refused by the setter.
    ASSERT_EQ(1, SetU32(cmac100.get(), DSTU7624_PARAM_TAG_LENGTH, 100));
    const Bytes msg = test::RandomBytes(40, 3);
    ASSERT_EQ(1, DSTU7624GetDataCMAC(msg.data(), 8 * msg.size(), cmac100.get()));
    const Bytes own = test::Snapshot(cmac100.get());
    ASSERT_EQ(1, DSTU7624SetStateParameters(target.get(), own.data(), DSTU7624_PARAM_IMAGE));
    EXPECT_EQ(own, test::Snapshot(target.get()));
  }
  // Routine indices from an image are never used: they are chosen again from the sizes.
  Bytes image = good;
  uint32_t garbage[4] = {0xDEADBEEF, 7, 0xFFFFFFFF, 6};
  std::memcpy(image.data() + offsetof(DSTU7624State, routine), garbage, sizeof garbage);
  ASSERT_EQ(1, DSTU7624SetStateParameters(target.get(), image.data(), DSTU7624_PARAM_IMAGE));
  // Equality with the good image, routine field included, shows that the choice depends on the
  // sizes and not on what the image held.
  EXPECT_EQ(good, test::Snapshot(target.get()));
  // A valid image without a key size restores and returns 1.
  test::StatePtr fresh(DSTU7624AcquireState());
  ASSERT_EQ(1, SetU32(fresh.get(), DSTU7624_PARAM_BLOCK_SIZE, 512));
  const Bytes no_key_size = test::Snapshot(fresh.get());
  ASSERT_EQ(1, DSTU7624SetStateParameters(target.get(), no_key_size.data(), DSTU7624_PARAM_IMAGE));
  EXPECT_EQ(no_key_size, test::Snapshot(target.get()));
  // A state's own image applied to itself changes nothing.
  const Bytes self = test::Snapshot(st.get());
  // Source and destination are the same record here. Neither call may clear or partly overwrite
  // the state before it has finished reading from it.
  ASSERT_EQ(1, DSTU7624GetStateParameters(st.get(), st.get(), DSTU7624_PARAM_IMAGE));
  ASSERT_EQ(1, DSTU7624SetStateParameters(st.get(), st.get(), DSTU7624_PARAM_IMAGE));
  EXPECT_EQ(self, test::Snapshot(st.get()));
}

TEST(Dstu7624State, CtrOffsetPositionsTheStream) {
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    const uint32_t B = z.block_bits;
    const Bytes key = test::RandomBytes(z.key_bits / 8, 1), iv = test::RandomBytes(B / 8, 2);
    auto st = test::MakeState(B, z.key_bits, key, iv);
    // Encrypting zeros yields the keystream itself. Seven blocks are enough for the largest offset
    // tried, 5, which selects the sixth block.
    Bytes stream(7 * B / 8, 0);
    ASSERT_EQ(1, DSTU7624EncryptDataCTRMode(stream.data(), 7 * B, st.get()));
    uint64_t n = 1;
    // Once CTR has run, the offset is refused until the IV is set again, which is why the loop
    // below sets it each time.
    ExpectRefused(st.get(), [&] { return DSTU7624SetStateParameters(st.get(), &n, DSTU7624_PARAM_CTR_OFFSET); }, "after ctr");
    // The variable has to be 64 bits wide, because the setter reads a 64-bit count of blocks
    // through the pointer.
    for (uint64_t offset : {0u, 5u}) {
      test::SetIv(st.get(), iv);
      ASSERT_EQ(1, DSTU7624SetStateParameters(st.get(), &offset, DSTU7624_PARAM_CTR_OFFSET));
      // A position of a full block means that no keystream is left over, so the next call produces
      // a new block.
      EXPECT_EQ(B, st->stream_pos);
      Bytes block(B / 8, 0);
      ASSERT_EQ(1, DSTU7624EncryptDataCTRMode(block.data(), B, st.get()));
      EXPECT_EQ(Hex(stream.data() + offset * B / 8, B / 8), Hex(block)) << offset;
    }
  }
  // On a 128-bit block an offset that overflows word 0 wraps without touching word 1.
  auto st = test::MakeState(128, 128, test::RandomBytes(16, 3), test::RandomBytes(16, 4));
  // The counter starts as the encrypted IV, so encrypting a copy of the register gives the value
  // the setter will add the offset to.
  uint64_t counter[2];
  std::memcpy(counter, st->reg, 16);
  encrypt_block(*st, counter);
  // In 64-bit arithmetic ~c + 3 equals 2 - c, so adding it to c leaves 2 whatever the key and IV
  // were. The carry out of word 0 is dropped, and word 1 must keep its encrypted value.
  uint64_t n = ~counter[0] + 3;
  ASSERT_EQ(1, DSTU7624SetStateParameters(st.get(), &n, DSTU7624_PARAM_CTR_OFFSET));
  EXPECT_EQ(2u, st->reg[0]);
  EXPECT_EQ(counter[1], st->reg[1]);
}

}  // namespace
