// DSTU 7564 HMAC and MAC: oracle and published values, key lengths around the block, the masked
// bits of a partial key byte, split updates, lifecycle and refusals, S-box replacement, and the
// self-test table against the data.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>

#include "common/kat.h"
#include "dstu7564/hmac_state.h"
#include "dstu7564/selftest_data.h"
#include "util.h"

namespace {

using namespace dstu7564_test;
using test::Hex;

// Returns a state sized to n bits and ready for a key. Replacement S-boxes go in before the size,
// so they are in force for the key as well; null leaves the state's own tables. Failed
// expectations do not stop the function, so the caller gets the state either way.
MacPtr NewMac(uint32_t n, const uint8_t* sboxes = nullptr) {
  MacPtr s(DSTU7564HMACAcquireState());
  EXPECT_NE(nullptr, s.get());
  if (sboxes != nullptr) {
    EXPECT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), sboxes, 1));
  }
  EXPECT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), &n, 2));
  return s;
}

// Keys the state as the block says: type 3 for KMAC, type 4 then 5 for HMAC.
void SetKey(DSTU7564HMACState* s, const test::KatBlock& v) {
  const Bytes key = v.bytes("key");
  if (v.text("mode") == "KMAC") {
    // Type 3 takes no length: the key is as long as the MAC, so the block must state equal sizes.
    ASSERT_EQ(v.u32("hash_bits"), v.u32("key_bits"));
    ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s, key.data(), 3));
  } else {
    // The length has to come first, because type 5 on its own reads a key of n bits.
    const uint32_t kb = v.u32("key_bits");
    ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s, &kb, 4));
    ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s, key.data(), 5));
  }
}

Bytes MacValue(DSTU7564HMACState* s, uint32_t n) {
  // One byte more than the MAC, as a guard: for n = 256 the buffer has 33 bytes, and the 0xEE at
  // index 32 must survive the read. The guard is removed before the value is returned.
  Bytes out(n / 8 + 1, 0xEE);
  EXPECT_EQ(1, DSTU7564HMACGetStateParameters(s, out.data(), 6));
  EXPECT_EQ(0xEE, out.back());
  out.pop_back();
  return out;
}

// The MAC of `bits` bits of m, absorbed in pieces cut at `cuts`.
Bytes Mac(const test::KatBlock& v, const Bytes& m, uint64_t bits, std::vector<uint64_t> cuts) {
  const uint32_t n = v.u32("hash_bits");
  MacPtr s = NewMac(n);
  SetKey(s.get(), v);
  uint64_t at = 0;
  // The message length is the last cut, so an empty list gives a single update, and a message of 0
  // bits still gets one call of length 0. Cuts must not descend or exceed the length, since end -
  // at is unsigned.
  cuts.push_back(bits);
  for (uint64_t end : cuts) {
    // A cut may fall inside a byte, so each piece is taken out as a byte string of its own before
    // it is absorbed. A 240-bit message cut at 3, 121 and 239 goes in as pieces of 3, 118, 118 and
    // 1 bits.
    const Bytes piece = BitSlice(m, at, end - at);
    EXPECT_EQ(1, DSTU7564HMACUpdateData(piece.data(), end - at, s.get()));
    at = end;
  }
  EXPECT_EQ(1, DSTU7564HMACFinalizeDataMac(s.get()));
  return MacValue(s.get(), n);
}

// Joins two data files into one list under the field names of the first. The KMAC blocks of the
// second get hash_bits, key_bits and mac added, so that Mac and SetKey can treat every block
// alike.
std::vector<test::KatBlock> MacKats() {
  auto a = test::LoadKat("dstu7564_hmac.txt", "mode", "");
  for (auto& v : test::LoadKat("dstu7564.txt", "mode", "KMAC")) {
    v.add("hash_bits", v.fields().at("mac_bits"));  // the published blocks name the size mac_bits
    v.add("key_bits", v.fields().at("mac_bits"));
    v.add("mac", v.fields().at("tag"));
    // The values are not needed here; reading both fields counts them as used for the
    // expect_all_used check at the end of the test.
    v.text("mac_bits");
    v.text("tag");
    a.push_back(v);
  }
  return a;
}

