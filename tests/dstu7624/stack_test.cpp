// Secrets on the stack: the key schedule and the rounds hold round-key words, the rounds hold
// block states that give a round key with a known plaintext or the ciphertext, the carry-less
// GMAC product spills words of H; setting a key, running any mode and computing a GMAC or GCM tag
// must leave none of them below the caller's frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/stack_probe.h"
#include "dstu7624/cipher.h"
#include "dstu7624/gf2n.h"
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

// The state's round-key words: the encryption keys K0..KN, and the decryption keys that differ
// from them (D1..DN-1, InvMixColumns of K1..KN-1).
struct RoundKeyWords {
  std::vector<uint64_t> round_keys, converted;
  explicit RoundKeyWords(const DSTU7624State* s)
      : round_keys(s->enc_keys, s->enc_keys + s->enc_key_count * s->nb),
        converted(s->dec_keys + s->nb, s->dec_keys + (s->dec_key_count - 1) * s->nb) {}
};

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
    const RoundKeyWords keys(s);
    EXPECT_EQ(0u, test::CountOnStack(stack, keys.round_keys)) << "round keys";
    EXPECT_EQ(0u, test::CountOnStack(stack, keys.converted)) << "decryption keys";
  }
}

// The block states next to the outer key additions, P + K0 and C - KN for each block of plaintext
// P and ciphertext C: with a known plaintext, or the ciphertext itself, either gives a round key
// by one subtraction, so they must not be left behind any more than the keys.
std::vector<uint64_t> OuterStates(const DSTU7624State& s, const Bytes& plain, const Bytes& cipher) {
  const uint64_t* k0 = s.enc_keys;
  const uint64_t* kn = s.enc_keys + (s.enc_key_count - 1) * s.nb;
  std::vector<uint64_t> words;
  for (size_t j = 0; j < plain.size() / 8; ++j) {
    uint64_t p, c;
    std::memcpy(&p, plain.data() + 8 * j, sizeof p);
    std::memcpy(&c, cipher.data() + 8 * j, sizeof c);
    words.push_back(p + k0[j % s.nb]);
    words.push_back(c - kn[j % s.nb]);
  }
  return words;
}

// The group rounds start each round's columns from the round key's words, with every register
// in use, and keep their blocks' states in their frames: ECB over whole groups and single blocks
// must leave neither behind.
TEST(Dstu7624Stack, EcbLeavesNoRoundKeysOrOuterStates) {
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, 57));
    DSTU7624State* s = st.get();
    const uint32_t blocks = 2 * kelm::dstu7624::kGroupBlocks[s->routine[kelm::dstu7624::kEncryptBlock]] + 1;
    Bytes data = test::RandomBytes(blocks * z.block_bits / 8, 58);
    ASSERT_EQ(1, DSTU7624EncryptDataECBMode(data.data(), blocks, s));  // binds every call
    const RoundKeyWords keys(s);
    for (int decrypt = 0; decrypt < 2; ++decrypt) {
      const Bytes in = data;
      ClearStackBelow();
      const int32_t done = decrypt ? DSTU7624DecryptDataECBMode(data.data(), blocks, s)
                                   : DSTU7624EncryptDataECBMode(data.data(), blocks, s);
      test::CopyStackBelow(stack.data());
      ASSERT_EQ(1, done);
      EXPECT_EQ(0u, test::CountOnStack(stack, keys.round_keys)) << "decrypt " << decrypt;
      const std::vector<uint64_t> outer = decrypt ? OuterStates(*s, data, in) : OuterStates(*s, in, data);
      EXPECT_EQ(0u, test::CountOnStack(stack, outer)) << "outer states, decrypt " << decrypt;
      if (decrypt) {
        EXPECT_EQ(0u, test::CountOnStack(stack, keys.converted)) << "decryption keys";
      }
    }
  }
}

