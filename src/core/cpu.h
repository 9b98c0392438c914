// CPU features for the optional fast paths. Two questions are kept apart: KELM_HAVE_CLMUL says
// whether this compiler and target can build the carry-less-multiplication code (x86-64 with GCC
// or Clang); kelm::cpu::has_clmul() says whether the running CPU executes it (CPUID leaf 1, ECX
// bit 1, read once). Code for a feature is marked per function with KELM_TARGET_CLMUL, never by
// building a whole file with -mpclmul.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KELM_HAVE_CLMUL 1
#define KELM_TARGET_CLMUL __attribute__((target("pclmul,sse2")))
#include <cpuid.h>
#else
#define KELM_HAVE_CLMUL 0
#define KELM_TARGET_CLMUL
#endif

namespace kelm::cpu {

// True when the CPU executes PCLMULQDQ (always false where KELM_HAVE_CLMUL is 0).
inline bool has_clmul() noexcept {
#if KELM_HAVE_CLMUL
  static const bool present = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & (1u << 1)) != 0;
  }();
  return present;
#else
  return false;
#endif
}

}  // namespace kelm::cpu
