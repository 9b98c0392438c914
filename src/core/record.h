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

// A frame AddressSanitizer leaves alone: its locals keep their places on the machine stack, with
// no red zones around them or fake stack under them.
#if defined(__GNUC__) || defined(__clang__)
#define KELM_PLAIN_FRAME __attribute__((no_sanitize_address))
#else
#define KELM_PLAIN_FRAME
#endif

// Whether every local has a stack slot: an unoptimised GCC or Clang build. Optimised, the table
// rounds keep round-key words in registers only (their block states still reach their frames);
// unoptimised, their frames hold them.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(__OPTIMIZE__)
#define KELM_LOCALS_IN_FRAMES 1
#else
#define KELM_LOCALS_IN_FRAMES 0
#endif

// Stack below the caller's frame that wipe_stack overwrites: more than the frame of any routine it
// follows (unoptimised frames are several times larger).
inline constexpr size_t kStackWipeBytes = KELM_LOCALS_IN_FRAMES ? 16384 : 1024;
// The same for a whole mode call, whose rounds run below the mode's own buffers (measured: the
// DSTU 7624 modes reach 2.3 KiB below their export once optimised, the table rounds 1.2 KiB).
inline constexpr size_t kModeStackWipeBytes = KELM_LOCALS_IN_FRAMES ? 16384 : 3072;

// Overwrites Bytes of stack just below the caller's frame. A routine that keeps secrets in
// registers (step keys, generator words) has them spilled to its frame, out of reach of a
// WipeOnExit; its caller calls this once the routine has returned, so the frame is gone with them.
// In pieces of at most 2 KiB: glibc clears larger ones with a string instruction whose start-up
// costs more than the clearing (measured: 3 KiB in 25 ns at once, in 15 ns in two pieces). A plain
// frame, so that under AddressSanitizer too the scratch covers the stack right below the caller.
template <size_t Bytes = kStackWipeBytes>
KELM_NOINLINE KELM_PLAIN_FRAME inline void wipe_stack() noexcept {
  constexpr size_t kPiece = 2048;
  unsigned char scratch[Bytes];
  for (size_t at = 0; at < Bytes; at += kPiece) platform::wipe(scratch + at, Bytes - at < kPiece ? Bytes - at : kPiece);
}

// Wipes kModeStackWipeBytes below its scope's frame when the scope ends: for the callers of
// routines that leave secrets in their frames, as the DSTU 7624 rounds leave the block states
// next to the outer key additions (which, with a known plaintext or the ciphertext, give a round
// key) and, unoptimised, round-key words.
class WipeStackOnExit {
 public:
  WipeStackOnExit() noexcept = default;
  ~WipeStackOnExit() { wipe_stack<kModeStackWipeBytes>(); }
  WipeStackOnExit(const WipeStackOnExit&) = delete;
  WipeStackOnExit& operator=(const WipeStackOnExit&) = delete;
};

}  // namespace kelm
