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
  return new (p) T();  // value-initialisation of a plain record zero-fills all of it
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

#if defined(__GNUC__) || defined(__clang__)
#define KELM_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define KELM_NOINLINE __declspec(noinline)
#else
#define KELM_NOINLINE
#endif

// Whether every local has a stack slot: an unoptimised GCC or Clang build. Optimised, the table
// rounds keep round-key words in registers only; unoptimised, their frames hold them.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(__OPTIMIZE__)
#define KELM_LOCALS_IN_FRAMES 1
#else
#define KELM_LOCALS_IN_FRAMES 0
#endif

// Stack below the caller's frame that wipe_stack overwrites: more than the frame of any routine it
// follows (unoptimised frames are several times larger).
inline constexpr size_t kStackWipeBytes = KELM_LOCALS_IN_FRAMES ? 16384 : 1024;

// Overwrites kStackWipeBytes of stack just below the caller's frame. A routine that keeps secrets
// in registers (step keys, generator words) has them spilled to its frame, out of reach of a
// WipeOnExit; its caller calls this once the routine has returned, so the frame is gone with them.
KELM_NOINLINE inline void wipe_stack() noexcept {
  unsigned char scratch[kStackWipeBytes];
  platform::wipe(scratch, sizeof scratch);
}

// Calls wipe_stack when its scope ends, where locals have stack slots (KELM_LOCALS_IN_FRAMES):
// for the callers of routines whose secrets stay in registers once optimised, as the rounds' do.
class WipeStackIfUnoptimised {
 public:
  WipeStackIfUnoptimised() noexcept = default;
  ~WipeStackIfUnoptimised() {
    if constexpr (KELM_LOCALS_IN_FRAMES) wipe_stack();
  }
  WipeStackIfUnoptimised(const WipeStackIfUnoptimised&) = delete;
  WipeStackIfUnoptimised& operator=(const WipeStackIfUnoptimised&) = delete;
};

}  // namespace kelm
