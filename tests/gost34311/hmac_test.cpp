// HMAC on GOST 34.311-95: known answers and the key-flag rules.
#include "gost34311/hmac.h"

#include <gtest/gtest.h>

#include <functional>

#include "support.h"

namespace {

using test::Bytes;

// An HMAC state with S-box, start vector (empty for null) and key set.
test::HmacPtr MakeHmac(const Bytes& sbox, const Bytes& sv, const Bytes& key) {
  test::HmacPtr s(GOST34311HMACAcquireState());
  // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile in
  // a helper that returns one.
  EXPECT_NE(nullptr, s.get());
  EXPECT_EQ(1, GOST34311HMACSetStateParameters(s.get(), sbox.data(), GOST34311HMAC_PARAM_SBOX));
  // The start vector must precede the key, because setting it restarts the HMAC and discards a key
  // already loaded.
  EXPECT_EQ(1, GOST34311HMACSetStateParameters(s.get(), sv.empty() ? nullptr : sv.data(),
                                               GOST34311HMAC_PARAM_START_VECTOR));
  EXPECT_EQ(1, GOST34311HMACSetStateParameters(s.get(), key.data(), GOST34311HMAC_PARAM_KEY));
  return s;
}

// Finalises and reads the MAC. Both are accepted once per key, so a state passed here needs a
// restart and the key again before it can give another MAC.
Bytes FinishMac(GOST34311HMACState* s) {
  Bytes mac(32);
  EXPECT_EQ(1, GOST34311HMACFinalizeDataMac(s));
  EXPECT_EQ(1, GOST34311HMACGetStateParameters(s, mac.data(), GOST34311HMAC_PARAM_MAC));
  return mac;
}

// One-call reference for the tests below. Empty data skips the update altogether, so the
// empty-message MAC comes from finalising right after the key.
Bytes Mac(const Bytes& sbox, const Bytes& sv, const Bytes& key, const Bytes& data) {
  auto s = MakeHmac(sbox, sv, key);
  if (!data.empty()) {
    EXPECT_EQ(1, GOST34311HMACUpdateData(data.data(), static_cast<uint32_t>(data.size()), s.get()));
  }
  return FinishMac(s.get());
}

class Gost34311HmacKat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(Gost34311HmacKat, Mac) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  const Bytes sbox = test::PackedSBox(v.text("sbox"));
  const Bytes data = v.bytes("data");
  EXPECT_EQ(v.text("mac"), test::Hex(Mac(sbox, v.bytes("sv"), v.bytes("key"), data)));
  // Split in two at every position: same MAC.
  for (size_t i = 0; i <= data.size(); ++i) {
    // Each cut needs its own state, since finishing the MAC uses up the key.
    auto s = MakeHmac(sbox, v.bytes("sv"), v.bytes("key"));
    ASSERT_EQ(1, GOST34311HMACUpdateData(data.data(), static_cast<uint32_t>(i), s.get()));
    // At i = 0 the first part is empty, and at i = data.size() the second. With an empty message
    // the loop still runs once, with two zero-length updates.
    ASSERT_EQ(1, GOST34311HMACUpdateData(data.data() + i, static_cast<uint32_t>(data.size() - i),
                                         s.get()));
    ASSERT_EQ(v.text("mac"), test::Hex(FinishMac(s.get()))) << i;
  }
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, Gost34311HmacKat,
                         ::testing::ValuesIn(test::LoadKat("gost34311.txt", "name", "hmac_")),
                         test::KatName());

class Gost34311HmacRules : public ::testing::Test {
 protected:
  const Bytes sbox = test::PackedSBox("test3411");
  const Bytes key = test::RandomBytes(32, 21);
  // 50 bytes are one whole 32-byte block and 18 bytes more, so updates with this message both step
  // a block and leave a remainder.
  const Bytes msg = test::RandomBytes(50, 22);
};

