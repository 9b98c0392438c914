// POSIX implementation of the platform layer (Linux and other Unix systems).
#if !defined(_WIN32)

#include "platform/platform.h"
#include "platform/alloc_failure.h"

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

static_assert(sizeof(pthread_mutex_t) <= sizeof(CriticalSection::storage));
static_assert(alignof(pthread_mutex_t) <= alignof(CriticalSection));

static pthread_mutex_t* native(CriticalSection* cs) {
  return reinterpret_cast<pthread_mutex_t*>(cs->storage);
}

void lock_init(CriticalSection* cs) { pthread_mutex_init(native(cs), nullptr); }
void lock_enter(CriticalSection* cs) { pthread_mutex_lock(native(cs)); }
void lock_leave(CriticalSection* cs) { pthread_mutex_unlock(native(cs)); }
void lock_delete(CriticalSection* cs) { pthread_mutex_destroy(native(cs)); }

bool random_bytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = getrandom(p + done, n - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      wipe(out, n);
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

uint32_t current_directory(char* buffer, uint32_t size) {
  if (size > 0 && getcwd(buffer, size) != nullptr) return static_cast<uint32_t>(std::strlen(buffer));
  if (errno != ERANGE) return 0;
  // Too small: report the size it would need, as the Windows call does.
  char* full = getcwd(nullptr, 0);
  if (full == nullptr) return 0;
  const size_t needed = std::strlen(full) + 1;
  std::free(full);
  return needed > UINT32_MAX ? 0 : static_cast<uint32_t>(needed);
}

char directory_separator() { return '/'; }

uint64_t system_time_as_file_time() {
  // 11644473600 seconds lie between 1601-01-01 and 1970-01-01.
  constexpr uint64_t kEpochDelta = 11644473600ull * 10000000ull;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return kEpochDelta + static_cast<uint64_t>(ts.tv_sec) * 10000000ull +
         static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

void* aligned_alloc16(size_t n) {
  void* p = nullptr;
  if (n == 0 || allocation_should_fail() || posix_memalign(&p, 16, n) != 0) return nullptr;
  return p;
}

void aligned_free(void* p) { std::free(p); }

void wipe(void* p, size_t n) {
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
bool file_close(File* f) { return std::fclose(reinterpret_cast<std::FILE*>(f)) == 0; }

bool file_size(const char* path, uint64_t* size) {
  struct stat st {};
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool file_remove(const char* path) { return std::remove(path) == 0; }

}  // namespace kelm::platform

#endif  // !_WIN32
