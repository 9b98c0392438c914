// The gamma modes and the MAC at their edges: streams split anywhere, the counter steps, seek
// against one long stream and against a 128-bit model, the MAC's lengths and read-once rule.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/kat.h"
#include "core/bytes.h"
#include "gost28147/block.h"
#include "gost28147/modes.h"
#include "gost_test_util.h"

namespace {

using test::Bytes;
using kelm::gost28147::kC1;
using kelm::gost28147::kC2;

const Bytes& Key() {
  static const Bytes k = test::FromHex("FFEEDDCCBBAA99887766554433221100F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF");
  return k;
}
const Bytes& Synchro() {
  static const Bytes s = test::FromHex("0102030405060708");
  return s;
}
test::StatePtr StreamState(const std::string& sbox = "cryptoproA") {
  return test::MakeState(Key(), test::PackedSBox(sbox), Synchro());
}

using StreamFn = int32_t (*)(uint8_t*, uint32_t, GOST28147State*);

// Runs fn over data in pieces ending at the given cut points, on a state with a fresh synchro.
Bytes RunSplit(StreamFn fn, Bytes data, std::vector<size_t> cuts, GOST28147State* s) {
  EXPECT_EQ(1, GOST28147SetStateParameters(s, Synchro().data(), GOST28147_PARAM_SYNCHRO));
  cuts.push_back(data.size());
  size_t at = 0;
  for (size_t cut : cuts) {
    EXPECT_EQ(1, fn(data.data() + at, static_cast<uint32_t>(cut - at), s));
    at = cut;
  }
  return data;
}

// SS over 0..20 blocks (the eight- and four-block paths and single blocks in every mix) against
// the one-block routine.
TEST(SSMode, EveryBlockCountMatchesOneBlockAtATime) {
  auto st = StreamState("test3411");
  for (uint32_t blocks = 0; blocks <= 20; ++blocks) {
    const Bytes data = test::RandomBytes(8 * blocks, 60 + blocks);
    Bytes ours = data, model = data;
    ASSERT_EQ(1, GOST28147EncryptDataSSMode(ours.data(), blocks, st.get()));
    for (uint32_t i = 0; i < blocks; ++i)
      GOST28147EncryptBlocks(model.data() + 8 * i, Key().data(), &st->tables.t[0][0]);
    ASSERT_EQ(test::Hex(model), test::Hex(ours)) << blocks;
    ASSERT_EQ(1, GOST28147DecryptDataSSMode(ours.data(), blocks, st.get()));
    ASSERT_EQ(test::Hex(data), test::Hex(ours)) << blocks;
  }
}

// G over 0..200 bytes against counters stepped here and the one-block routine.
TEST(GMode, EveryLengthMatchesCounterModel) {
  auto st = StreamState();
  Bytes y = Synchro();
  GOST28147EncryptBlocks(y.data(), Key().data(), &st->tables.t[0][0]);
  for (size_t len = 0; len <= 200; ++len) {
    const Bytes data = test::RandomBytes(len, 70 + len);
    Bytes model = data;
    uint32_t n3 = kelm::load_le32(y.data()), n4 = kelm::load_le32(y.data() + 4);
    for (size_t at = 0; at < len; at += 8) {
      n3 += kC2;
      n4 = kelm::gost28147::step_n4(n4);
      uint8_t gamma[8];
      kelm::store_le32(gamma, n3);
      kelm::store_le32(gamma + 4, n4);
      GOST28147EncryptBlocks(gamma, Key().data(), &st->tables.t[0][0]);
      for (size_t i = 0; i < 8 && at + i < len; ++i) model[at + i] ^= gamma[i];
    }
    ASSERT_EQ(test::Hex(model), test::Hex(RunSplit(GOST28147EncryptDataGMode, data, {}, st.get()))) << len;
  }
}

TEST(GMode, TwentyFiveBytesInOneCallOrThreeCalls) {
  const auto v = test::FindKat("gost28147.txt", "name", "g_dke1_25");
  auto st = test::MakeState(v.bytes("key"), test::PackedSBox(v.text("sbox")), v.bytes("iv"));
  Bytes buf = v.bytes("data");
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data(), 25, st.get()));
  EXPECT_EQ(test::Hex(v.bytes("ciphertext")), test::Hex(buf));
  EXPECT_EQ(7, st->leftover_len);

  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), v.bytes("iv").data(), GOST28147_PARAM_SYNCHRO));
  buf = v.bytes("data");
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data(), 3, st.get()));
  EXPECT_EQ(5, st->leftover_len);
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data() + 3, 5, st.get()));
  EXPECT_EQ(0, st->leftover_len);
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data() + 8, 17, st.get()));
  EXPECT_EQ(test::Hex(v.bytes("ciphertext")), test::Hex(buf));
}