TEST_F(Gost34311HmacRules, EmptyMessageAndZeroLengthUpdate) {
  // The reference makes no update call at all; the state below gets two empty ones, with a
  // non-null and a null pointer, and must reach the same MAC.
  const Bytes empty = Mac(sbox, {}, key, {});
  // A zero-length update is neutral, right after the key as anywhere else.
  auto s = MakeHmac(sbox, {}, key);
  ASSERT_EQ(1, GOST34311HMACUpdateData(msg.data(), 0, s.get()));
  ASSERT_EQ(1, GOST34311HMACUpdateData(nullptr, 0, s.get()));
  EXPECT_EQ(test::Hex(empty), test::Hex(FinishMac(s.get())));
}

TEST_F(Gost34311HmacRules, StartVectorChangesInnerHashOnly) {
  const Bytes sv = test::RandomBytes(32, 23);
  EXPECT_NE(test::Hex(Mac(sbox, {}, key, msg)), test::Hex(Mac(sbox, sv, key, msg)));
  // A null start vector and 32 zero bytes are the same thing, so callers may use either.
  EXPECT_EQ(test::Hex(Mac(sbox, {}, key, msg)), test::Hex(Mac(sbox, Bytes(32, 0), key, msg)));
  // Model: H_0(K ^ opad || H_sv(K ^ ipad || m)).
  Bytes inner(32), outer(32);
  // The key is exactly one 32-byte block, so it is neither padded nor hashed before the XOR with
  // the two HMAC pad bytes.
  for (int i = 0; i < 32; ++i) {
    inner[i] = static_cast<uint8_t>(key[i] ^ 0x36);
    outer[i] = static_cast<uint8_t>(key[i] ^ 0x5C);
  }
  inner.insert(inner.end(), msg.begin(), msg.end());
  // Only this hash starts from sv. The outer one below starts from zero and covers 64 bytes: the
  // pad block and the 32-byte inner hash. A start vector passed to both would give another MAC.
  const Bytes h_inner = test::Hash(sbox, sv, inner);
  outer.insert(outer.end(), h_inner.begin(), h_inner.end());
  EXPECT_EQ(test::Hex(test::Hash(sbox, {}, outer)), test::Hex(Mac(sbox, sv, key, msg)));
}

TEST_F(Gost34311HmacRules, FinalisationUsesUpTheKey) {
  auto s = MakeHmac(sbox, {}, key);
  ASSERT_EQ(1, GOST34311HMACUpdateData(msg.data(), 50, s.get()));
  // The MAC is read here, so the refusals below come from the spent key and not from an unread
  // MAC.
  const Bytes first = FinishMac(s.get());
  // No update, finalisation or key until the next restart: the inner state holds the finished
  // outer hash.
  const Bytes record = test::Snapshot(s.get());
  // The inner state sits behind a pointer, so its contents get a snapshot of their own beside the
  // one of the record.
  const Bytes inner = test::Snapshot(s->inner);
  EXPECT_EQ(0, GOST34311HMACUpdateData(msg.data(), 50, s.get()));
  EXPECT_EQ(0, GOST34311HMACFinalizeDataMac(s.get()));
  EXPECT_EQ(0, GOST34311HMACSetStateParameters(s.get(), key.data(), GOST34311HMAC_PARAM_KEY));
  // Setting the S-box is accepted on a spent state but is no restart: the key is still refused on
  // the next line. As the S-box is the same one, the snapshots must still match.
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(s.get(), sbox.data(), GOST34311HMAC_PARAM_SBOX));
  EXPECT_EQ(0, GOST34311HMACSetStateParameters(s.get(), key.data(), GOST34311HMAC_PARAM_KEY));
  EXPECT_EQ(test::Hex(record), test::Hex(test::Snapshot(s.get())));
  EXPECT_EQ(test::Hex(inner), test::Hex(test::Snapshot(s->inner)));
  // Restart and key again: the same MAC.
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(s.get(), nullptr, GOST34311HMAC_PARAM_START_VECTOR));
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(s.get(), key.data(), GOST34311HMAC_PARAM_KEY));
  ASSERT_EQ(1, GOST34311HMACUpdateData(msg.data(), 50, s.get()));
  EXPECT_EQ(test::Hex(first), test::Hex(FinishMac(s.get())));
}

