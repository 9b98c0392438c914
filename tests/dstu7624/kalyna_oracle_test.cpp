// Randomised ECB and CBC against Crypto++'s Kalyna (an independent implementation) at all five
// sizes: random keys, IVs, data and lengths. CBC with a partial last block is compared with
// Crypto++'s ONE_AND_ZEROS padding, which equals the 1-bit padding on whole bytes.
#include <gtest/gtest.h>

#include <cryptopp/filters.h>
#include <cryptopp/kalyna.h>
#include <cryptopp/modes.h>

#include <random>

#include "dstu7624/helpers.h"

namespace {

using test::Bytes;
using test::Hex;

template <typename Cipher>
Bytes CryptoppEcb(const Bytes& key, const Bytes& data) {
  // ECB adds no padding here, so data has to be a whole number of blocks.
  typename CryptoPP::ECB_Mode<Cipher>::Encryption enc(key.data(), key.size());
  Bytes out(data.size());
  enc.ProcessData(out.data(), data.data(), data.size());
  return out;
}

template <typename Cipher>
Bytes CryptoppCbc(const Bytes& key, const Bytes& iv, const Bytes& data) {
  typename CryptoPP::CBC_Mode<Cipher>::Encryption enc(key.data(), key.size(), iv.data());
  // On whole blocks ONE_AND_ZEROS would append a full extra block: 32 bytes with 16-byte blocks
  // would become 48, while the call under test keeps them at 32.
  const auto padding = data.size() % Cipher::BLOCKSIZE == 0
                           ? CryptoPP::BlockPaddingSchemeDef::NO_PADDING
                           : CryptoPP::BlockPaddingSchemeDef::ONE_AND_ZEROS_PADDING;
  std::string out;
  // The source pumps all data through in its constructor, so out is complete after this statement.
  // It also owns and deletes the filter and the sink.
  CryptoPP::StringSource(data.data(), data.size(), true,
                         new CryptoPP::StreamTransformationFilter(enc, new CryptoPP::StringSink(out), padding));
  return Bytes(out.begin(), out.end());
}

template <typename Cipher>
void Compare(uint32_t key_bits, uint64_t seed) {
  constexpr uint32_t kBlock = Cipher::BLOCKSIZE;
  std::mt19937_64 rng(seed);
  for (int round = 0; round < 40; ++round) {
    // All seeds come from one generator, so a given test seed replays the same rounds.
    const Bytes key = test::RandomBytes(key_bits / 8, rng()), iv = test::RandomBytes(kBlock, rng());
    auto st = test::MakeState(8 * kBlock, key_bits, key, iv);
    // ECB, 1..12 blocks.
    const uint32_t blocks = 1 + rng() % 12;
    const Bytes data = test::RandomBytes(blocks * kBlock, rng());
    Bytes ours = data;
    ASSERT_EQ(1, DSTU7624EncryptDataECBMode(ours.data(), blocks, st.get()));
    ASSERT_EQ(Hex(CryptoppEcb<Cipher>(key, data)), Hex(ours)) << "ECB round " << round;
    // CBC, 1..300 bytes.
    const size_t len = 1 + rng() % 300;
    const Bytes msg = test::RandomBytes(len, rng());
    // Rounds up to whole blocks: 17 bytes with 16-byte blocks give 32 / 16 * 16 = 32.
    const size_t padded = (len + kBlock - 1) / kBlock * kBlock;
    ours = msg;
    ours.resize(padded);
    ASSERT_EQ(1, DSTU7624EncryptDataCBCMode(ours.data(), 8ull * len, 8ull * padded, st.get()));
    ASSERT_EQ(Hex(CryptoppCbc<Cipher>(key, iv, msg)), Hex(ours)) << "CBC round " << round << " length " << len;
    uint64_t result = 0;
    // No IV is set between the calls, so this relies on CBC encryption leaving the stored IV as it
    // was. Unpadding is requested only for a partial block, since a whole-block message carries no
    // padding to find.
    ASSERT_EQ(1, DSTU7624DecryptDataCBCMode(ours.data(), 8ull * padded, len % kBlock != 0, &result, st.get()));
    EXPECT_EQ(8ull * len, result);
    ours.resize(len);
    EXPECT_EQ(Hex(msg), Hex(ours));
  }
}

// The cipher type fixes the block size; the first argument chooses the key size.
TEST(Dstu7624AgainstCryptopp, EcbAndCbc128x128) { Compare<CryptoPP::Kalyna128>(128, 1); }
TEST(Dstu7624AgainstCryptopp, EcbAndCbc128x256) { Compare<CryptoPP::Kalyna128>(256, 2); }
TEST(Dstu7624AgainstCryptopp, EcbAndCbc256x256) { Compare<CryptoPP::Kalyna256>(256, 3); }
TEST(Dstu7624AgainstCryptopp, EcbAndCbc256x512) { Compare<CryptoPP::Kalyna256>(512, 4); }
TEST(Dstu7624AgainstCryptopp, EcbAndCbc512x512) { Compare<CryptoPP::Kalyna512>(512, 5); }

}  // namespace
