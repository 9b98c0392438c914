// The modes beyond the known answers: round trips at every size, streams split over calls,
// CFB with 1-bit and 8-bit segments against a model built on ECB, CBC padding and its buffer
// rule, and the length edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "dstu7624/cipher.h"
#include "dstu7624/helpers.h"
#include "dstu7624/state.h"

namespace {

using test::Bytes;
using test::Hex;
using test::Truncated;

using StreamFn = int32_t (*)(uint8_t*, uint64_t, DSTU7624State*);

// Bit i of b, most significant bit of each byte first.
int Bit(const Bytes& b, uint64_t i) { return (b[i / 8] >> (7 - i % 8)) & 1; }
// Bits [from, from + n) of b as a new string starting at bit 0.
Bytes Bits(const Bytes& b, uint64_t from, uint64_t n) {
  Bytes out((n + 7) / 8, 0);
  for (uint64_t i = 0; i < n; ++i) out[i / 8] |= static_cast<uint8_t>(Bit(b, from + i) << (7 - i % 8));
  return out;
}

struct Rng {
  // A fixed seed makes each run draw the same lengths.
  std::mt19937_64 g{20240601};
  // Gives 0 to n - 1; n must not be 0.
  uint64_t below(uint64_t n) { return g() % n; }
};

TEST(Dstu7624Modes, RoundTripsAtEverySizeWithRandomLengths) {
  Rng rng;
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    const Bytes key = test::RandomBytes(z.key_bits / 8, z.key_bits + 1);
    const Bytes iv = test::RandomBytes(z.block_bits / 8, z.block_bits + 2);
    // One state serves all rounds and modes of a size, so a mode that advances the IV needs it set
    // again before the next pass.
    auto st = test::MakeState(z.block_bits, z.key_bits, key, iv);
    DSTU7624State* s = st.get();
    for (int round = 0; round < 12; ++round) {
      const uint64_t bits = 1 + rng.below(3000);
      // The bits past the length are cleared up front, because the modes may clear them too and
      // the comparisons cover whole bytes.
      const Bytes data = Truncated(test::RandomBytes((bits + 7) / 8, round), bits);
      // ECB over whole blocks.
      const auto blocks = static_cast<uint32_t>(1 + rng.below(9));
      Bytes ecb = test::RandomBytes(blocks * z.block_bits / 8, round + 100), buf = ecb;
      ASSERT_EQ(1, DSTU7624EncryptDataECBMode(buf.data(), blocks, s));
      ASSERT_EQ(1, DSTU7624DecryptDataECBMode(buf.data(), blocks, s));
      EXPECT_EQ(Hex(ecb), Hex(buf));
      // CTR and OFB are their own inverses.
      for (StreamFn f : {DSTU7624EncryptDataCTRMode, DSTU7624EncryptDataOFBMode}) {
        buf = data;
        test::SetIv(s, iv);
        ASSERT_EQ(1, f(buf.data(), bits, s));
        EXPECT_NE(Hex(data), Hex(buf));
        test::SetIv(s, iv);
        ASSERT_EQ(1, f(buf.data(), bits, s));
        EXPECT_EQ(Hex(data), Hex(buf));
      }
      // CFB with every segment size the block allows.
      for (uint32_t seg : {1u, 8u, 64u, 128u, 256u, 512u}) {
        // A segment cannot be wider than the block. One-bit segments cost a block encryption for
        // each bit, so long messages are skipped for them.
        if (seg > z.block_bits || (seg == 1 && bits > 600)) continue;
        buf = data;
        test::SetIv(s, iv);
        ASSERT_EQ(1, DSTU7624EncryptDataCFBMode(buf.data(), bits, seg, s));
        test::SetIv(s, iv);
        ASSERT_EQ(1, DSTU7624DecryptDataCFBMode(buf.data(), bits, seg, s));
        EXPECT_EQ(Hex(data), Hex(buf)) << "segment " << seg;
      }
      // CBC with padding.
      const uint64_t padded = (bits + z.block_bits - 1) / z.block_bits * z.block_bits;
      buf = data;
      // The filler is not zero, so the encryption has to write the padding itself. Leftover filler
      // would end in a 1 bit and make the unpadded length wrong.
      buf.resize(padded / 8, 0xA5);
      // The IV is whatever the CFB pass left behind. That is enough for a round trip, because CBC
      // encryption does not change it before the decryption reads it.
      ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(buf.data(), bits, padded, s));
      uint64_t result = 0;
      ASSERT_EQ(1, DSTU7624DecryptDataCBCMode(buf.data(), padded, bits % z.block_bits != 0, &result, s));
      EXPECT_EQ(bits, result);
      // The decrypted buffer still holds the padding bits, so they are cut off before comparing.
      EXPECT_EQ(Hex(data), Hex(Truncated(buf, bits)));
    }
  }
}

