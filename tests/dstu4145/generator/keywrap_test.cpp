// The GOST 28147-89 key wrap: known answers, round trips, the UKM source, and refusals.
#include <gtest/gtest.h>

#include <memory>

#include "common/gost_sbox.h"
#include "common/kat.h"
#include "dstu4145/generator/keywrap.h"
#include "gost28147/named_sboxes.h"
#include "platform/platform.h"
#include "kelmbase/dstu4145_prng.h"
#include "kelmbase/gost28147.h"
#include "kelmbase/gost28147_keywrap.h"

namespace {

using test::Bytes;

// Lets a unique_ptr own the generator, so it is released on each path out of a test, including a
// failed ASSERT.
struct GenDeleter {
  void operator()(DSTU4145PseudoRNGState* g) const { DSTU4145PseudoRNGDeinitialize(g); }
};
using Gen = std::unique_ptr<DSTU4145PseudoRNGState, GenDeleter>;

Gen MakeGen() {
  // All inputs are fixed, so two calls give generators at the same point of the same stream. The
  // tests use such a twin to tell whether a wrap drew anything.
  const uint8_t seed[8] = {1, 2, 3, 4, 5, 6, 7, 8}, date[8] = {9};
  uint8_t key[32];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i * 5);
  return Gen(DSTU4145PseudoRNGInitialize(seed, date, key, kelm::gost28147::kSBoxCryptoProA));
}

class KeyWrapKat : public ::testing::TestWithParam<test::KatBlock> {};

TEST_P(KeyWrapKat, WrapsAndUnwraps) {
  const test::KatBlock& v = GetParam();
  SCOPED_TRACE(v.where());
  // Kept in a named variable because sbox points into it until the end of the test.
  const Bytes sbox_bytes = test::PackedSBox(v.text("sbox"));
  const uint8_t* sbox = sbox_bytes.data();
  const Bytes kek = v.bytes("kek"), key = v.bytes("key"), ukm = v.bytes("ukm");
  Bytes wrapped(44);
  Gen gen = MakeGen();
  ASSERT_EQ(1, GOST28147WrapSharedKey(kek.data(), sbox, key.data(), ukm.data(), gen.get(),
                                      wrapped.data()));
  EXPECT_EQ(test::Hex(v.bytes("wrapped")), test::Hex(wrapped));
  // The record carries the MAC of the key under the KEK.
  GOST28147State* st = GOST28147AcquireState();
  ASSERT_NE(nullptr, st);
  uint32_t mac = 0;
  ASSERT_EQ(1, GOST28147SetStateParameters(st, sbox, GOST28147_PARAM_SBOX));
  ASSERT_EQ(1, GOST28147SetStateParameters(st, kek.data(), GOST28147_PARAM_KEY));
  // The MAC is taken over the 32 plain key bytes, not over the wrapped ones, with the KEK as the
  // cipher key.
  ASSERT_EQ(1, GOST28147GetDataMAC(key.data(), 32, st));
  ASSERT_EQ(1, GOST28147GetStateParameters(st, &mac, GOST28147_PARAM_MAC));
  GOST28147ReleaseState(st);
  // The state hands the MAC over as a number, while the data file lists its bytes from the least
  // significant up: 0x04030201 becomes 01 02 03 04.
  const uint8_t mac_le[4] = {static_cast<uint8_t>(mac), static_cast<uint8_t>(mac >> 8),
                             static_cast<uint8_t>(mac >> 16), static_cast<uint8_t>(mac >> 24)};
  EXPECT_EQ(test::Hex(v.bytes("mac")), test::Hex(mac_le, 4));
  Bytes back(32);
  ASSERT_EQ(1, GOST28147UnwrapSharedKey(kek.data(), sbox, wrapped.data(), back.data()));
  EXPECT_EQ(test::Hex(key), test::Hex(back));
  // A given UKM draws nothing from the generator.
  Gen fresh = MakeGen();
  uint8_t a[8], b[8];
  // gen was passed to the wrap and fresh was not; equal next bytes mean that the wrap left gen
  // where it started.
  DSTU4145PseudoRNGGenerateSequence(a, 8, gen.get());
  DSTU4145PseudoRNGGenerateSequence(b, 8, fresh.get());
  EXPECT_EQ(test::Hex(b, 8), test::Hex(a, 8));
  v.expect_all_used();
}

INSTANTIATE_TEST_SUITE_P(Kat, KeyWrapKat,
                         ::testing::ValuesIn(test::LoadKat("gost28147_keywrap.txt", "name", "wrap_")),
                         test::KatName());

