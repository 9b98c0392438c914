// Helpers shared by the DSTU 7564 tests: bit slices of messages, one-shot hashes through the
// exported calls, and a replacement S-box set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/hex.h"
#include "kelmbase/dstu7564.h"

namespace dstu7564_test {

using test::Bytes;

struct HashDeleter {
  void operator()(DSTU7564State* s) const { DSTU7564ReleaseState(s); }
};
using HashPtr = std::unique_ptr<DSTU7564State, HashDeleter>;
struct MacDeleter {
  void operator()(DSTU7564HMACState* s) const { DSTU7564HMACReleaseState(s); }
};
using MacPtr = std::unique_ptr<DSTU7564HMACState, MacDeleter>;

// Bits [start, start + len) of m as a bit string of its own (most significant bit first), the
// unused low bits of its last byte zero.
Bytes BitSlice(const Bytes& m, uint64_t start, uint64_t len);

// A state of hash size n, with `sboxes` (1024 bytes) when not null.
HashPtr NewHash(uint32_t n, const uint8_t* sboxes = nullptr);

// The n-bit hash of the first `bits` bits of m, absorbed in pieces cut at the given increasing
// bit positions.
Bytes Hash(uint32_t n, const Bytes& m, uint64_t bits, const std::vector<uint64_t>& cuts = {},
           const uint8_t* sboxes = nullptr);

// The n / 8-byte value of a finished state.
Bytes Value(DSTU7564State* s);

// The default S-boxes with pi0 and pi2 exchanged and pi1 rotated by one entry.
Bytes OtherSBoxes();

}  // namespace dstu7564_test
