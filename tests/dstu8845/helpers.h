// Shared helpers of the DSTU 8845 tests: states as owning pointers, keystream, record snapshots.
#pragma once

#include <cstdint>
#include <memory>

#include "common/hex.h"
#include "dstu8845/state.h"
#include "kelmbase/dstu8845.h"

namespace test8845 {

using test::Bytes;

struct Release {
  void operator()(DSTU8845State* s) const { DSTU8845ReleaseState(s); }
};
using State = std::unique_ptr<DSTU8845State, Release>;

State Acquire();
// A state with the key (32 or 64 bytes; key size set to match) and the 32-byte IV.
State Make(const Bytes& key, const Bytes& iv);
// The next n keystream bytes of s (encrypts zeros in one call).
Bytes Keystream(DSTU8845State* s, size_t n);
// The record's bytes, for "refused and unchanged" checks.
Bytes Snapshot(const DSTU8845State* s);
// The 64-bit words of a "w0 w1 .." hex-number list as little-endian bytes.
Bytes WordsToBytes(const std::string& words);

}  // namespace test8845
