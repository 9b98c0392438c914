// Reading and writing the standard-curve cache files in the safe form (cache_file.h).
#include "dstu4145/state/cache_file.h"

#include <cstring>

#include "core/ct.h"
#include "core/lifecycle.h"
#include "core/record.h"
#include "gost28147/named_sboxes.h"
#include "gost34311/hash.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

// Directory (at most 1040 characters), name and the temporary suffix ".tmp" + 16 hex digits.
constexpr size_t kPathCapacity = core::kStartupDirectorySize + 64;

}  // namespace

// Hashes the buffer in one call, with a state acquired for it and released before returning. The
// hash takes a 32-bit length, so a larger n is refused instead of being cut to its low 32 bits.
// When the result is false, digest has not been written.
bool DSTU4145CacheDigest(const void* data, size_t n, uint8_t* digest) noexcept {
  if (n > UINT32_MAX) return false;
  GOST34311State* h = acquire_record<GOST34311State>();
  if (h == nullptr) return false;
  gost34311::set_sbox(*h, gost28147::kSBoxTest3411);
  gost34311::hash_message(*h, nullptr, static_cast<const uint8_t*>(data),
                          static_cast<uint32_t>(n), digest);
  release_record(h);
  return true;
}

bool DSTU4145CachePath(char* path, size_t cap, const char* name) noexcept {
  const size_t dir = std::strlen(KelmStartupDirectory);
  // The test for an empty directory must come first, since dir - 1 would wrap. Without the
  // separator the name would fuse with the last path component: /a/kelm would give
  // /a/kelmDSTU4145CachePB.cap.
  if (dir == 0 || KelmStartupDirectory[dir - 1] != platform::directory_separator()) return false;
  const size_t len = std::strlen(name);
  // The extra 1 is the terminator, which the second copy brings along.
  if (dir + len + 1 > cap) return false;
  std::memcpy(path, KelmStartupDirectory, dir);
  std::memcpy(path + dir, name, len + 1);
  return true;
}

uint32_t DSTU4145ReadCacheFile(const char* name, DSTU4145CacheRecord* records,
                               uint32_t count) noexcept {
  char path[kPathCapacity];
  if (records == nullptr || count == 0 || !DSTU4145CachePath(path, sizeof path, name)) return 0;
  const platform::FileHandle f = platform::file_open_regular(path);
  if (f == platform::kNoFile) return 0;
  const size_t body = static_cast<size_t>(count) * sizeof(DSTU4145CacheRecord);
  uint64_t size = 0;
  uint8_t stored[32];
  uint8_t computed[32];
  // The size is tested before any byte lands in records, so a file cut short or with trailing data
  // is refused. The reads follow the file order, records first and then the digest.
  const bool read = platform::file_handle_size(f, &size) && size == body + 32 &&
                    platform::file_read_exact(f, records, body) &&
                    platform::file_read_exact(f, stored, sizeof stored);
  platform::file_close_handle(f);
  if (!read || !DSTU4145CacheDigest(records, body, computed)) return 0;
  return ct::equal(stored, computed, sizeof stored) ? 1 : 0;
}

uint32_t DSTU4145WriteCacheFile(const char* name, const DSTU4145CacheRecord* records,
                                uint32_t count) noexcept {
  char path[kPathCapacity];
  char temp[kPathCapacity];
  if (records == nullptr || count == 0 || !DSTU4145CachePath(path, sizeof path, name)) return 0;
  if (!platform::file_absent_or_regular(path)) return 0;
  const size_t body = static_cast<size_t>(count) * sizeof(DSTU4145CacheRecord);
  uint8_t digest[32];
  // Hashed before the temporary file exists, so a failure here leaves nothing to remove.
  if (!DSTU4145CacheDigest(records, body, digest)) return 0;

  // A name no other writer uses: the file name, ".tmp" and 64 random bits in hex.
  uint8_t tag[8];
  const size_t len = std::strlen(path);
  if (len + 4 + 2 * sizeof tag + 1 > sizeof temp || !platform::random_bytes(tag, sizeof tag)) {
    return 0;
  }
  std::memcpy(temp, path, len);
  std::memcpy(temp + len, ".tmp", 4);
  static constexpr char kHex[] = "0123456789abcdef";
  // High half first: a byte 0x3a at i = 0 puts '3' at len + 4 and 'a' at len + 5.
  for (size_t i = 0; i < sizeof tag; ++i) {
    temp[len + 4 + 2 * i] = kHex[tag[i] >> 4];
    temp[len + 5 + 2 * i] = kHex[tag[i] & 15];
  }
  temp[len + 4 + 2 * sizeof tag] = '\0';

  const platform::FileHandle f = platform::file_create_new(temp);
  if (f == platform::kNoFile) return 0;
  bool ok = platform::file_write_all(f, records, body) &&
            platform::file_write_all(f, digest, sizeof digest);
  // The close stands left of && so that it runs even after a failed write, and its own failure
  // counts as well. The rename needs all of these to succeed, so a partly written file is not
  // moved onto path.
  ok = platform::file_close_handle(f) && ok;
  ok = ok && platform::file_rename_over(temp, path);
  if (!ok) platform::file_remove(temp);
  return ok ? 1 : 0;
}

}  // namespace kelm::dstu4145