TEST(KeyWrap, GeneratorSuppliesTheUkm) {
  const uint8_t* sbox = kelm::gost28147::kSBoxCryptoProA;
  const Bytes kek = test::RandomBytes(32, 1), key = test::RandomBytes(32, 2);
  // twin stands at the start of the same stream, so it can reproduce the UKM that the first wrap
  // takes from gen.
  Gen gen = MakeGen(), twin = MakeGen();
  Bytes w1(44), w2(44), back(32);
  ASSERT_EQ(1, GOST28147WrapSharedKey(kek.data(), sbox, key.data(), nullptr, gen.get(), w1.data()));
  ASSERT_EQ(1, GOST28147WrapSharedKey(kek.data(), sbox, key.data(), nullptr, gen.get(), w2.data()));
  // KEK and key are the same in both calls; the records differ because the second wrap draws the
  // next UKM from the stream.
  EXPECT_NE(test::Hex(w1), test::Hex(w2));
  for (const Bytes* w : {&w1, &w2}) {
    ASSERT_EQ(1, GOST28147UnwrapSharedKey(kek.data(), sbox, w->data(), back.data()));
    EXPECT_EQ(test::Hex(key), test::Hex(back));
  }
  // The first UKM is the first 64 bits of the generator's stream.
  uint8_t ukm[8];
  // Has to be the first draw from twin; after any other draw it would give a later UKM and w3
  // would not match w1.
  DSTU4145PseudoRNGGenerateSequenceInBits(ukm, 64, twin.get());
  Bytes w3(44);
  // With the UKM given, no generator is needed, and the same UKM must give the same record as the
  // first wrap.
  ASSERT_EQ(1, GOST28147WrapSharedKey(kek.data(), sbox, key.data(), ukm, nullptr, w3.data()));
  EXPECT_EQ(test::Hex(w1), test::Hex(w3));
}

TEST(KeyWrap, RefusesWithoutUkmOrGenerator) {
  const Bytes kek(32, 1), key(32, 2);
  Bytes w(44, 0xEE);
  // Without a UKM and without a generator to draw one from, the wrap returns 0 and leaves the
  // output filler as it was.
  EXPECT_EQ(0, GOST28147WrapSharedKey(kek.data(), kelm::gost28147::kSBoxTest3411, key.data(),
                                      nullptr, nullptr, w.data()));
  EXPECT_EQ(Bytes(44, 0xEE), w);
}

// A null key or output (wrap), or a null wrapped input or output (unwrap), is refused without
// writing or drawing anything.
TEST(KeyWrap, NullKeyInputAndOutputAreRefused) {
  const Bytes kek(32, 1), key(32, 2);
  const uint8_t* sbox = kelm::gost28147::kSBoxTest3411;
  Gen gen = MakeGen(), twin = MakeGen();
  Bytes w(44, 0xEE);
  EXPECT_EQ(0, GOST28147WrapSharedKey(kek.data(), sbox, nullptr, nullptr, gen.get(), w.data()));
  EXPECT_EQ(Bytes(44, 0xEE), w);
  EXPECT_EQ(0, GOST28147WrapSharedKey(kek.data(), sbox, key.data(), nullptr, gen.get(), nullptr));
  // Both refused calls had a generator and no UKM, so a draw made before the arguments were
  // checked would put gen ahead of twin.
  uint8_t a[8], b[8];
  DSTU4145PseudoRNGGenerateSequence(a, 8, gen.get());
  DSTU4145PseudoRNGGenerateSequence(b, 8, twin.get());
  EXPECT_EQ(test::Hex(b, 8), test::Hex(a, 8));

  const uint8_t ukm[8] = {};
  // Gives w a valid record, which the last unwrap needs in order to get past the MAC check.
  ASSERT_EQ(1, GOST28147WrapSharedKey(kek.data(), sbox, key.data(), ukm, nullptr, w.data()));
  Bytes out(32, 0xEE);
  EXPECT_EQ(0, GOST28147UnwrapSharedKey(kek.data(), sbox, nullptr, out.data()));
  EXPECT_EQ(Bytes(32, 0xEE), out);
  // The wrapped key is genuine, so only the output check stands between the MAC and a write.
  EXPECT_EQ(0, GOST28147UnwrapSharedKey(kek.data(), sbox, w.data(), nullptr));
}

