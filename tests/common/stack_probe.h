// Looks at the stack a routine has just returned from, to check that it left no secret there.
// The copy reads the probe's own frame, which lies over the frames of the routines the caller
// called last; an empty asm tells the compiler that the frame may hold anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace test {

inline constexpr size_t kStackProbeBytes = 8192;

// Copies kStackProbeBytes bytes of stack just below the caller's frame into out (that many bytes,
// allocated before the calls under test so that the copy itself needs no allocation).
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
inline void CopyStackBelow(uint8_t* out) {
  uint8_t probe[kStackProbeBytes];
#if defined(__GNUC__) || defined(__clang__)
  __asm__ volatile("" : : "r"(probe) : "memory");
#endif
  // A plain loop: a library call here could be bound lazily, and the binder saves the vector
  // registers on the stack, still holding whatever the routine under test left in them.
  const volatile uint8_t* in = probe;
  for (size_t i = 0; i < kStackProbeBytes; ++i) out[i] = in[i];
}

// How many of the non-zero `words` occur at a sizeof(T)-aligned offset of stack (zero words are
// skipped: the stack holds zeros anyway, and a wiped stack only zeros).
template <typename T>
size_t CountOnStack(const std::vector<uint8_t>& stack, const std::vector<T>& words) {
  size_t found = 0;
  for (const T w : words) {
    if (w == 0) continue;
    for (size_t i = 0; i + sizeof(T) <= stack.size(); i += sizeof(T)) {
      T v;
      std::memcpy(&v, stack.data() + i, sizeof v);
      if (v == w) {
        ++found;
        break;
      }
    }
  }
  return found;
}

}  // namespace test