class Dstu7564MacKat : public ::testing::TestWithParam<test::KatBlock> {};

// Each block is computed twice, with a fresh state each time: in one update and in four. Both must
// give the value in the file, so the result cannot depend on how the message is divided.
TEST_P(Dstu7564MacKat, OneCallAndSplit) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const Bytes msg = v.bytes("message");
  const uint64_t bits = v.u64("message_bits");
  const std::string want = Hex(v.bytes("mac"));
  EXPECT_EQ(want, Hex(Mac(v, msg, bits, {})));
  // Keeps the cuts rising: 11 bits give 3, 6 and 10, while for a 2-bit message the first cut would
  // already lie past the end.
  if (bits > 10) {
    EXPECT_EQ(want, Hex(Mac(v, msg, bits, {3, bits / 2 + 1, bits - 1})));
  }
  v.expect_all_used();
}
INSTANTIATE_TEST_SUITE_P(Kat, Dstu7564MacKat, ::testing::ValuesIn(MacKats()), test::KatName());

// The unused low bits of a partial last key byte count as zero, whichever garbage they hold,
// for a key used as it is and for one longer than the block, which is hashed first.
TEST(Dstu7564Hmac, PartialKeyByteIsMasked) {
  const Bytes msg = test::RandomBytes(40, 1);
  // Each length leaves 5 bits in the last byte: 13 is 8 + 5, 517 is 512 + 5 and 1029 is 1024 + 5.
  // The last two are just over the block for their hash size, so they take the path that hashes
  // the key first.
  for (auto [n, kb] : {std::pair{256u, 13u}, {512u, 13u}, {256u, 517u}, {512u, 1029u}}) {
    SCOPED_TRACE(testing::Message() << n << " " << kb);
    Bytes key = test::RandomBytes((kb + 7) / 8, kb);
    // With kb % 8 = 5 the mask is 0xF8, which clears the three unused bits. A length in whole
    // bytes would not work here, as the shift by 8 would clear the entire last byte.
    key.back() &= static_cast<uint8_t>(0xFF << (8 - kb % 8));
    std::vector<std::string> macs;
    // The reference comes first with clear bits, then all three unused bits set, then only two of
    // them.
    for (uint8_t low : {0x00, 0x07, 0x05}) {
      Bytes k = key;
      k.back() |= low;
      MacPtr s = NewMac(n);
      ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), &kb, 4));
      ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), k.data(), 5));
      ASSERT_EQ(1, DSTU7564HMACUpdateData(msg.data(), 320, s.get()));
      ASSERT_EQ(1, DSTU7564HMACFinalizeDataMac(s.get()));
      macs.push_back(Hex(MacValue(s.get(), n)));
    }
    EXPECT_EQ(macs[0], macs[1]);
    EXPECT_EQ(macs[0], macs[2]);
  }
}

// Type 5 clears the key length: a second key without type 4 is n bits again. Type 4 before
// type 2 is discarded by type 2.
TEST(Dstu7564Hmac, KeyLengthAppliesToTheNextKeyOnly) {
  const Bytes key = test::RandomBytes(64, 2), msg = test::RandomBytes(30, 3);
  // Each variant ends with the same n-bit key and message, so the MACs differ only if a 40-bit
  // length survives where it should be gone. The two flags choose whether that length is first
  // used up by a key or set ahead of the size.
  auto run = [&](bool short_first, bool length_before_size) {
    MacPtr s(DSTU7564HMACAcquireState());
    const uint32_t n = 256, kb = 40;
    if (length_before_size) {
      EXPECT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), &kb, 4));
    }
    EXPECT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), &n, 2));
    if (short_first) {
      EXPECT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), &kb, 4));
      EXPECT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), key.data(), 5));
    }
    // No type 4 comes directly before this key, so 256 bits are read. If the length of 40 were
    // still held, only the first 5 bytes would count and the MAC would differ from the plain run.
    EXPECT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), key.data(), 5));
    EXPECT_EQ(1, DSTU7564HMACUpdateData(msg.data(), 240, s.get()));
    EXPECT_EQ(1, DSTU7564HMACFinalizeDataMac(s.get()));
    return Hex(MacValue(s.get(), 256));
  };
  const std::string plain = run(false, false);
  EXPECT_EQ(plain, run(true, false));
  EXPECT_EQ(plain, run(false, true));
}