// One call over the message against the same message split at the given bit positions.
void ExpectSplitMatchesWhole(StreamFn f, const test::Sizes& z, uint64_t bits, const std::vector<uint64_t>& cuts) {
  const Bytes key = test::RandomBytes(z.key_bits / 8, 11), iv = test::RandomBytes(z.block_bits / 8, 12);
  const Bytes msg = Truncated(test::RandomBytes((bits + 7) / 8, 13), bits);
  auto st = test::MakeState(z.block_bits, z.key_bits, key, iv);
  Bytes whole = msg;
  ASSERT_EQ(1, f(whole.data(), bits, st.get()));
  // The first call used up keystream; the split run must start from the same IV.
  test::SetIv(st.get(), iv);
  uint64_t at = 0;
  Bytes joined;
  // The cuts must be increasing and not exceed the total, because end - at is unsigned and would
  // wrap.
  std::vector<uint64_t> ends = cuts;
  ends.push_back(bits);
  for (uint64_t end : ends) {
    // Each piece is moved to start at bit 0, as the exported calls take a byte pointer and cannot
    // begin inside a byte.
    Bytes piece = Bits(msg, at, end - at);
    ASSERT_EQ(1, f(piece.data(), end - at, st.get()));
    for (uint64_t i = 0; i < end - at; ++i) {
      // Puts the piece back at its place in the whole message. After a cut at 100, bit 0 of the
      // next piece lands at bit 3 of byte 12, and no byte is added because 100 % 8 is 4. A new
      // byte starts only when the overall position reaches a multiple of 8.
      if ((at + i) % 8 == 0) joined.push_back(0);
      joined.back() |= static_cast<uint8_t>(Bit(piece, i) << (7 - (at + i) % 8));
    }
    at = end;
  }
  EXPECT_EQ(Hex(whole), Hex(joined));
}

// ECB and CBC decryption run whole groups in the caller's buffer when it is 8-byte aligned and
// through a copy when it is not: both give the blocks single-block calls give (CBC decryption:
// the plaintext back), and touch nothing around them.
TEST(Dstu7624Modes, GroupsGiveTheSameBlocksAtEveryBufferAlignment) {
  for (const auto& z : test::kAllSizes) {
    SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
    const Bytes iv = test::RandomBytes(z.block_bits / 8, 8);
    auto st = test::MakeState(z.block_bits, z.key_bits, test::RandomBytes(z.key_bits / 8, 7), iv);
    const uint32_t nb = z.block_bits / 64, block = 8 * nb;
    const uint32_t blocks = 2 * kelm::dstu7624::kGroupBlocks[kelm::dstu7624::size_index(nb, z.key_bits / 64)] + 3;
    const uint64_t bits = 8ull * blocks * block;
    const Bytes plain = test::RandomBytes(size_t{blocks} * block, z.block_bits + z.key_bits);
    Bytes ecb = plain, cbc = plain;
    for (uint32_t b = 0; b < blocks; ++b) ASSERT_EQ(1, DSTU7624EncryptDataECBMode(ecb.data() + b * block, 1, st.get()));
    ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(cbc.data(), bits, bits, st.get()));
    for (size_t offset = 0; offset < 9; ++offset) {
      SCOPED_TRACE("offset " + std::to_string(offset));
      std::vector<uint64_t> storage(plain.size() / 8 + 4, 0x5A5A5A5A5A5A5A5Aull);  // 8-byte aligned
      uint8_t* base = reinterpret_cast<uint8_t*>(storage.data());
      uint8_t* at = base + offset;
      const auto whole = [&] { return Hex(Bytes(base, base + 8 * storage.size())); };
      std::memcpy(at, plain.data(), plain.size());
      const std::string before = whole();
      ASSERT_EQ(1, DSTU7624EncryptDataECBMode(at, blocks, st.get()));
      EXPECT_EQ(Hex(ecb), Hex(Bytes(at, at + plain.size())));
      ASSERT_EQ(1, DSTU7624DecryptDataECBMode(at, blocks, st.get()));
      EXPECT_EQ(before, whole());
      std::memcpy(at, cbc.data(), cbc.size());
      uint64_t result = 0;
      ASSERT_EQ(1, DSTU7624DecryptDataCBCMode(at, bits, 0, &result, st.get()));
      EXPECT_EQ(bits, result);
      EXPECT_EQ(before, whole());
    }
  }
}

