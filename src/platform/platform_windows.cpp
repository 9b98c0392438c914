// Windows implementation of the platform layer. The loader calls DllMain (src/core) directly.
#if defined(_WIN32)

#include "platform/platform.h"
#include "platform/alloc_failure.h"

#include <windows.h>
#include <bcrypt.h>
#include <malloc.h>

#include <cstdio>

namespace kelm::platform {

// The critical section is built in place inside the storage array, so its size and alignment must
// fit at compile time.
static_assert(sizeof(CRITICAL_SECTION) <= sizeof(CriticalSection::storage));
static_assert(alignof(CRITICAL_SECTION) <= alignof(CriticalSection));

static CRITICAL_SECTION* native(CriticalSection* cs) {
  return reinterpret_cast<CRITICAL_SECTION*>(cs->storage);
}

void lock_init(CriticalSection* cs) { InitializeCriticalSection(native(cs)); }
void lock_enter(CriticalSection* cs) { EnterCriticalSection(native(cs)); }
void lock_leave(CriticalSection* cs) { LeaveCriticalSection(native(cs)); }
void lock_delete(CriticalSection* cs) { DeleteCriticalSection(native(cs)); }

// BCryptGenRandom takes a 32-bit length while n may be 64 bits wide, so large requests go out in
// pieces of at most 0x40000000 bytes: 0x50000000 becomes one full piece and one of 0x10000000.
bool random_bytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ULONG chunk = n > 0x40000000u ? 0x40000000u : static_cast<ULONG>(n);
    // The system-preferred flag requires the null algorithm handle. A status of zero means
    // success.
    if (BCryptGenRandom(nullptr, p, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
      // p has moved on and n has shrunk, so the bytes done plus the bytes left give back the
      // original length, and the whole buffer is cleared.
      wipe(out, static_cast<size_t>(p - static_cast<unsigned char*>(out)) + n);
      return false;
    }
    p += chunk;
    n -= chunk;
  }
  return true;
}

uint32_t current_directory(char* buffer, uint32_t size) {
  // The Windows call already returns the length on success, the size needed with the terminating
  // zero when the buffer is too small, and 0 on failure, so its result passes through unchanged.
  return static_cast<uint32_t>(GetCurrentDirectoryA(size, buffer));
}

char directory_separator() { return '\\'; }

uint64_t system_time_as_file_time() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void* aligned_alloc16(size_t n) {
  if (n == 0 || allocation_should_fail()) return nullptr;
  // Blocks from _aligned_malloc must be released with _aligned_free, never with plain free, so
  // callers have to pair this with aligned_free.
  return _aligned_malloc(n, 16);
}
void aligned_free(void* p) { _aligned_free(p); }

void wipe(void* p, size_t n) {
  if (n != 0) SecureZeroMemory(p, n);
}

File* file_open(const char* path, FileMode mode) {
  // Binary mode matters here: text mode would turn each "\n" into "\r\n" on writing and change the
  // bytes read back.
  return reinterpret_cast<File*>(std::fopen(path, mode == FileMode::kRead ? "rb" : "wb"));
}
size_t file_read(File* f, void* out, size_t n) {
  return std::fread(out, 1, n, reinterpret_cast<std::FILE*>(f));
}
size_t file_write(File* f, const void* data, size_t n) {
  return std::fwrite(data, 1, n, reinterpret_cast<std::FILE*>(f));
}
bool file_close(File* f) { return std::fclose(reinterpret_cast<std::FILE*>(f)) == 0; }

bool file_size(const char* path, uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // Reads the size from the file's attributes without opening it; on failure *size is left as it
  // was.
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool file_remove(const char* path) { return DeleteFileA(path) != 0; }

}  // namespace kelm::platform

#endif  // _WIN32