// Once the key is used up or discarded, nothing derived from it stays in the record: no pad, and
// no control sum or step key of the outer hash in the inner state.
TEST_F(Gost34311HmacRules, SpentOrDiscardedKeyLeavesNoPads) {
  const Bytes zero(32, 0);
  auto s = MakeHmac(sbox, {}, key);
  ASSERT_EQ(1, GOST34311HMACUpdateData(msg.data(), 50, s.get()));
  const Bytes mac = FinishMac(s.get());
  // Compares with a MAC from a separate state first, so that the wiping checked below is known not
  // to damage the result.
  EXPECT_EQ(test::Hex(Mac(sbox, {}, key, msg)), test::Hex(mac));
  EXPECT_EQ(test::Hex(zero), test::Hex(s->ipad, 32));
  EXPECT_EQ(test::Hex(zero), test::Hex(s->opad, 32));
  // The outer message is the block K ^ opad followed by the inner hash, and the control sum adds
  // the message blocks modulo 2^256. Left in place, it would give back the key to anyone who knows
  // the inner hash.
  EXPECT_EQ(test::Hex(zero), test::Hex(s->inner->sum, 32));
  // The step keys are 32-bit words, so they are compared as raw bytes over the full size of the
  // array.
  EXPECT_EQ(test::Hex(Bytes(sizeof s->inner->work_keys, 0)),
            test::Hex(reinterpret_cast<const uint8_t*>(s->inner->work_keys),
                      sizeof s->inner->work_keys));
  auto t = MakeHmac(sbox, {}, key);
  // Here the key is dropped by a restart without any finalisation; this path has to clear the pads
  // as well.
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(t.get(), nullptr, GOST34311HMAC_PARAM_START_VECTOR));
  EXPECT_EQ(test::Hex(zero), test::Hex(t->ipad, 32));
  EXPECT_EQ(test::Hex(zero), test::Hex(t->opad, 32));
}

TEST_F(Gost34311HmacRules, RestartAfterKeyNeedsTheKeyAgain) {
  auto s = MakeHmac(sbox, {}, key);
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(s.get(), nullptr, GOST34311HMAC_PARAM_START_VECTOR));
  // Between the restart and the new key, both update and finalisation are refused. The refused
  // update must not feed the inner hash, or the MAC at the end would cover the message twice.
  EXPECT_EQ(0, GOST34311HMACUpdateData(msg.data(), 50, s.get()));
  EXPECT_EQ(0, GOST34311HMACFinalizeDataMac(s.get()));
  ASSERT_EQ(1, GOST34311HMACSetStateParameters(s.get(), key.data(), GOST34311HMAC_PARAM_KEY));
  ASSERT_EQ(1, GOST34311HMACUpdateData(msg.data(), 50, s.get()));
  EXPECT_EQ(test::Hex(Mac(sbox, {}, key, msg)), test::Hex(FinishMac(s.get())));
}