TEST(Dstu7624Modes, CtrAndOfbSplitOverCallsMatchOneCall) {
  for (StreamFn f : {DSTU7624EncryptDataCTRMode, DSTU7624EncryptDataOFBMode}) {
    for (const auto& z : test::kAllSizes) {
      SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits));
      ExpectSplitMatchesWhole(f, z, 1100, {88});
      ExpectSplitMatchesWhole(f, z, 1100, {24});
      ExpectSplitMatchesWhole(f, z, 1100, {64, 80});
      // Cuts on and around block edges: for a 128-bit block these are 8, 128, 136 and 248.
      ExpectSplitMatchesWhole(f, z, 1100, {8, z.block_bits, z.block_bits + 8, 2 * z.block_bits - 8});
      ExpectSplitMatchesWhole(f, z, 1101, {1000});          // the last call ends mid-byte
      ExpectSplitMatchesWhole(f, z, 1100, {100, 205, 700});  // calls that end mid-byte continue bit by bit
    }
    // Every byte boundary of a 128/128 message.
    for (uint64_t cut = 8; cut < 400; cut += 8) ExpectSplitMatchesWhole(f, test::kAllSizes[0], 400, {cut});
  }
}

TEST(Dstu7624Modes, CtrLeavesTheRestOfItsKeystreamBlock) {
  auto st = test::MakeState(128, 128, test::RandomBytes(16, 1), test::RandomBytes(16, 2));
  // With zero plaintext the output is the keystream itself, so it can be compared with the state
  // directly.
  Bytes buf(13, 0);
  ASSERT_EQ(1, DSTU7624EncryptDataCTRMode(buf.data(), 100, st.get()));
  // After 100 of 128 bits the field holds 28, the number of bits still unused.
  EXPECT_EQ(28u, st->stream_pos);
  EXPECT_EQ(0, buf[12] & 0x0F);  // bits past the length are zero
  // The next 28 bits are the last 28 bits of the same keystream block.
  Bytes next(4, 0);
  ASSERT_EQ(1, DSTU7624EncryptDataCTRMode(next.data(), 28, st.get()));
  Bytes saved(16);
  // The copy is made after the second call, so it also requires that call to draw on the stored
  // block instead of generating a new one.
  std::memcpy(saved.data(), st->keystream, 16);
  EXPECT_EQ(Hex(Bits(saved, 100, 28)), Hex(next));
  // Once the block is used up the field reads 128, not 0.
  EXPECT_EQ(128u, st->stream_pos);
}

