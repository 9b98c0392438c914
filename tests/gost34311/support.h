// Shared helpers of the GOST 34.311-95 tests: S-boxes by name, owned states, one-call hashing.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "common/gost_sbox.h"
#include "common/kat.h"
#include "core/bytes.h"
#include "gost34311/state.h"
#include "kelmbase/gost34311.h"

namespace test {


struct HashDeleter {
  void operator()(GOST34311State* s) const { GOST34311ReleaseState(s); }
};
using HashPtr = std::unique_ptr<GOST34311State, HashDeleter>;
struct HmacDeleter {
  void operator()(GOST34311HMACState* s) const { GOST34311HMACReleaseState(s); }
};
using HmacPtr = std::unique_ptr<GOST34311HMACState, HmacDeleter>;

// A state with the S-box set and restarted from sv (empty for null).
inline HashPtr MakeHash(const Bytes& sbox, const Bytes& sv = {}) {
  HashPtr s(GOST34311AcquireState());
  EXPECT_NE(nullptr, s.get());
  EXPECT_EQ(1, GOST34311SetStateParameters(s.get(), sbox.data(), GOST34311_PARAM_SBOX));
  EXPECT_EQ(1, GOST34311SetStateParameters(s.get(), sv.empty() ? nullptr : sv.data(),
                                           GOST34311_PARAM_START_VECTOR));
  return s;
}

inline Bytes Finish(GOST34311State* s, uint32_t unused = 0) {
  Bytes d(32);
  EXPECT_EQ(1, GOST34311FinalizeHash(unused, s));
  EXPECT_EQ(1, GOST34311GetStateParameters(s, d.data(), GOST34311_PARAM_HASH));
  return d;
}

inline Bytes Hash(const Bytes& sbox, const Bytes& sv, const Bytes& data, uint32_t unused = 0) {
  auto s = MakeHash(sbox, sv);
  EXPECT_EQ(1, GOST34311HashData(data.data(), static_cast<uint32_t>(data.size()), s.get()));
  return Finish(s.get(), unused);
}

// The record's bytes, to prove a refused call changed nothing.
template <typename T>
Bytes Snapshot(const T* s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s);
  return Bytes(p, p + sizeof(T));
}

}  // namespace test