TEST_F(Gost34311HmacRules, RefusalsChangeNothing) {
  uint8_t out[32];
  const Bytes other = test::RandomBytes(32, 24);
  // Each stage includes the one before: nothing set, S-box only, S-box and key, then finalised
  // with the MAC still unread. A case names the stage at which its call has to be refused.
  enum Setup { kFresh, kSBox, kKeyed, kMacReady };
  struct Case {
    const char* what;
    Setup setup;
    std::function<int32_t(GOST34311HMACState*)> call;
  };
  // Shorthand for the table, which passes parameter types as numbers: 1 is the S-box, 3 the key
  // and 4 the MAC. Type 3 can be set but not read, and type 4 read but not set.
  auto set = [](GOST34311HMACState* s, const void* d, uint32_t t) {
    return GOST34311HMACSetStateParameters(s, d, t);
  };
  const Case cases[] = {
      {"key before S-box", kFresh, [&](GOST34311HMACState* s) { return set(s, key.data(), 3); }},
      {"update before key", kSBox,
       [&](GOST34311HMACState* s) { return GOST34311HMACUpdateData(msg.data(), 5, s); }},
      {"finalise before key", kSBox,
       [](GOST34311HMACState* s) { return GOST34311HMACFinalizeDataMac(s); }},
      {"second key", kKeyed, [&](GOST34311HMACState* s) { return set(s, other.data(), 3); }},
      {"null key", kSBox,
       [](GOST34311HMACState* s) { return GOST34311HMACSetStateParameters(s, nullptr, 3); }},
      {"null S-box", kFresh,
       [](GOST34311HMACState* s) { return GOST34311HMACSetStateParameters(s, nullptr, 1); }},
      {"null data", kKeyed,
       [](GOST34311HMACState* s) { return GOST34311HMACUpdateData(nullptr, 5, s); }},
      {"set type 4", kKeyed, [&](GOST34311HMACState* s) { return set(s, key.data(), 4); }},
      {"set type 0", kKeyed, [&](GOST34311HMACState* s) { return set(s, key.data(), 0); }},
      {"get before MAC", kKeyed,
       [&](GOST34311HMACState* s) { return GOST34311HMACGetStateParameters(s, out, 4); }},
      {"get type 3", kMacReady,
       [&](GOST34311HMACState* s) { return GOST34311HMACGetStateParameters(s, out, 3); }},
      {"get null out", kMacReady,
       [](GOST34311HMACState* s) { return GOST34311HMACGetStateParameters(s, nullptr, 4); }},
      {"update with MAC unread", kMacReady,
       [&](GOST34311HMACState* s) { return GOST34311HMACUpdateData(msg.data(), 5, s); }},
      {"finalise with MAC unread", kMacReady,
       [](GOST34311HMACState* s) { return GOST34311HMACFinalizeDataMac(s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new state per case keeps one refusal from hiding or causing another.
    test::HmacPtr s(GOST34311HMACAcquireState());
    if (c.setup != kFresh) {
      ASSERT_EQ(1, set(s.get(), sbox.data(), 1));
    }
    if (c.setup == kKeyed || c.setup == kMacReady) {
      ASSERT_EQ(1, set(s.get(), key.data(), 3));
    }
    if (c.setup == kMacReady) {
      // Finalised without an update, so this is the MAC of the empty message, and it is left
      // unread on purpose.
      ASSERT_EQ(1, GOST34311HMACFinalizeDataMac(s.get()));
    }
    const Bytes record = test::Snapshot(s.get());
    const Bytes inner = test::Snapshot(s->inner);
    EXPECT_EQ(0, c.call(s.get()));
    EXPECT_EQ(test::Hex(record), test::Hex(test::Snapshot(s.get())));
    EXPECT_EQ(test::Hex(inner), test::Hex(test::Snapshot(s->inner)));
  }
  // The MAC is read once.
  auto s = MakeHmac(sbox, {}, key);
  ASSERT_EQ(1, GOST34311HMACFinalizeDataMac(s.get()));
  EXPECT_EQ(1, GOST34311HMACGetStateParameters(s.get(), out, GOST34311HMAC_PARAM_MAC));
  // The first read succeeded with the same arguments, so the only ground for refusing this one is
  // that the MAC has been handed out.
  EXPECT_EQ(0, GOST34311HMACGetStateParameters(s.get(), out, GOST34311HMAC_PARAM_MAC));
  EXPECT_EQ(0, GOST34311HMACSetStateParameters(nullptr, key.data(), 3));
  EXPECT_EQ(0, GOST34311HMACGetStateParameters(nullptr, out, 4));
  EXPECT_EQ(0, GOST34311HMACUpdateData(msg.data(), 5, nullptr));
  EXPECT_EQ(0, GOST34311HMACFinalizeDataMac(nullptr));
  // Release has no result to check; the call only has to return normally on null.
  GOST34311HMACReleaseState(nullptr);
}

TEST(Gost34311Hmac, AcquireIsZeroFilledAndSelfTestPasses) {
  test::HmacPtr s(GOST34311HMACAcquireState());
  ASSERT_NE(nullptr, s.get());
  ASSERT_NE(nullptr, s->inner);
  // The record cannot be compared with zeros as a whole, since it holds the non-null inner
  // pointer; the inner state and the flags are checked instead.
  EXPECT_EQ(test::Hex(Bytes(sizeof(GOST34311State), 0)), test::Hex(test::Snapshot(s->inner)));
  EXPECT_EQ(0u, s->flags);
  EXPECT_EQ(1, GOST34311HMACSelfTest());
}

}  // namespace