TEST(Dstu7624Modes, CfbContinuesOverSegmentBoundaries) {
  for (const auto& z : test::kAllSizes)
    for (uint32_t seg : {1u, 8u, 64u, 128u, 256u, 512u}) {
      if (seg > z.block_bits) continue;
      SCOPED_TRACE(std::to_string(z.block_bits) + "/" + std::to_string(z.key_bits) + " s=" + std::to_string(seg));
      const Bytes key = test::RandomBytes(z.key_bits / 8, 1), iv = test::RandomBytes(z.block_bits / 8, 2);
      // Both lengths end inside a byte: 203 leaves 3 bits and 2573 leaves 5.
      const uint64_t bits = seg == 1 ? 203 : 5 * 512 + 13;  // a tail in the last call
      const Bytes msg = Truncated(test::RandomBytes((bits + 7) / 8, 3), bits);
      auto st = test::MakeState(z.block_bits, z.key_bits, key, iv);
      Bytes whole = msg;
      ASSERT_EQ(1, DSTU7624EncryptDataCFBMode(whole.data(), bits, seg, st.get()));
      // The cut must fall on a whole segment, so the register is in step between calls, and on a
      // whole byte, so the vectors can be split. It is 56 for 1-bit segments, 128 for 8 and 64,
      // 256 for 128, and 1024 for 512.
      const uint64_t cut = seg == 1 ? 8 * 7 : 2 * std::max<uint64_t>(seg, 8) * (seg < 64 ? 8 : 1);
      for (auto decrypt : {false, true}) {
        test::SetIv(st.get(), iv);
        // The decrypting pass takes its input from the one-call ciphertext, so an error in the
        // split encryption cannot hide in it.
        Bytes a = decrypt ? Bytes(whole.begin(), whole.begin() + cut / 8) : Bytes(msg.begin(), msg.begin() + cut / 8);
        Bytes b = decrypt ? Bytes(whole.begin() + cut / 8, whole.end()) : Bytes(msg.begin() + cut / 8, msg.end());
        const auto f = decrypt ? DSTU7624DecryptDataCFBMode : DSTU7624EncryptDataCFBMode;
        ASSERT_EQ(1, f(a.data(), cut, seg, st.get()));
        ASSERT_EQ(1, f(b.data(), bits - cut, seg, st.get()));
        a.insert(a.end(), b.begin(), b.end());
        EXPECT_EQ(Hex(decrypt ? msg : whole), Hex(a));
      }
    }
}

// CFB with 1-bit or 8-bit segments modelled on ECB: R = E(R); the keystream is the last bits of
// R; the last bits of R become the ciphertext segment; a tail uses the last bits of E(R).
Bytes CfbModel(const Bytes& key, const Bytes& iv, const Bytes& msg, uint64_t bits, uint32_t seg, uint32_t block_bits) {
  // This state gets no IV: the feedback register lives in r, and ECB serves only as the bare block
  // transform.
  auto ecb = test::MakeState(block_bits, static_cast<uint32_t>(8 * key.size()), key);
  Bytes r = iv, out = msg;
  const size_t last = r.size() - 1;
  // The step is not fixed: each pass encrypts the register once, then takes 1 bit, 8 bits or the
  // remaining tail.
  for (uint64_t i = 0; i < bits;) {
    EXPECT_EQ(1, DSTU7624EncryptDataECBMode(r.data(), 1, ecb.get()));
    if (seg == 1) {
      const int c = Bit(msg, i) ^ (r[last] & 1);
      // Only the target bit is replaced. For i = 10 the mask clears 0x20 and c moves to bit 5. The
      // other bits keep their message value, so anything past the length comes out as it went in.
      out[i / 8] = static_cast<uint8_t>((out[i / 8] & ~(0x80 >> (i % 8))) | (c << (7 - i % 8)));
      // The ciphertext bit takes the place of the lowest register bit; the rest of E(R) stays for
      // the next pass.
      r[last] = static_cast<uint8_t>((r[last] & 0xFE) | c);
      i += 1;
    } else if (bits - i >= 8) {
      out[i / 8] = msg[i / 8] ^ r[last];
      r[last] = out[i / 8];
      i += 8;
    } else {
      const unsigned t = static_cast<unsigned>(bits - i);
      // For 12 bits, t is 4 in the second byte: the low half of the last register byte moves to
      // the top, and 0xFF00 >> 4 keeps 0xF0 of the low byte. The register is not updated, since
      // the tail ends the message.
      out[i / 8] = static_cast<uint8_t>((msg[i / 8] ^ (r[last] << (8 - t))) & (0xFF00 >> t));
      i += t;
    }
  }
  return out;
}

