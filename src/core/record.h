// Heap records behind the opaque state handles: 16-byte aligned, zero-filled on acquire, wiped
// before they are freed.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "platform/platform.h"

namespace kelm {

// A zero-filled T on the aligned heap, or null when allocation fails. T is a plain record.
template <typename T>
T* acquire_record() noexcept {
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
  static_assert(alignof(T) <= 16);
  void* p = platform::aligned_alloc16(sizeof(T));
  if (p == nullptr) return nullptr;
  std::memset(p, 0, sizeof(T));
  return new (p) T;  // zero-filled storage already holds a valid T; this only starts its lifetime
}

// Wipes sizeof(T) bytes of r, then frees it; null is ignored. Blocks that r owns must be released
// by the caller first.
template <typename T>
void release_record(T* r) noexcept {
  if (r == nullptr) return;
  platform::wipe(r, sizeof(T));
  platform::aligned_free(r);
}

// Wipes a secret buffer on every way out of a scope.
class WipeOnExit {
 public:
  WipeOnExit(void* p, size_t n) noexcept : p_(p), n_(n) {}
  ~WipeOnExit() { platform::wipe(p_, n_); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  void* p_;
  size_t n_;
};

}  // namespace kelm