TEST(GMode, EverySplitGivesTheSameStream) {
  auto st = StreamState();
  const Bytes data = test::RandomBytes(45, 7);
  const Bytes whole = RunSplit(GOST28147EncryptDataGMode, data, {}, st.get());
  for (size_t i = 0; i <= data.size(); ++i)
    for (size_t j = i; j <= data.size(); ++j)
      ASSERT_EQ(test::Hex(whole), test::Hex(RunSplit(GOST28147EncryptDataGMode, data, {i, j}, st.get())))
          << i << " " << j;
}

TEST(GMode, CounterStepWrapsModulo2To32Minus1) {
  using kelm::gost28147::step_n4;
  EXPECT_EQ(1u, step_n4(0xFFFFFFFFu - kC1 + 1));           // 2^32 - C1: sum 2^32, plus the carry
  EXPECT_EQ(0xFFFFFFFFu, step_n4(0xFFFFFFFFu - kC1));      // 2^32 - C1 - 1: no wrap
  EXPECT_EQ(kC1, step_n4(0));
  EXPECT_EQ(kC1, step_n4(0xFFFFFFFFu));                    // 2^32 - 1 stands for 0
  EXPECT_EQ(2 * kC1, step_n4(kC1));
}

TEST(GMode, CountersAfterMatchesStepping) {
  std::mt19937_64 rng(11);
  const uint32_t starts[] = {0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu - kC1, 0xFFFFFFFFu - kC1 + 1,
                             0xFFFFFFFFu - 3 * kC1, static_cast<uint32_t>(rng())};
  for (uint32_t y1 : starts) {
    const uint32_t y0 = static_cast<uint32_t>(rng());
    uint32_t n3 = y0, n4 = y1;
    for (uint64_t n = 0; n < 600; ++n) {
      uint32_t m3, m4;
      kelm::gost28147::counters_after(y0, y1, n, &m3, &m4);
      ASSERT_EQ(n3, m3) << n;
      ASSERT_EQ(n4, m4) << y1 << " " << n;
      n3 += kC2;
      n4 = kelm::gost28147::step_n4(n4);
    }
  }
}

TEST(GMode, SeekMatchesOneLongStream) {
  auto st = StreamState();
  const Bytes data = test::RandomBytes(2048, 3);
  const Bytes whole = RunSplit(GOST28147EncryptDataGMode, data, {}, st.get());
  for (uint64_t n : {0, 1, 2, 3, 4, 5, 17, 100, 255}) {
    for (uint64_t extra = 0; extra < 8; ++extra) {  // 8n + 3 acts as 8n
      const uint64_t pos = 8 * n + extra;
      ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), &pos, GOST28147_PARAM_SEEK));
      EXPECT_NE(0u, st->flags & kelm::gost28147::kFlagStreamStarted);
      Bytes part(data.begin() + static_cast<long>(8 * n), data.end());
      ASSERT_EQ(1, GOST28147EncryptDataGMode(part.data(), static_cast<uint32_t>(part.size()), st.get()));
      ASSERT_EQ(test::Hex(Bytes(whole.begin() + static_cast<long>(8 * n), whole.end())), test::Hex(part))
          << pos;
    }
  }
}