// Setting a CTR offset encrypts the IV, which is public: the block states of that encryption
// must not stay behind either.
TEST(Dstu7624Stack, CtrOffsetLeavesNoOuterStates) {
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    const Bytes iv = test::RandomBytes(z.block_bits / 8, 67);
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, 66), iv);
    DSTU7624State* s = st.get();
    Bytes keystream = iv;
    ASSERT_EQ(1, DSTU7624EncryptDataECBMode(keystream.data(), 1, s));
    const uint64_t offset = 5;
    ASSERT_EQ(1, DSTU7624SetStateParameters(s, &offset, DSTU7624_PARAM_CTR_OFFSET));  // binds every call
    test::SetIv(s, iv);
    ClearStackBelow();
    const int32_t done = DSTU7624SetStateParameters(s, &offset, DSTU7624_PARAM_CTR_OFFSET);
    test::CopyStackBelow(stack.data());
    ASSERT_EQ(1, done);
    EXPECT_EQ(0u, test::CountOnStack(stack, OuterStates(*s, iv, keystream)));
  }
}

// The chaining, stream, MAC, XTS, CCM and key-wrap modes run the same rounds, over single blocks
// and groups: none of them may leave a round-key word behind either, nor (where the data shows
// the transform's outputs) a state before the last key.
TEST(Dstu7624Stack, OtherModesLeaveNoRoundKeysOrOuterStates) {
  // Where a mode's data shows the block transform's outputs C (each the state before + KN).
  enum Outputs { kNotShown, kInData, kInDataAfter, kInKeystream };
  struct Mode {
    const char* name;
    Outputs outputs;
    int32_t (*run)(DSTU7624State* s, Bytes& data);
  };
  static const Mode kModes[] = {
      {"CBC encrypt", kInDataAfter,
       [](DSTU7624State* s, Bytes& d) { return DSTU7624EncryptDataCBCMode(d.data(), 8 * d.size(), 8 * d.size(), s); }},
      {"CBC decrypt", kInData, [](DSTU7624State* s, Bytes& d) {
         uint64_t bits = 0;
         return DSTU7624DecryptDataCBCMode(d.data(), 8 * d.size(), 0, &bits, s);
       }},
      {"CFB-8 encrypt", kNotShown,
       [](DSTU7624State* s, Bytes& d) { return DSTU7624EncryptDataCFBMode(d.data(), 8 * d.size(), 8, s); }},
      {"CFB decrypt", kInKeystream, [](DSTU7624State* s, Bytes& d) {
         return DSTU7624DecryptDataCFBMode(d.data(), 8 * d.size(), 8 * s->nb * 8, s);
       }},
      {"CTR", kInKeystream,
       [](DSTU7624State* s, Bytes& d) { return DSTU7624EncryptDataCTRMode(d.data(), 8 * d.size(), s); }},
      {"OFB", kInKeystream,
       [](DSTU7624State* s, Bytes& d) { return DSTU7624EncryptDataOFBMode(d.data(), 8 * d.size() - 5, s); }},
      {"CMAC", kNotShown,
       [](DSTU7624State* s, Bytes& d) { return DSTU7624GetDataCMAC(d.data(), 8 * d.size() - 3, s); }},
      {"XTS encrypt", kNotShown,
       [](DSTU7624State* s, Bytes& d) { return DSTU7624EncryptDataXTSMode(d.data(), 8 * d.size() - 8, s); }},
      {"XTS decrypt", kNotShown,
       [](DSTU7624State* s, Bytes& d) { return DSTU7624DecryptDataXTSMode(d.data(), 8 * d.size() - 8, s); }},
      {"CCM encrypt", kNotShown, [](DSTU7624State* s, Bytes& d) {
         const uint8_t ad[5] = {1, 2, 3, 4, 5};
         const uint32_t tag = 8;  // the 64-bit tag
         return DSTU7624EncryptDataCCMMode(d.data(), static_cast<uint32_t>(d.size() - tag), static_cast<uint32_t>(d.size()),
                                           ad, sizeof ad, 4, s);
       }},
      {"KW wrap", kNotShown, [](DSTU7624State* s, Bytes& d) {
         const uint64_t bits = 8 * (d.size() - 8 * s->nb);  // one block left for the check block
         return DSTU7624EncryptDataKWMode(d.data(), bits, 8 * d.size(), s);
       }},
  };
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, 60),
                              test::RandomBytes(z.block_bits / 8, 61));
    DSTU7624State* s = st.get();
    test::SetU32(s, DSTU7624_PARAM_TAG_LENGTH, 64);
    const RoundKeyWords keys(s);
    const uint32_t blocks = 2 * kelm::dstu7624::kGroupBlocks[s->routine[kelm::dstu7624::kEncryptBlock]] + 3;
    for (const Mode& m : kModes) {
      SCOPED_TRACE(m.name);
      Bytes data = test::RandomBytes(blocks * z.block_bits / 8, 62);
      test::SetIv(s, test::RandomBytes(z.block_bits / 8, 63));
      ASSERT_EQ(1, m.run(s, data));  // binds every call
      test::SetIv(s, test::RandomBytes(z.block_bits / 8, 63));
      const Bytes in = data;
      ClearStackBelow();
      const int32_t done = m.run(s, data);
      test::CopyStackBelow(stack.data());
      ASSERT_EQ(1, done);
      EXPECT_EQ(0u, test::CountOnStack(stack, keys.round_keys));
      EXPECT_EQ(0u, test::CountOnStack(stack, keys.converted)) << "decryption keys";
      if (m.outputs == kNotShown) continue;
      std::vector<uint64_t> before_last_key;
      const uint64_t* kn = s->enc_keys + (s->enc_key_count - 1) * s->nb;
      for (size_t j = 0; j < data.size() / 8; ++j) {
        uint64_t a, b;
        std::memcpy(&a, in.data() + 8 * j, sizeof a);
        std::memcpy(&b, data.data() + 8 * j, sizeof b);
        const uint64_t c = m.outputs == kInData ? a : m.outputs == kInDataAfter ? b : a ^ b;
        before_last_key.push_back(c - kn[j % s->nb]);
      }
      EXPECT_EQ(0u, test::CountOnStack(stack, before_last_key)) << "states before the last key";
    }
  }
}