TEST(Dstu7624Modes, CfbBitAndByteSegmentsFollowTheModel) {
  for (const auto& z : test::kAllSizes)
    for (uint32_t seg : {1u, 8u}) {
      const Bytes key = test::RandomBytes(z.key_bits / 8, 4), iv = test::RandomBytes(z.block_bits / 8, 5);
      // 1 and 7 stay below one byte, 12 and 85 leave a tail after whole bytes, and 200 leaves
      // none.
      for (uint64_t bits : {1ull, 7ull, 12ull, 85ull, 200ull}) {
        SCOPED_TRACE(std::to_string(z.block_bits) + " s=" + std::to_string(seg) + " L=" + std::to_string(bits));
        const Bytes msg = test::RandomBytes((bits + 7) / 8, bits);  // bits past L set at random
        auto st = test::MakeState(z.block_bits, z.key_bits, key, iv);
        Bytes buf = msg;
        ASSERT_EQ(1, DSTU7624EncryptDataCFBMode(buf.data(), bits, seg, st.get()));
        const Bytes model = CfbModel(key, iv, msg, bits, seg, z.block_bits);
        EXPECT_EQ(Hex(model), Hex(buf));
        if (seg == 1 && bits % 8 != 0) {  // 1-bit segments leave the bits past the length alone
          const uint8_t past = static_cast<uint8_t>(0xFF >> (bits % 8));
          EXPECT_EQ(msg.back() & past, buf.back() & past);
        }
        test::SetIv(st.get(), iv);
        ASSERT_EQ(1, DSTU7624DecryptDataCFBMode(buf.data(), bits, seg, st.get()));
        // The 1-bit form returns the random bits past the length unchanged, while the 8-bit form
        // has cleared them.
        EXPECT_EQ(Hex(seg == 1 ? msg : Truncated(msg, bits)), Hex(buf));
      }
    }
}

TEST(Dstu7624Modes, CfbByteSegmentTailOf12Bits) {
  const Bytes key = test::RandomBytes(16, 6), iv = test::RandomBytes(16, 7);
  auto st = test::MakeState(128, 128, key, iv);
  // The low half of 0xFF lies past the 12 bits, so it has to come back as zero.
  Bytes buf = {0x00, 0xFF};
  ASSERT_EQ(1, DSTU7624EncryptDataCFBMode(buf.data(), 12, 8, st.get()));
  EXPECT_EQ(0, buf[1] & 0x0F);
  // The second byte's keystream is the low 4 bits of the last byte of E(R) moved to the top.
  Bytes r = iv;
  auto ecb = test::MakeState(128, 128, key);
  ASSERT_EQ(1, DSTU7624EncryptDataECBMode(r.data(), 1, ecb.get()));
  // The first plaintext byte is 0, so its ciphertext is the bare keystream byte.
  EXPECT_EQ(r[15], buf[0]);
  // Feeds the ciphertext byte back as CFB does. The value is already there because the plaintext
  // was 0.
  r[15] = buf[0];
  ASSERT_EQ(1, DSTU7624EncryptDataECBMode(r.data(), 1, ecb.get()));
  // If r[15] were 0x3C, the shift would give 0x3C0, the XOR with 0xFF 0x33F, and the mask 0x30.
  EXPECT_EQ(static_cast<uint8_t>((0xFF ^ (r[15] << 4)) & 0xF0), buf[1]);
}

TEST(Dstu7624Modes, CbcPaddingAtEveryTailLength) {
  for (const auto& z : test::kAllSizes) {
    const uint32_t B = z.block_bits;
    auto st = test::MakeState(B, z.key_bits, test::RandomBytes(z.key_bits / 8, 8), test::RandomBytes(B / 8, 9));
    // t includes both ends: 0 and B give whole blocks without padding, and every value between
    // gives a partial last block.
    for (uint32_t t = 0; t <= B; ++t) {
      SCOPED_TRACE(std::to_string(B) + " tail " + std::to_string(t));
      const uint64_t bits = B + t, padded = (bits + B - 1) / B * B;
      const Bytes msg = Truncated(test::RandomBytes(padded / 8, t), bits);
      Bytes buf = msg;
      buf.resize(padded / 8, 0);
      // Only the exact rounded-up buffer size is accepted.
      for (uint64_t wrong : {padded - 1, padded + 1, padded + B, bits}) {
        // For whole blocks the data length is itself the right buffer size, so it is no wrong
        // case.
        if (wrong == padded) continue;
        // A refused call must leave the state as well as the data unchanged, so the whole image is
        // compared.
        const Bytes before = test::Snapshot(st.get());
        Bytes copy = buf;
        EXPECT_EQ(0, DSTU7624EncryptDataCBCMode(copy.data(), bits, wrong, st.get()));
        EXPECT_EQ(Hex(buf), Hex(copy));
        EXPECT_EQ(before, test::Snapshot(st.get()));
      }
      ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(buf.data(), bits, padded, st.get()));
      Bytes plain = buf;
      uint64_t result = 0;
      // Decrypting without unpadding reports the full buffer length and leaves the padding in
      // place to be inspected.
      ASSERT_EQ(1, DSTU7624DecryptDataCBCMode(plain.data(), padded, 0, &result, st.get()));
      EXPECT_EQ(padded, result);
      if (t % B != 0) {
        // Data bits, a 1 bit, then zeros to the end of the block.
        for (uint64_t i = bits; i < padded; ++i) ASSERT_EQ(i == bits ? 1 : 0, Bit(plain, i)) << i;
        // The same ciphertext is decrypted a second time, now with unpadding. This works without a
        // new IV because CBC calls leave the stored one alone.
        plain = buf;
        ASSERT_EQ(1, DSTU7624DecryptDataCBCMode(plain.data(), padded, 1, &result, st.get()));
        EXPECT_EQ(bits, result);
      }
      EXPECT_EQ(Hex(msg), Hex(Truncated(plain, bits)));
    }
  }
}

