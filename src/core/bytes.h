// Little-endian loads and stores and rotations used by every family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelm {

// Builds integers from single bytes by shifting, so results do not depend on host byte order and
// pointers need no alignment; the 64-bit and array forms all reduce to the 32-bit pair.
inline uint32_t load_le32(const uint8_t* p) noexcept {
  // Widened before shifting: a bare uint8_t promotes to int, where 0x80 << 24 does not fit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void store_le32(uint8_t* p, uint32_t v) noexcept {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint64_t load_le64(const uint8_t* p) noexcept {
  return static_cast<uint64_t>(load_le32(p)) | (static_cast<uint64_t>(load_le32(p + 4)) << 32);
}
inline void store_le64(uint8_t* p, uint64_t v) noexcept {
  store_le32(p, static_cast<uint32_t>(v));
  store_le32(p + 4, static_cast<uint32_t>(v >> 32));
}
// count 64-bit words to or from count * 8 bytes, each word little-endian.
inline void load_le64_words(uint64_t* w, const uint8_t* p, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i) w[i] = load_le64(p + 8 * i);
}
inline void store_le64_words(uint8_t* p, const uint64_t* w, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i) store_le64(p + 8 * i, w[i]);
}
inline constexpr uint32_t rotl32(uint32_t x, unsigned r) noexcept {
  // r must stay below 32; zero is split off because x >> 32 is undefined. rotl32(0x80000001, 4) is
  // 0x10 | 0x8 = 0x18.
  return r == 0 ? x : (x << r) | (x >> (32 - r));
}
inline constexpr uint64_t rotl64(uint64_t x, unsigned r) noexcept {
  // Likewise r must be below 64.
  return r == 0 ? x : (x << r) | (x >> (64 - r));
}

}  // namespace kelm
