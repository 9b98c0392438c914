// The platform layer: every facility the library takes from the operating system goes through
// these calls. platform_posix.cpp and platform_windows.cpp implement them; each file is wrapped
// whole in a platform test, so both are listed everywhere and one compiles to nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelm::platform {

// A critical section: a recursive-free mutual-exclusion lock that can live inside a plain record.
// The storage holds the native object (pthread_mutex_t or CRITICAL_SECTION); it is only valid
// between lock_init and lock_delete, and is never copied while valid.
struct CriticalSection {
  alignas(16) unsigned char storage[64];
};

void lock_init(CriticalSection* cs);
void lock_enter(CriticalSection* cs);
void lock_leave(CriticalSection* cs);
void lock_delete(CriticalSection* cs);

// Fills out[0..n) from the operating system's cryptographic random source. Returns false (with
// out wiped) when the source cannot deliver all n bytes.
bool random_bytes(void* out, size_t n);

// The process's current directory, with the contract of GetCurrentDirectoryA: when it fits in
// size bytes with its terminating zero it is written and its length (without the zero) returned;
// when it does not fit, nothing is written and the size it would need (with the zero) is returned;
// on failure 0 is returned.
uint32_t current_directory(char* buffer, uint32_t size);

// The separator appended to the start-up directory: '\\' on Windows, '/' elsewhere.
char directory_separator();

// The system time as a Windows file time: 100-nanosecond intervals since 1601-01-01 UTC.
uint64_t system_time_as_file_time();

// 16-byte-aligned heap block of n bytes (n > 0), not initialised; null when allocation fails.
void* aligned_alloc16(size_t n);
// Tests only, defined only in the static library the tests link: makes the allocation after the
// next `n` succeed-or-fail calls of aligned_alloc16 fail (n = 0: the very next one), once; a
// negative n turns the injection off.
void fail_allocation_after(int n);
// Frees a block from aligned_alloc16; null is ignored.
void aligned_free(void* p);

// Overwrites n bytes at p with zeros in a way the compiler may not remove.
void wipe(void* p, size_t n);

// Buffered binary files. Paths are narrow strings passed to the platform unchanged.
struct File;
enum class FileMode { kRead, kWrite };  // kWrite creates or truncates
File* file_open(const char* path, FileMode mode);
size_t file_read(File* f, void* out, size_t n);          // bytes read
size_t file_write(File* f, const void* data, size_t n);  // bytes written
bool file_close(File* f);                                // false when buffered data was lost
bool file_size(const char* path, uint64_t* size);        // false when the file cannot be queried
bool file_remove(const char* path);

// Unbuffered files for data another process may have planted: nothing here follows a symbolic
// link or reparse point. A handle is a file descriptor or a HANDLE; kNoFile is none.
using FileHandle = intptr_t;
inline constexpr FileHandle kNoFile = -1;
// Opens an existing regular file for reading; kNoFile when it is missing, a link or reparse point,
// not a regular file, or cannot be opened.
FileHandle file_open_regular(const char* path);
// Creates a new file for writing, exclusively (kNoFile when the name exists, even as a link),
// readable by everyone and writable by its owner.
FileHandle file_create_new(const char* path);
// Size of an open file; false when it cannot be queried.
bool file_handle_size(FileHandle f, uint64_t* size);
// Reads exactly n bytes; false on a short read or an error.
bool file_read_exact(FileHandle f, void* out, size_t n);
// Writes all n bytes; false on any error.
bool file_write_all(FileHandle f, const void* data, size_t n);
// Closes the handle; false when the close reports an error (data may be lost).
bool file_close_handle(FileHandle f);
// True when nothing exists at path or it is a regular file (not a link, reparse point, directory).
bool file_absent_or_regular(const char* path);
// Renames from over to, replacing a file at to (a link at to is replaced, never followed).
bool file_rename_over(const char* from, const char* to);

}  // namespace kelm::platform