TEST(GMode, SeekDropsLeftoverAndRestartsFromSynchro) {
  auto st = StreamState();
  Bytes a = test::RandomBytes(19, 5), b = a;
  ASSERT_EQ(1, GOST28147EncryptDataGMode(a.data(), 19, st.get()));
  // Mid-stream, with leftover keystream: seek 0 is the fresh stream again.
  Bytes junk(5);
  ASSERT_EQ(1, GOST28147EncryptDataGMode(junk.data(), 5, st.get()));
  const uint64_t zero = 0;
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), &zero, GOST28147_PARAM_SEEK));
  EXPECT_EQ(0, st->leftover_len);
  ASSERT_EQ(1, GOST28147EncryptDataGMode(b.data(), 19, st.get()));
  EXPECT_EQ(test::Hex(a), test::Hex(b));
}

// The counters a seek to pos must give, with 128-bit arithmetic; N4 is reduced modulo 2^32 - 1
// with residue 0 written 0xFFFFFFFF (n = 0 keeps y1 as it is).
void ModelCounters(uint32_t y0, uint32_t y1, uint64_t pos, uint32_t* n3, uint32_t* n4) {
  const unsigned __int128 n = pos / 8;
  *n3 = static_cast<uint32_t>((y0 + n * kC2) % (static_cast<unsigned __int128>(1) << 32));
  if (n == 0) {
    *n4 = y1;
    return;
  }
  const auto r = static_cast<uint32_t>((y1 + n * kC1) % 0xFFFFFFFFu);
  *n4 = r == 0 ? 0xFFFFFFFFu : r;
}

TEST(GMode, SeekToHugePositionsMatchesBigNumberModel) {
  std::mt19937_64 rng(99);
  std::vector<uint64_t> positions = {~0ull, ~0ull - 7, ~0ull - 8, 1ull << 63, (1ull << 63) + 5,
                                     8ull << 32, 8ull * 0xFFFFFFFFull, 8ull * 0xFFFFFFFEull,
                                     8ull * 0x1FFFFFFFEull, 8ull * ((1ull << 61) - 1)};
  for (int i = 0; i < 200; ++i) positions.push_back(rng() >> (rng() % 64));
  const auto packed = test::PackedSBox("cryptoproA");
  // Several synchros, so that E(S) gives different y1; plus direct fills of the edge values.
  for (int si = 0; si < 8; ++si) {
    const Bytes synchro = test::RandomBytes(8, 500 + si);
    auto st = test::MakeState(Key(), packed, synchro);
    GOST28147SBoxTables t;
    GOST28147UncompressSBox(packed.data(), &t.t[0][0]);
    Bytes y = synchro;
    GOST28147EncryptBlocks(y.data(), Key().data(), &t.t[0][0]);
    const uint32_t y0 = kelm::load_le32(y.data()), y1 = kelm::load_le32(y.data() + 4);
    for (uint64_t pos : positions) {
      ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), &pos, GOST28147_PARAM_SEEK));
      uint32_t m3, m4;
      ModelCounters(y0, y1, pos, &m3, &m4);
      const auto* reg = reinterpret_cast<const uint8_t*>(st->reg);
      ASSERT_EQ(m3, kelm::load_le32(reg)) << pos;
      ASSERT_EQ(m4, kelm::load_le32(reg + 4)) << pos;
      // The next block is E of the counters stepped once.
      uint8_t gamma[8];
      kelm::store_le32(gamma, m3 + kC2);
      kelm::store_le32(gamma + 4, kelm::gost28147::step_n4(m4));
      GOST28147EncryptBlocks(gamma, Key().data(), &t.t[0][0]);
      uint8_t zero[8] = {};
      ASSERT_EQ(1, GOST28147EncryptDataGMode(zero, 8, st.get()));
      ASSERT_EQ(test::Hex(gamma, 8), test::Hex(zero, 8)) << pos;
    }
  }
  // The counter model against values of y1 no real synchro is likely to give.
  for (uint32_t y1 : {0u, 1u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu - kC1}) {
    for (uint64_t pos : positions) {
      uint32_t a3, a4, m3, m4;
      kelm::gost28147::counters_after(0x12345678, y1, pos / 8, &a3, &a4);
      ModelCounters(0x12345678, y1, pos, &m3, &m4);
      ASSERT_EQ(m3, a3);
      ASSERT_EQ(m4, a4) << y1 << " " << pos;
    }
  }
}