TEST(Dstu7624Modes, CbcEdges) {
  auto st = test::MakeState(128, 128, test::RandomBytes(16, 1), test::RandomBytes(16, 2));
  // 130 bits need exactly 256; unpad gives 130 back.
  Bytes buf = Truncated(test::RandomBytes(32, 3), 130);
  EXPECT_EQ(0, DSTU7624EncryptDataCBCMode(buf.data(), 130, 255, st.get()));
  ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(buf.data(), 130, 256, st.get()));
  uint64_t result = 0;
  ASSERT_EQ(1, DSTU7624DecryptDataCBCMode(buf.data(), 256, 1, &result, st.get()));
  EXPECT_EQ(130u, result);
  // Length 0: encryption succeeds whatever the buffer size, decryption writes a result length 0.
  EXPECT_EQ(1, DSTU7624EncryptDataCBCMode(nullptr, 0, 999, st.get()));
  // A nonzero start shows that the result is written even when there is nothing to decrypt.
  result = 77;
  EXPECT_EQ(1, DSTU7624DecryptDataCBCMode(nullptr, 0, 1, &result, st.get()));
  EXPECT_EQ(0u, result);
  // A last plaintext block of zeros cannot be unpadded: 0, data decrypted, result length L.
  Bytes zeros(32, 0), ct = zeros;
  // 256 bits are whole blocks, so no 1 bit is added and the decrypted last block offers none to
  // find.
  ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(ct.data(), 256, 256, st.get()));
  result = 0;
  EXPECT_EQ(0, DSTU7624DecryptDataCBCMode(ct.data(), 256, 1, &result, st.get()));
  EXPECT_EQ(256u, result);
  EXPECT_EQ(Hex(zeros), Hex(ct));
  // Not whole blocks: refused, nothing changed.
  Bytes copy = buf;
  result = 5;
  // 200 is not a multiple of 128, so the result length keeps its earlier value.
  EXPECT_EQ(0, DSTU7624DecryptDataCBCMode(copy.data(), 200, 0, &result, st.get()));
  EXPECT_EQ(5u, result);
  EXPECT_EQ(Hex(buf), Hex(copy));
  EXPECT_EQ(0, DSTU7624DecryptDataCBCMode(copy.data(), 256, 0, nullptr, st.get()));
  EXPECT_EQ(Hex(buf), Hex(copy));
}

