// POSIX implementation of the platform layer (Linux and other Unix systems).
#if !defined(_WIN32)

#include "platform/platform.h"
#include "platform/alloc_failure.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelm::platform {

// The native mutex is built in place inside storage, so one larger than 64 bytes or stricter than
// 16-byte alignment has to stop the build; lock_init would otherwise write past the record.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CriticalSection::storage));
static_assert(alignof(pthread_mutex_t) <= alignof(CriticalSection));

static pthread_mutex_t* native(CriticalSection* cs) {
  return reinterpret_cast<pthread_mutex_t*>(cs->storage);
}

// Null attributes give the default mutex type, so a thread must not enter a section it already
// holds.
void lock_init(CriticalSection* cs) { pthread_mutex_init(native(cs), nullptr); }
void lock_enter(CriticalSection* cs) { pthread_mutex_lock(native(cs)); }
void lock_leave(CriticalSection* cs) { pthread_mutex_unlock(native(cs)); }
void lock_delete(CriticalSection* cs) { pthread_mutex_destroy(native(cs)); }

bool random_bytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  size_t done = 0;
  // getrandom may deliver less than asked. With n = 1000 and a first result of 600, the next call
  // asks for 400 bytes at p + 600.
  while (done < n) {
    const ssize_t got = getrandom(p + done, n - done, 0);
    if (got < 0) {
      // A signal that arrives before any byte is delivered is no failure; done is unchanged and
      // the same request is repeated.
      if (errno == EINTR) continue;
      wipe(out, n);
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

uint32_t current_directory(char* buffer, uint32_t size) {
  // "/tmp" with size 5 is written and gives 4; with size 4 getcwd fails with ERANGE and the code
  // below returns 5.
  if (size > 0 && getcwd(buffer, size) != nullptr) return static_cast<uint32_t>(std::strlen(buffer));
  if (errno != ERANGE) return 0;
  // Too small: report the size it would need, as the Windows call does.
  char* full = getcwd(nullptr, 0);
  if (full == nullptr) return 0;
  const size_t needed = std::strlen(full) + 1;
  // Called with a null buffer, getcwd allocated this string itself, so it is released here.
  std::free(full);
  return needed > UINT32_MAX ? 0 : static_cast<uint32_t>(needed);
}

char directory_separator() { return '/'; }

uint64_t system_time_as_file_time() {
  // 11644473600 seconds lie between 1601-01-01 and 1970-01-01.
  constexpr uint64_t kEpochDelta = 11644473600ull * 10000000ull;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // 1 s and 250 ns after 1970 gives 116444736010000002: the division drops the part below 100 ns.
  return kEpochDelta + static_cast<uint64_t>(ts.tv_sec) * 10000000ull +
         static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

void* aligned_alloc16(size_t n) {
  void* p = nullptr;
  // A zero size is refused before the injection check, so it uses up no count; an injected failure
  // returns before anything is allocated.
  if (n == 0 || allocation_should_fail() || posix_memalign(&p, 16, n) != 0) return nullptr;
  return p;
}

void aligned_free(void* p) { std::free(p); }

void wipe(void* p, size_t n) {
  // A plain memset just before a free could be dropped as a dead store; explicit_bzero is not.
  if (n != 0) explicit_bzero(p, n);
}

File* file_open(const char* path, FileMode mode) {
  return reinterpret_cast<File*>(std::fopen(path, mode == FileMode::kRead ? "rb" : "wb"));
}
size_t file_read(File* f, void* out, size_t n) {
  return std::fread(out, 1, n, reinterpret_cast<std::FILE*>(f));
}
size_t file_write(File* f, const void* data, size_t n) {
  return std::fwrite(data, 1, n, reinterpret_cast<std::FILE*>(f));
}
// fclose flushes the buffer, so a late write error such as a full disk shows up here. f is
// unusable afterwards, whatever the result.
bool file_close(File* f) { return std::fclose(reinterpret_cast<std::FILE*>(f)) == 0; }

bool file_size(const char* path, uint64_t* size) {
  struct stat st {};
  // stat follows links, unlike the handle functions below. *size is left untouched on failure.
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool file_remove(const char* path) { return std::remove(path) == 0; }

FileHandle file_open_regular(const char* path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, before the type test can
  // refuse it.
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return kNoFile;
  struct stat st {};
  // Testing the open descriptor, not the path, means the file tested is the file returned even if
  // the name is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kNoFile;
  }
  return fd;
}

FileHandle file_create_new(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return kNoFile;
  // The mode is meant exactly: other processes read the file, only its owner replaces it.
  if (fchmod(fd, 0644) != 0) {
    // Removing the new file matters for a retry, which O_EXCL would otherwise refuse.
    close(fd);
    unlink(path);
    return kNoFile;
  }
  return fd;
}

bool file_handle_size(FileHandle f, uint64_t* size) {
  struct stat st {};
  if (fstat(static_cast<int>(f), &st) != 0 || st.st_size < 0) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool file_read_exact(FileHandle f, void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ssize_t got = read(static_cast<int>(f), p, n);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before n bytes; out may then hold the part already read.
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool file_write_all(FileHandle f, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    const ssize_t put = write(static_cast<int>(f), p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool file_close_handle(FileHandle f) { return close(static_cast<int>(f)) == 0; }

bool file_absent_or_regular(const char* path) {
  struct stat st {};
  // lstat judges a link itself, so even a dangling one is refused. Errors other than ENOENT, such
  // as a denied search permission, do not count as absent.
  if (lstat(path, &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// Both names must be on the same file system; rename fails across two.
bool file_rename_over(const char* from, const char* to) { return rename(from, to) == 0; }

}  // namespace kelm::platform

#endif  // !_WIN32
