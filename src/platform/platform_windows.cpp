// Windows implementation of the platform layer. The loader calls DllMain (src/core) directly.
#if defined(_WIN32)

#include "platform/platform.h"
#include "platform/alloc_failure.h"

#include <windows.h>
#include <bcrypt.h>
#include <malloc.h>

#include <cstdio>

namespace kelm::platform {

// The lock calls cast storage to the native type, so a CRITICAL_SECTION that does not fit its size
// and alignment must not compile.
static_assert(sizeof(CRITICAL_SECTION) <= sizeof(CriticalSection::storage));
static_assert(alignof(CRITICAL_SECTION) <= alignof(CriticalSection));

static CRITICAL_SECTION* native(CriticalSection* cs) {
  return reinterpret_cast<CRITICAL_SECTION*>(cs->storage);
}

void lock_init(CriticalSection* cs) { InitializeCriticalSection(native(cs)); }
// A critical section lets its owner enter again and then needs as many leaves. Shared callers
// cannot rely on this, since the POSIX mutex does not offer it.
void lock_enter(CriticalSection* cs) { EnterCriticalSection(native(cs)); }
void lock_leave(CriticalSection* cs) { LeaveCriticalSection(native(cs)); }
void lock_delete(CriticalSection* cs) { DeleteCriticalSection(native(cs)); }

bool random_bytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    // ULONG has 32 bits while size_t may have 64, so large requests are split: n = 0x50000000 goes
    // as 0x40000000, then 0x10000000.
    const ULONG chunk = n > 0x40000000u ? 0x40000000u : static_cast<ULONG>(n);
    // The null algorithm handle is valid only together with the system-preferred flag.
    if (BCryptGenRandom(nullptr, p, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
      // n has shrunk by what p has advanced, so their sum is the original size and the wipe covers
      // the whole buffer, filled or not.
      wipe(out, static_cast<size_t>(p - static_cast<unsigned char*>(out)) + n);
      return false;
    }
    p += chunk;
    n -= chunk;
  }
  return true;
}

uint32_t current_directory(char* buffer, uint32_t size) {
  // The system call takes the size first, the reverse of this wrapper's order.
  return static_cast<uint32_t>(GetCurrentDirectoryA(size, buffer));
}

char directory_separator() { return '\\'; }

uint64_t system_time_as_file_time() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // FILETIME already counts in the unit and from the epoch wanted. The high half is widened before
  // the shift, as shifting a 32-bit value by 32 is undefined.
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void* aligned_alloc16(size_t n) {
  // As on POSIX, a zero size returns before the injection countdown is touched.
  if (n == 0 || allocation_should_fail()) return nullptr;
  return _aligned_malloc(n, 16);
}
// Blocks from _aligned_malloc must come back through _aligned_free; the ordinary free would
// corrupt the heap.
void aligned_free(void* p) { _aligned_free(p); }

void wipe(void* p, size_t n) {
  if (n != 0) SecureZeroMemory(p, n);
}

File* file_open(const char* path, FileMode mode) {
  // The "b" is essential here: text mode would translate line endings and so alter binary data.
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
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  // The query succeeds for directories too, so they are refused separately, before *size is
  // written.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool file_remove(const char* path) { return DeleteFileA(path) != 0; }

// FileHandle is pointer-sized, so a HANDLE survives the round trip through it unchanged.
static HANDLE native(FileHandle f) { return reinterpret_cast<HANDLE>(f); }

FileHandle file_open_regular(const char* path) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which the attribute test then refuses.
  // FILE_SHARE_DELETE lets another process rename a new file over this one meanwhile.
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null.
  if (h == INVALID_HANDLE_VALUE) return kNoFile;
  BY_HANDLE_FILE_INFORMATION info;
  // The order matters: info is filled by the second call and read only if that succeeded. The disk
  // test turns away pipes and consoles, and the attributes come from the open handle, so replacing
  // the name meanwhile has no effect.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    CloseHandle(h);
    return kNoFile;
  }
  return reinterpret_cast<FileHandle>(h);
}

FileHandle file_create_new(const char* path) {
  // CREATE_NEW fails on any existing name, a link included; the inherited ACL lets others read.
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  return h == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(h);
}

bool file_handle_size(FileHandle f, uint64_t* size) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(native(f), &s) || s.QuadPart < 0) return false;
  *size = static_cast<uint64_t>(s.QuadPart);
  return true;
}

bool file_read_exact(FileHandle f, void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    const DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes; without the got test the loop
    // would never finish.
    if (!ReadFile(native(f), p, chunk, &got, nullptr) || got == 0) return false;
    p += got;
    n -= got;
  }
  return true;
}

bool file_write_all(FileHandle f, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    const DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD put = 0;
    // A successful write of zero bytes counts as failure, since repeating it might make no
    // progress.
    if (!WriteFile(native(f), p, chunk, &put, nullptr) || put == 0) return false;
    p += put;
    n -= put;
  }
  return true;
}

bool file_close_handle(FileHandle f) { return CloseHandle(native(f)) != 0; }

bool file_absent_or_regular(const char* path) {
  const DWORD a = GetFileAttributesA(path);
  if (a == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    // A missing parent directory counts as absent too; other errors, such as denied access, give
    // false.
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
  }
  return (a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

bool file_rename_over(const char* from, const char* to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails; it does not turn into a copy
  // that could be seen half written.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace kelm::platform

#endif  // _WIN32
