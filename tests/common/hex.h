// Hex conversion and small byte helpers for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

// Upper-case hex of the bytes.
std::string Hex(const uint8_t* p, size_t n);
inline std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

// Bytes of a hex string (either case; "" and "-" are empty). Fails the test on bad input.
Bytes FromHex(std::string_view hex);

// Deterministic pseudo-random bytes for randomised tests (fixed seed per call site).
Bytes RandomBytes(size_t n, uint64_t seed);

}  // namespace test
