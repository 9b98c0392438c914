/*
 * Creates, runs and inspects DSTU 8845 states. Make sets the key size first, because a key is
 * refused while the size is unset. Checks use EXPECT, as ASSERT cannot be used in functions that
 * return a value, so a helper still returns after a failure.
 */
#include "helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "core/bytes.h"

namespace test8845 {

State Acquire() {
  State s(DSTU8845AcquireState());
  EXPECT_NE(nullptr, s.get());
  return s;
}

State Make(const Bytes& key, const Bytes& iv) {
  State s = Acquire();
  const uint32_t bits = static_cast<uint32_t>(key.size() * 8);
  EXPECT_EQ(1, DSTU8845SetStateParameters(s.get(), &bits, DSTU8845_PARAM_KEY_SIZE));
  EXPECT_EQ(1, DSTU8845SetStateParameters(s.get(), key.data(), DSTU8845_PARAM_KEY));
  EXPECT_EQ(1, DSTU8845SetStateParameters(s.get(), iv.data(), DSTU8845_PARAM_IV));
  return s;
}

Bytes Keystream(DSTU8845State* s, size_t n) {
  Bytes out(n, 0);
  EXPECT_EQ(1, DSTU8845EncryptData(out.data(), static_cast<uint32_t>(n), s));
  return out;
}

Bytes Snapshot(const DSTU8845State* s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s);
  return Bytes(p, p + sizeof(DSTU8845State));
}

Bytes WordsToBytes(const std::string& words) {
  std::istringstream in(words);
  std::string w;
  Bytes out;
  while (in >> w) {
    EXPECT_EQ(16u, w.size()) << w;
    uint8_t b[8];
    // The text 0123456789ABCDEF becomes the bytes EF CD .. 01; stoull throws if no hex digit
    // starts the word.
    kelm::store_le64(b, std::stoull(w, nullptr, 16));
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

}  // namespace test8845