// Walks one state through its whole cycle: no MAC can be read before finalize, it can be read
// repeatedly afterwards, and a new key starts over without a new acquire or size.
TEST(Dstu7564Hmac, LifecycleAndReadAsOftenAsWanted) {
  const Bytes key = test::RandomBytes(48, 4), msg = test::RandomBytes(50, 5);
  MacPtr s = NewMac(384);
  ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), key.data(), 3));
  ASSERT_EQ(1, DSTU7564HMACUpdateData(msg.data(), 400, s.get()));
  uint8_t out[64];
  EXPECT_EQ(0, DSTU7564HMACGetStateParameters(s.get(), out, 6));
  ASSERT_EQ(1, DSTU7564HMACFinalizeDataMac(s.get()));
  const Bytes first = MacValue(s.get(), 384);
  EXPECT_EQ(Hex(first), Hex(MacValue(s.get(), 384)));
  // After finalize both calls are refused until a new key is set, and the refusals must not
  // disturb the stored MAC, which is read again below.
  EXPECT_EQ(0, DSTU7564HMACUpdateData(msg.data(), 8, s.get()));
  EXPECT_EQ(0, DSTU7564HMACFinalizeDataMac(s.get()));
  EXPECT_EQ(Hex(first), Hex(MacValue(s.get(), 384)));
  // A new key starts a new message; the same message gives the same MAC.
  ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), key.data(), 3));
  // The new key withdraws the earlier MAC at once, not only when the next one is finished.
  EXPECT_EQ(0, DSTU7564HMACGetStateParameters(s.get(), out, 6));
  ASSERT_EQ(1, DSTU7564HMACUpdateData(msg.data(), 400, s.get()));
  ASSERT_EQ(1, DSTU7564HMACFinalizeDataMac(s.get()));
  EXPECT_EQ(Hex(first), Hex(MacValue(s.get(), 384)));
  // HMAC on the same state, then type 2 drops the key.
  ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), key.data(), 5));
  const uint32_t n = 384;
  // The size is the same 384 as before, yet setting it still discards the key, so both calls below
  // are refused.
  ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), &n, 2));
  EXPECT_EQ(0, DSTU7564HMACUpdateData(msg.data(), 8, s.get()));
  EXPECT_EQ(0, DSTU7564HMACFinalizeDataMac(s.get()));
}