// A wrap refused for a missing KEK or S-box (or for memory) draws nothing from the generator.
TEST(KeyWrap, RefusedWrapLeavesTheGeneratorStream) {
  const Bytes kek(32, 1), key(32, 2);
  const uint8_t* sbox = kelm::gost28147::kSBoxTest3411;
  // Each case breaks one thing only, so a refusal can be put down to that cause.
  const struct {
    const char* what;
    const uint8_t *kek, *sbox;
    bool no_memory;
  } cases[] = {
      {"null KEK", nullptr, sbox, false},
      {"null S-box", kek.data(), nullptr, false},
      {"no memory", kek.data(), sbox, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both generators are made before allocation is set to fail, since making one needs memory
    // itself.
    Gen gen = MakeGen(), twin = MakeGen();
    Bytes w(44, 0xEE);
    if (c.no_memory) kelm::platform::fail_allocation_after(0);
    EXPECT_EQ(0, GOST28147WrapSharedKey(c.kek, c.sbox, key.data(), nullptr, gen.get(), w.data()));
    // Restored straight after the call; otherwise MakeGen in the next round would fail as well.
    kelm::platform::fail_allocation_after(-1);
    EXPECT_EQ(Bytes(44, 0xEE), w);
    uint8_t a[8], b[8];
    DSTU4145PseudoRNGGenerateSequence(a, 8, gen.get());
    DSTU4145PseudoRNGGenerateSequence(b, 8, twin.get());
    EXPECT_EQ(test::Hex(b, 8), test::Hex(a, 8));
  }
}

TEST(KeyWrap, EveryAlterationWrongKekOrSBoxIsRefused) {
  const uint8_t* sbox = kelm::gost28147::kSBoxCryptoProA;
  const Bytes kek = test::RandomBytes(32, 7), key = test::RandomBytes(32, 8);
  const uint8_t ukm[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
  Bytes wrapped(44);
  ASSERT_EQ(1, GOST28147WrapSharedKey(kek.data(), sbox, key.data(), ukm, nullptr, wrapped.data()));
  // The filler must survive each refusal, which means the MAC is checked before anything is copied
  // to the output.
  const Bytes untouched(32, 0xEE);
  Bytes out = untouched;
  for (size_t i = 0; i < 44; ++i)
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes bad = wrapped;
      // The three masks flip the lowest bit, the highest bit and the whole byte. None is zero, so
      // bad differs from wrapped in each of the 44 x 3 = 132 cases.
      bad[i] ^= flip;
      ASSERT_EQ(0, GOST28147UnwrapSharedKey(kek.data(), sbox, bad.data(), out.data())) << i;
      ASSERT_EQ(untouched, out);
    }
  Bytes other_kek = kek;
  // One changed bit in the last KEK byte is enough to show that the whole KEK takes part.
  other_kek[31] ^= 1;
  EXPECT_EQ(0, GOST28147UnwrapSharedKey(other_kek.data(), sbox, wrapped.data(), out.data()));
  // The KEK and the record are right here; only the S-box differs, and that alone must make the
  // MAC fail.
  EXPECT_EQ(0, GOST28147UnwrapSharedKey(kek.data(), kelm::gost28147::kSBoxTest3411, wrapped.data(),
                                        out.data()));
  EXPECT_EQ(untouched, out);
}

TEST(KeyWrap, OutOfMemoryIsRefused) {
  const Bytes kek(32, 3), key(32, 4);
  const uint8_t ukm[8] = {};
  Bytes w(44, 0xEE), out(32, 0xEE);
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(0, GOST28147WrapSharedKey(kek.data(), kelm::gost28147::kSBoxTest3411, key.data(), ukm,
                                      nullptr, w.data()));
  // Allocation has to work again for the next wrap: it produces the valid record, so that the
  // later unwrap can fail for lack of memory alone.
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(Bytes(44, 0xEE), w);
  ASSERT_EQ(1, GOST28147WrapSharedKey(kek.data(), kelm::gost28147::kSBoxTest3411, key.data(), ukm,
                                      nullptr, w.data()));
  kelm::platform::fail_allocation_after(0);
  EXPECT_EQ(0, GOST28147UnwrapSharedKey(kek.data(), kelm::gost28147::kSBoxTest3411, w.data(),
                                        out.data()));
  kelm::platform::fail_allocation_after(-1);
  EXPECT_EQ(Bytes(32, 0xEE), out);
}

TEST(KeyWrap, ReverseBytes) {
  for (size_t n : {0u, 1u, 2u, 7u, 44u}) {
    // The lengths include the empty buffer, where nothing may be touched, and odd ones, whose
    // middle byte stays in place; 44 is the size of a wrapped key.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i);
    kelm::dstu4145::GOST28147ReverseBytes(b.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(n - 1 - i, b[i]);
  }
  EXPECT_EQ("4ADDA22C79E82105", test::Hex(kelm::dstu4145::GOST28147WrapIV, 8));
}

}  // namespace
