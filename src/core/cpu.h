// CPU features for the optional fast paths. Two questions kept apart: KELM_HAVE_CLMUL says whether
// this compiler and target can build carry-less-multiplication code (else those files are empty);
// kelm::cpu::has_clmul() says whether the running processor has PCLMULQDQ (read once).
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KELM_HAVE_CLMUL 1
// Functions using the intrinsics carry this attribute; their files are not built with -mpclmul.
#define KELM_TARGET_CLMUL __attribute__((target("pclmul,sse2")))
#include <cpuid.h>
#else
#define KELM_HAVE_CLMUL 0
#define KELM_TARGET_CLMUL
#endif

namespace kelm::cpu {

// CPUID leaf 1, ECX bit 1.
inline bool has_clmul() noexcept {
#if KELM_HAVE_CLMUL
  static const bool present = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    return (c & (1u << 1)) != 0;
  }();
  return present;
#else
  return false;
#endif
}

}  // namespace kelm::cpu