// The words of H = E(0) and of H^2, H^3, H^4 under the state's key.
std::vector<uint64_t> HashKeyPowers(const DSTU7624State& s) {
  uint64_t h[8] = {}, p[8] = {};
  Bytes zero(8 * s.nb, 0);
  const auto* key = reinterpret_cast<const uint8_t*>(s.key);
  auto e = test::MakeState(64 * s.nb, 64 * s.nk, Bytes(key, key + 8 * s.nk));
  EXPECT_EQ(1, DSTU7624EncryptDataECBMode(zero.data(), 1, e.get()));
  std::memcpy(h, zero.data(), zero.size());
  std::memcpy(p, h, sizeof p);
  std::vector<uint64_t> words;
  for (int k = 0; k < 4; ++k) {
    words.insert(words.end(), p, p + s.nb);
    kelm::dstu7624::DSTU7624GFMul(p, h, s.nb, p);
  }
  return words;
}

TEST(Dstu7624Stack, GmacAndGcmLeaveNoPowersOfH) {
  std::vector<uint8_t> stack(test::kStackProbeBytes);
  const Bytes data = test::RandomBytes(256, 51), ad = test::RandomBytes(40, 52);
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    const Bytes iv = test::RandomBytes(z.block_bits / 8, 54);
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, 53), iv);
    DSTU7624State* s = st.get();
    Bytes scratch = data;
    ASSERT_EQ(1, DSTU7624GetDataGMAC(scratch.data(), 8 * scratch.size(), s));  // binds the wipe
    const std::vector<uint64_t> powers = HashKeyPowers(*s);
    ClearStackBelow();
    const int32_t gmac = DSTU7624GetDataGMAC(data.data(), 8 * data.size(), s);
    test::CopyStackBelow(stack.data());
    ASSERT_EQ(1, gmac);
    EXPECT_EQ(0u, test::CountOnStack(stack, powers)) << "after GMAC";
    ClearStackBelow();
    const int32_t gcm = DSTU7624EncryptDataGCMMode(scratch.data(), 8 * scratch.size() - 3, ad.data(), 8 * ad.size(), s);
    test::CopyStackBelow(stack.data());
    ASSERT_EQ(1, gcm);
    EXPECT_EQ(0u, test::CountOnStack(stack, powers)) << "after GCM";
  }
}

}  // namespace