// The MAC is the hash of pad(K) || pad(M) || ~K: built here from the hash's segment closure.
// With S-boxes replaced after the key, the key's segment keeps the default tables.
TEST(Dstu7564Hmac, MacIsTheSegmentedHashAndSBoxesApplyFromThere) {
  const Bytes other = OtherSBoxes();
  const Bytes key = test::RandomBytes(32, 6), msg = test::RandomBytes(90, 7);
  Bytes not_key(key);
  // The complement is computed as an int, hence the cast back to a byte.
  for (auto& b : not_key) b = static_cast<uint8_t>(~b);
  for (bool replace : {false, true}) {
    HashPtr h = NewHash(256);
    ASSERT_EQ(1, DSTU7564HashData(key.data(), 256, h.get()));
    // Closes the key's segment, so the message starts on a new block. The closure must come before
    // the S-box change, or the key's padded block would be processed with the new tables.
    ASSERT_EQ(1, DSTU7564SetStateParameters(h.get(), nullptr, 4));
    if (replace) {
      ASSERT_EQ(1, DSTU7564SetStateParameters(h.get(), other.data(), 1));
    }
    // 717 bits are 89 bytes and 5 bits, so the message's padding starts inside a byte.
    ASSERT_EQ(1, DSTU7564HashData(msg.data(), 717, h.get()));
    ASSERT_EQ(1, DSTU7564SetStateParameters(h.get(), nullptr, 4));
    // No closure follows the inverted key, because the finalize call pads this last segment
    // itself.
    ASSERT_EQ(1, DSTU7564HashData(not_key.data(), 256, h.get()));
    ASSERT_EQ(1, DSTU7564FinalizeHash(h.get()));

    MacPtr m = NewMac(256);
    ASSERT_EQ(1, DSTU7564HMACSetStateParameters(m.get(), key.data(), 3));
    if (replace) {
      // Set after the key and before the message, the same point as in the hash above; the MAC
      // state must therefore have processed the key's segment already when type 3 returned.
      ASSERT_EQ(1, DSTU7564HMACSetStateParameters(m.get(), other.data(), 1));
    }
    ASSERT_EQ(1, DSTU7564HMACUpdateData(msg.data(), 717, m.get()));
    ASSERT_EQ(1, DSTU7564HMACFinalizeDataMac(m.get()));
    EXPECT_EQ(Hex(Value(h.get())), Hex(MacValue(m.get(), 256))) << replace;
  }
}

