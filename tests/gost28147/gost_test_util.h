// Helpers shared by the GOST 28147-89 tests: states built from test data, record snapshots.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "common/gost_sbox.h"
#include "common/kat.h"
#include "gost28147/state.h"
#include "kelmbase/gost28147.h"

namespace test {

struct StateDeleter {
  void operator()(GOST28147State* s) const { GOST28147ReleaseState(s); }
};
using StatePtr = std::unique_ptr<GOST28147State, StateDeleter>;

// A state with the key and S-box set (and the synchro, when given).
inline StatePtr MakeState(const Bytes& key, const Bytes& packed, const Bytes& synchro = {}) {
  StatePtr s(GOST28147AcquireState());
  EXPECT_NE(nullptr, s.get());
  EXPECT_EQ(1, GOST28147SetStateParameters(s.get(), key.data(), GOST28147_PARAM_KEY));
  EXPECT_EQ(1, GOST28147SetStateParameters(s.get(), packed.data(), GOST28147_PARAM_SBOX));
  if (!synchro.empty()) {
    EXPECT_EQ(1, GOST28147SetStateParameters(s.get(), synchro.data(), GOST28147_PARAM_SYNCHRO));
  }
  return s;
}

// The record's bytes, to show that a refused call changed nothing.
inline Bytes Snapshot(const GOST28147State* s) {
  Bytes b(sizeof(GOST28147State));
  std::memcpy(b.data(), s, b.size());
  return b;
}

// The MAC read with Get type 4 as the 4 little-endian bytes the test data gives.
inline Bytes MacBytes(uint32_t mac) {
  return Bytes{static_cast<uint8_t>(mac), static_cast<uint8_t>(mac >> 8),
               static_cast<uint8_t>(mac >> 16), static_cast<uint8_t>(mac >> 24)};
}

}  // namespace test