TEST(GMode, KeyAndSBoxDoNotRestartTheStream) {
  auto st = StreamState();
  const Bytes data = test::RandomBytes(30, 8);
  const Bytes whole = RunSplit(GOST28147EncryptDataGMode, data, {}, st.get());
  Bytes buf = data;
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), Synchro().data(), GOST28147_PARAM_SYNCHRO));
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data(), 11, st.get()));
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), Key().data(), GOST28147_PARAM_KEY));
  ASSERT_EQ(1, GOST28147SetStateParameters(st.get(), test::PackedSBox("cryptoproA").data(),
                                           GOST28147_PARAM_SBOX));
  ASSERT_EQ(1, GOST28147EncryptDataGMode(buf.data() + 11, 19, st.get()));
  EXPECT_EQ(test::Hex(whole), test::Hex(buf));
}

TEST(GOFBMode, SplitEncryptionDecryptsSplitElsewhere) {
  auto st = StreamState("cryptoproB");
  const Bytes data = test::RandomBytes(61, 21);
  const Bytes cipher = RunSplit(GOST28147EncryptDataGOFBMode, data, {}, st.get());
  // C1 = P1 ^ E(S), Ci = Pi ^ E(C(i-1)), checked block by block with the one-block routine.
  {
    GOST28147SBoxTables t;
    GOST28147UncompressSBox(test::PackedSBox("cryptoproB").data(), &t.t[0][0]);
    Bytes fb = Synchro();
    for (size_t off = 0; off < data.size(); off += 8) {
      GOST28147EncryptBlocks(fb.data(), Key().data(), &t.t[0][0]);
      for (size_t i = 0; i < 8 && off + i < data.size(); ++i)
        ASSERT_EQ(cipher[off + i], data[off + i] ^ fb[i]) << off + i;
      if (off + 8 <= data.size()) fb.assign(cipher.begin() + static_cast<long>(off), cipher.begin() + static_cast<long>(off + 8));
    }
  }
  for (size_t i = 0; i <= data.size(); ++i) {
    const size_t j = (i * 7 + 3) % (data.size() + 1);
    ASSERT_EQ(test::Hex(cipher), test::Hex(RunSplit(GOST28147EncryptDataGOFBMode, data, {i}, st.get()))) << i;
    ASSERT_EQ(test::Hex(data), test::Hex(RunSplit(GOST28147DecryptDataGOFBMode, cipher, {j}, st.get()))) << j;
  }
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<size_t> cuts;
    for (size_t at = 0; (at += rng() % 13) < data.size();) cuts.push_back(at);
    ASSERT_EQ(test::Hex(data), test::Hex(RunSplit(GOST28147DecryptDataGOFBMode, cipher, cuts, st.get())));
    ASSERT_EQ(test::Hex(cipher), test::Hex(RunSplit(GOST28147EncryptDataGOFBMode, data, cuts, st.get())));
  }
}

TEST(GOFBMode, LongDecryptionUsesTheSameKeystream) {
  // Long enough for the four-block path on both sides, with a misaligned tail.
  auto st = StreamState("cryptoproB");
  const Bytes data = test::RandomBytes(1000, 22);
  const Bytes cipher = RunSplit(GOST28147EncryptDataGOFBMode, data, {}, st.get());
  ASSERT_EQ(test::Hex(data), test::Hex(RunSplit(GOST28147DecryptDataGOFBMode, cipher, {}, st.get())));
  ASSERT_EQ(test::Hex(data), test::Hex(RunSplit(GOST28147DecryptDataGOFBMode, cipher, {5, 77, 500}, st.get())));
  // Every length up to 200 (all mixes of the eight- and four-block paths and single blocks).
  for (size_t len = 0; len <= 200; ++len) {
    const Bytes part(data.begin(), data.begin() + static_cast<long>(len));
    const Bytes c = RunSplit(GOST28147EncryptDataGOFBMode, part, {}, st.get());
    ASSERT_EQ(test::Hex(Bytes(cipher.begin(), cipher.begin() + static_cast<long>(len))), test::Hex(c));
    ASSERT_EQ(test::Hex(part), test::Hex(RunSplit(GOST28147DecryptDataGOFBMode, c, {}, st.get()))) << len;
  }
}