// Each case brings a new state to a given phase, makes one call that must return 0, and checks
// that neither the record nor its inner hash state changed by a single byte.
TEST(Dstu7564Hmac, RefusalsChangeNothing) {
  const uint8_t data[128] = {1, 2, 3};
  // The order matters: the set-up below compares phases with >=, so a later phase includes the
  // steps of the earlier ones.
  enum Phase { kFresh, kSized, kKeyed, kDone };
  struct Case {
    const char* what;
    Phase phase;
    // The lambdas capture nothing, so they convert to this plain function pointer; what a case
    // needs is passed in.
    int (*call)(DSTU7564HMACState*, const uint8_t*);
  };
  const Case cases[] = {
      {"MAC key before size", kFresh, [](DSTU7564HMACState* s, const uint8_t* d) { return DSTU7564HMACSetStateParameters(s, d, 3); }},
      {"HMAC key before size", kFresh, [](DSTU7564HMACState* s, const uint8_t* d) { return DSTU7564HMACSetStateParameters(s, d, 5); }},
      {"update without key", kSized, [](DSTU7564HMACState* s, const uint8_t* d) { return DSTU7564HMACUpdateData(d, 8, s); }},
      {"finalize without key", kSized, [](DSTU7564HMACState* s, const uint8_t*) { return DSTU7564HMACFinalizeDataMac(s); }},
      {"read before MAC", kKeyed, [](DSTU7564HMACState* s, const uint8_t*) { uint8_t o[64]; return DSTU7564HMACGetStateParameters(s, o, 6); }},
      {"update after MAC", kDone, [](DSTU7564HMACState* s, const uint8_t* d) { return DSTU7564HMACUpdateData(d, 8, s); }},
      {"finalize twice", kDone, [](DSTU7564HMACState* s, const uint8_t*) { return DSTU7564HMACFinalizeDataMac(s); }},
      {"bad size", kKeyed, [](DSTU7564HMACState* s, const uint8_t*) { uint32_t n = 260; return DSTU7564HMACSetStateParameters(s, &n, 2); }},
      {"set type 6", kDone, [](DSTU7564HMACState* s, const uint8_t* d) { return DSTU7564HMACSetStateParameters(s, d, 6); }},
      {"set type 7", kKeyed, [](DSTU7564HMACState* s, const uint8_t* d) { return DSTU7564HMACSetStateParameters(s, d, 7); }},
      {"get type 3", kDone, [](DSTU7564HMACState* s, const uint8_t*) { uint8_t o[64]; return DSTU7564HMACGetStateParameters(s, o, 3); }},
      {"null S-boxes", kKeyed, [](DSTU7564HMACState* s, const uint8_t*) { return DSTU7564HMACSetStateParameters(s, nullptr, 1); }},
      {"null size", kKeyed, [](DSTU7564HMACState* s, const uint8_t*) { return DSTU7564HMACSetStateParameters(s, nullptr, 2); }},
      {"null MAC key", kSized, [](DSTU7564HMACState* s, const uint8_t*) { return DSTU7564HMACSetStateParameters(s, nullptr, 3); }},
      {"null key length", kSized, [](DSTU7564HMACState* s, const uint8_t*) { return DSTU7564HMACSetStateParameters(s, nullptr, 4); }},
      {"null HMAC key of n bits", kSized, [](DSTU7564HMACState* s, const uint8_t*) { return DSTU7564HMACSetStateParameters(s, nullptr, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MacPtr s(DSTU7564HMACAcquireState());
    const uint32_t n = 256;
    if (c.phase != kFresh) {
      ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), &n, 2));
    }
    // Type 5 without a length takes the first 32 bytes of data as a 256-bit key.
    if (c.phase >= kKeyed) {
      ASSERT_EQ(1, DSTU7564HMACSetStateParameters(s.get(), data, 5));
    }
    // Nothing has been absorbed, so the finished MAC is that of the empty message.
    if (c.phase == kDone) {
      ASSERT_EQ(1, DSTU7564HMACFinalizeDataMac(s.get()));
    }
    // This copy holds only the pointer to the inner state, so the inner state is copied
    // separately. Comparing the record also shows whether that pointer was replaced.
    const DSTU7564HMACState before = *s;
    const DSTU7564State inner_before = *s->inner;
    EXPECT_EQ(0, c.call(s.get(), data));
    EXPECT_EQ(0, std::memcmp(&before, s.get(), sizeof before));
    EXPECT_EQ(0, std::memcmp(&inner_before, s->inner, sizeof inner_before));
  }
  // A null state is refused by finalize and accepted by release, which has no result to check.
  EXPECT_EQ(0, DSTU7564HMACFinalizeDataMac(nullptr));
  DSTU7564HMACReleaseState(nullptr);
}

// Ties the built-in self-test table to the data file: every entry must have a block with the same
// size, mode, key and message, and each such block must hold the same MAC.
TEST(Dstu7564HmacSelfTest, PassesAndMatchesTheData) {
  EXPECT_EQ(1, DSTU7564HMACSelfTest());
  const auto kats = test::LoadKat("dstu7564_hmac.txt", "name", "");
  for (const auto& t : kelm::dstu7564::kMacSelfTest) {
    // Table keys are as long as the hash in both modes, so an entry carries no key length of its
    // own.
    const Bytes key(t.key, t.key + t.hash_bits / 8);
    const Bytes msg(t.message, t.message + t.message_len);
    bool found = false;
    for (const auto& v : kats) {
      // The search does not stop at the first match, so duplicate blocks are all compared.
      if (v.u32("hash_bits") == t.hash_bits && v.text("mode") == (t.mode ? "HMAC" : "KMAC") &&
          v.bytes("key") == key && v.bytes("message") == msg) {
        EXPECT_EQ(Hex(v.bytes("mac")), Hex(reinterpret_cast<const uint8_t*>(t.expected), t.hash_bits / 8));
        found = true;
      }
    }
    // Without this check an entry that has no counterpart in the file would pass without any
    // comparison.
    EXPECT_TRUE(found) << t.hash_bits << " " << t.mode << " " << t.message_len;
  }
}

}  // namespace
