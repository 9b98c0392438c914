// The standard-curve cache files: N DSTU4145CacheRecord followed by the 32-byte GOST 34.311-95
// digest of the records (S-box of the GOST R 34.11-94 test parameter set, zero start vector).
// Files live in KelmStartupDirectory. They are read only as regular files reached without
// following a link, and written as a new file of a unique name in the same directory that is then
// renamed over the name; when the directory is empty or lacks its trailing separator, or the name
// is held by something other than a regular file, no file is read or written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstu4145/state/standard_curves.h"

namespace kelm::dstu4145 {

inline constexpr char kPBCacheName[] = "DSTU4145CachePB.cap";
inline constexpr char kNBCacheName[] = "DSTU4145CacheNB.cap";

// GOST 34.311-95 digest of data[0..n) as the cache files use it. False when the hash state
// cannot be allocated.
bool DSTU4145CacheDigest(const void* data, size_t n, uint8_t* digest) noexcept;

// path = KelmStartupDirectory followed by name; false when the cache is not used (directory
// empty, without its trailing separator, or the path longer than cap - 1).
bool DSTU4145CachePath(char* path, size_t cap, const char* name) noexcept;

// Fills records[0..count) from the file and returns 1 when it is a regular file of exactly
// count records plus the digest and the digest matches; 0 otherwise (records then hold
// anything and the caller rebuilds them). The file is never changed.
uint32_t DSTU4145ReadCacheFile(const char* name, DSTU4145CacheRecord* records,
                               uint32_t count) noexcept;

// Writes records[0..count) with their digest under name; 1 when the whole file was written and
// renamed into place, 0 when nothing was (the name then keeps what it had).
uint32_t DSTU4145WriteCacheFile(const char* name, const DSTU4145CacheRecord* records,
                                uint32_t count) noexcept;

}  // namespace kelm::dstu4145