TEST(Modes, GAndGOFBShareTheRegister) {
  // Switching mode without a new synchro continues from the register the other mode left:
  // after one G block it holds the counters, which GOFB then takes as its feedback block.
  auto st = StreamState();
  Bytes g(8, 0);
  ASSERT_EQ(1, GOST28147EncryptDataGMode(g.data(), 8, st.get()));
  Bytes fb(reinterpret_cast<uint8_t*>(st->reg), reinterpret_cast<uint8_t*>(st->reg) + 8);
  GOST28147EncryptBlocks(fb.data(), Key().data(), &st->tables.t[0][0]);
  Bytes p(8, 0);
  ASSERT_EQ(1, GOST28147EncryptDataGOFBMode(p.data(), 8, st.get()));
  EXPECT_EQ(test::Hex(fb), test::Hex(p));
}

uint32_t Mac(GOST28147State* s, const Bytes& data) {
  EXPECT_EQ(1, GOST28147GetDataMAC(data.data(), static_cast<uint32_t>(data.size()), s));
  uint32_t mac = 0xDEADBEEF;
  EXPECT_EQ(1, GOST28147GetStateParameters(s, &mac, GOST28147_PARAM_MAC));
  return mac;
}

TEST(MacRule, LengthsZeroToTwentyFour) {
  // Prefixes of one message under CryptoPro A: the values of the test data.
  auto st = test::MakeState(Key(), test::PackedSBox("cryptoproA"));
  const Bytes msg = test::FromHex("0B30557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186");
  for (size_t len : {0, 5, 8, 13, 16, 24}) {
    SCOPED_TRACE(len);
    const auto v = test::FindKat(len == 5 || len == 13 ? "gost28147_selftest.txt" : "gost28147.txt",
                                 "name", "mac_cryptoproA_" + std::to_string(len));
    ASSERT_EQ(test::Hex(v.bytes("data")), test::Hex(msg.data(), len));
    EXPECT_EQ(test::Hex(v.bytes("mac")),
              test::Hex(test::MacBytes(Mac(st.get(), Bytes(msg.begin(), msg.begin() + static_cast<long>(len))))));
  }
  // Empty: no rounds, 0. Eight bytes: one 16-round pass over the block, no extra block.
  EXPECT_EQ(0u, Mac(st.get(), {}));
  uint32_t k[8];
  kelm::gost28147::load_key(k, Key().data());
  uint32_t n1 = kelm::load_le32(msg.data()), n2 = kelm::load_le32(msg.data() + 4);
  kelm::gost28147::mac_rounds(n1, n2, k, &st->tables.t[0][0]);
  EXPECT_EQ(n1, Mac(st.get(), Bytes(msg.begin(), msg.begin() + 8)));
}

TEST(MacRule, EachResultIsReadOnce) {
  auto st = test::MakeState(Key(), test::PackedSBox("cryptoproA"));
  const Bytes msg = test::RandomBytes(40, 1);
  const uint32_t first = Mac(st.get(), msg);
  ASSERT_EQ(1, GOST28147GetDataMAC(msg.data(), 40, st.get()));
  // A second MAC before the read fails, even on no data; so does a second read after one.
  const Bytes before = test::Snapshot(st.get());
  EXPECT_EQ(0, GOST28147GetDataMAC(msg.data(), 40, st.get()));
  EXPECT_EQ(0, GOST28147GetDataMAC(nullptr, 0, st.get()));
  EXPECT_EQ(before, test::Snapshot(st.get()));
  uint32_t mac = 0;
  ASSERT_EQ(1, GOST28147GetStateParameters(st.get(), &mac, GOST28147_PARAM_MAC));
  EXPECT_EQ(first, mac);
  EXPECT_EQ(0u, st->mac_reg[0]);
  EXPECT_EQ(0u, st->mac_reg[1]);
  const Bytes after = test::Snapshot(st.get());
  EXPECT_EQ(0, GOST28147GetStateParameters(st.get(), &mac, GOST28147_PARAM_MAC));
  EXPECT_EQ(after, test::Snapshot(st.get()));
  // After the read the next message starts from a zero register.
  EXPECT_EQ(first, Mac(st.get(), msg));
}

}  // namespace