TEST(Dstu7624Modes, ZeroLengthsAndOversizedCallsChangeNothing) {
  auto st = test::MakeState(128, 128, test::RandomBytes(16, 1), test::RandomBytes(16, 2));
  DSTU7624State* s = st.get();
  // One byte backs all the calls, so the oversized ones have to be refused before any data is read
  // or written.
  uint8_t byte = 0x5A;
  uint64_t result = 9;
  // Counted in bits: 8 * 2^31 = 2^34.
  const uint64_t huge = 8ull << 31;  // 2^31 bytes
  struct Case {
    const char* name;
    int expected;
    std::function<int32_t()> call;
  };
  // Zero lengths succeed and the other cases are refused. 2^27 blocks of 16 bytes are 2^31 bytes,
  // and one bit less than 2^31 bytes still rounds up to that size. For 2^64 - 1 bits, a plain
  // (bits + 7) / 8 would wrap to 0 bytes, so the limit must hold without relying on that sum. The
  // last case has length 0 and still expects 0: a null state is refused even when there is no
  // work.
  const std::vector<Case> cases = {
      {"ecb 0", 1, [&] { return DSTU7624EncryptDataECBMode(&byte, 0, s); }},
      {"ecb dec 0", 1, [&] { return DSTU7624DecryptDataECBMode(&byte, 0, s); }},
      {"ctr 0", 1, [&] { return DSTU7624EncryptDataCTRMode(&byte, 0, s); }},
      {"ofb 0", 1, [&] { return DSTU7624EncryptDataOFBMode(&byte, 0, s); }},
      {"cfb 0", 1, [&] { return DSTU7624EncryptDataCFBMode(&byte, 0, 8, s); }},
      {"cfb dec 0", 1, [&] { return DSTU7624DecryptDataCFBMode(&byte, 0, 1, s); }},
      {"cbc 0", 1, [&] { return DSTU7624EncryptDataCBCMode(&byte, 0, 0, s); }},
      {"ecb 2^27 blocks", 0, [&] { return DSTU7624EncryptDataECBMode(&byte, 1u << 27, s); }},
      {"ecb dec 2^27 blocks", 0, [&] { return DSTU7624DecryptDataECBMode(&byte, 1u << 27, s); }},
      {"ctr 2^31 bytes", 0, [&] { return DSTU7624EncryptDataCTRMode(&byte, huge, s); }},
      {"ctr 2^31 bytes minus 1 bit", 0, [&] { return DSTU7624EncryptDataCTRMode(&byte, huge - 1, s); }},
      {"ctr 2^64-1 bits", 0, [&] { return DSTU7624EncryptDataCTRMode(&byte, ~0ull, s); }},
      {"ofb 2^31 bytes", 0, [&] { return DSTU7624EncryptDataOFBMode(&byte, huge, s); }},
      {"cfb 2^31 bytes", 0, [&] { return DSTU7624EncryptDataCFBMode(&byte, huge, 128, s); }},
      {"cfb dec 2^31 bytes", 0, [&] { return DSTU7624DecryptDataCFBMode(&byte, huge, 8, s); }},
      {"cbc 2^31 bytes", 0, [&] { return DSTU7624EncryptDataCBCMode(&byte, huge, huge, s); }},
      {"cbc padded to 2^31 bytes", 0, [&] { return DSTU7624EncryptDataCBCMode(&byte, huge - 8, huge, s); }},
      {"cbc dec 2^31 bytes", 0, [&] { return DSTU7624DecryptDataCBCMode(&byte, huge, 1, &result, s); }},
      {"cfb segment 256 on 128", 0, [&] { return DSTU7624EncryptDataCFBMode(&byte, 8, 256, s); }},
      {"cfb segment 16", 0, [&] { return DSTU7624EncryptDataCFBMode(&byte, 8, 16, s); }},
      {"cfb segment 0", 0, [&] { return DSTU7624DecryptDataCFBMode(&byte, 8, 0, s); }},
      {"ctr null data", 0, [&] { return DSTU7624EncryptDataCTRMode(nullptr, 8, s); }},
      {"ecb null state", 0, [&] { return DSTU7624EncryptDataECBMode(&byte, 1, nullptr); }},
      {"cbc dec null state", 0, [&] { return DSTU7624DecryptDataCBCMode(&byte, 0, 0, &result, nullptr); }},
  };
  for (const auto& c : cases) {
    // The image is taken anew for each case, so a change is reported under the call that made it.
    const Bytes before = test::Snapshot(s);
    EXPECT_EQ(c.expected, c.call()) << c.name;
    EXPECT_EQ(0x5A, byte) << c.name;
    // Zero-length and refused calls alike must leave the result length alone; the decryption cases
    // here are all refused.
    EXPECT_EQ(9u, result) << c.name;
    EXPECT_EQ(before, test::Snapshot(s)) << c.name;
  }
}

}  // namespace
