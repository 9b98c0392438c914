// CPU features for the optional fast paths. Two questions are kept apart: the KELM_HAVE_* macros
// say whether this compiler and target can build the feature code; the has_* functions say whether
// the running CPU executes it (CPUID, read once). Code for a feature is marked per function with
// its KELM_TARGET_* attribute, never by building a whole file with -m flags.
//
// Every family chooses its fast paths from these queries alone, so the environment variable
// KELM_CPU=portable (read once, on the first query) makes every has_* answer false and forces the
// portable path everywhere: one machine can test and measure both. KELM_CPU=noavx512 turns off
// the AVX-512 query alone, so the same machine also runs what a processor without AVX-512 gets.
#pragma once

#include <cstdlib>
#include <cstring>

// CPUID, read through GCC's and Clang's <cpuid.h>: x86-64 with GCC or Clang.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KELM_HAVE_CPUID 1
#include <cpuid.h>
#else
#define KELM_HAVE_CPUID 0
#endif

// Carry-less multiplication (PCLMULQDQ): where CPUID is read.
#if KELM_HAVE_CPUID
#define KELM_HAVE_CLMUL 1
#define KELM_TARGET_CLMUL __attribute__((target("pclmul,sse2")))
#else
#define KELM_HAVE_CLMUL 0
#define KELM_TARGET_CLMUL
#endif

// AVX-512 F and BW with VBMI and GFNI: x86-64 with GCC or Clang, not Windows (GCC there does not
// realign the stack for 64-byte vector spills).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define KELM_HAVE_AVX512_VBMI_GFNI 1
#define KELM_TARGET_AVX512_VBMI_GFNI __attribute__((target("avx512f,avx512bw,avx512vbmi,gfni")))
#else
#define KELM_HAVE_AVX512_VBMI_GFNI 0
#define KELM_TARGET_AVX512_VBMI_GFNI
#endif

// AVX2: on the same terms as AVX-512 (GCC on Windows does not realign the stack for 32-byte
// vector spills either).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define KELM_HAVE_AVX2 1
#define KELM_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define KELM_HAVE_AVX2 0
#define KELM_TARGET_AVX2
#endif

namespace kelm::cpu {

// True when the environment variable KELM_CPU is "portable"; read once per process.
inline bool portable_forced() noexcept {
  static const bool forced = [] {
    const char* value = std::getenv("KELM_CPU");
    return value != nullptr && std::strcmp(value, "portable") == 0;
  }();
  return forced;
}

// True when KELM_CPU is "noavx512" (the AVX-512 query answers false); read once per process.
inline bool avx512_forced_off() noexcept {
  static const bool off = [] {
    const char* value = std::getenv("KELM_CPU");
    return value != nullptr && std::strcmp(value, "noavx512") == 0;
  }();
  return off;
}

// The registers CPUID leaf `leaf`, subleaf `sub` returns; false (all zero) where the CPU does not
// report that leaf, and always where CPUID is not read (so every query below answers false).
struct CpuidWords {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};
inline bool cpuid(unsigned leaf, unsigned sub, CpuidWords* r) noexcept {
#if KELM_HAVE_CPUID
  return __get_cpuid_count(leaf, sub, &r->eax, &r->ebx, &r->ecx, &r->edx) != 0;
#else
  (void)leaf, (void)sub, (void)r;
  return false;
#endif
}

// True when the CPU executes PCLMULQDQ (always false where KELM_HAVE_CLMUL is 0 or the portable
// paths are forced).
inline bool has_clmul() noexcept {
  static const bool present = [] {
    CpuidWords r;
    return KELM_HAVE_CLMUL && !portable_forced() && cpuid(1, 0, &r) && (r.ecx & (1u << 1)) != 0;
  }();
  return present;
}

#if KELM_HAVE_AVX512_VBMI_GFNI || KELM_HAVE_AVX2
// True when the OS has enabled XSAVE (OSXSAVE) and saves every register state in `mask` (the XCR0
// bits that XGETBV reports).
inline bool os_saves_state(unsigned mask) noexcept {
  CpuidWords r;
  if (!cpuid(1, 0, &r) || (r.ecx & (1u << 27)) == 0) return false;
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & mask) == mask;
}
#endif

// True when the CPU and the operating system run AVX-512 F and BW with VBMI and GFNI: the OS
// saves the opmask and all ZMM state (XGETBV), CPUID leaf 7 reports the four extensions. Always
// false where KELM_HAVE_AVX512_VBMI_GFNI is 0, the portable paths are forced or KELM_CPU is
// "noavx512".
inline bool has_avx512_vbmi_gfni() noexcept {
#if KELM_HAVE_AVX512_VBMI_GFNI
  static const bool present = [] {
    if (portable_forced() || avx512_forced_off()) return false;
    // SSE, AVX, opmask and both ZMM halves.
    if (!os_saves_state(0xE6)) return false;
    CpuidWords r;
    if (!cpuid(7, 0, &r)) return false;
    const bool f = (r.ebx & (1u << 16)) != 0, bw = (r.ebx & (1u << 30)) != 0;
    const bool vbmi = (r.ecx & (1u << 1)) != 0, gfni = (r.ecx & (1u << 8)) != 0;
    return f && bw && vbmi && gfni;
  }();
  return present;
#else
  return false;
#endif
}

// True when the CPU and the operating system run AVX2: the OS saves the YMM state (XGETBV) and
// CPUID leaf 7 reports AVX2. Always false where KELM_HAVE_AVX2 is 0 or the portable paths are
// forced.
inline bool has_avx2() noexcept {
#if KELM_HAVE_AVX2
  static const bool present = [] {
    if (portable_forced() || !os_saves_state(0x6)) return false;  // SSE and AVX
    CpuidWords r;
    return cpuid(7, 0, &r) && (r.ebx & (1u << 5)) != 0;
  }();
  return present;
#else
  return false;
#endif
}

// True when the CPU executes BMI1 (always false where CPUID is not read or the portable paths
// are forced).
inline bool has_bmi1() noexcept {
  static const bool present = [] {
    CpuidWords r;
    return !portable_forced() && cpuid(7, 0, &r) && (r.ebx & (1u << 3)) != 0;
  }();
  return present;
}

// True when BMI1's BEXTR (a bit field of a register, its start and length in another) runs as a
// single operation: BMI1 on an AMD or Hygon core. Intel cores split it in two, which makes it no
// cheaper than the shift and zero-extension it replaces.
inline bool has_single_op_bextr() noexcept {
  static const bool present = [] {
    CpuidWords r;
    if (!has_bmi1() || !cpuid(0, 0, &r)) return false;
    char vendor[13] = {};
    std::memcpy(vendor, &r.ebx, 4);
    std::memcpy(vendor + 4, &r.edx, 4);
    std::memcpy(vendor + 8, &r.ecx, 4);
    return std::strcmp(vendor, "AuthenticAMD") == 0 || std::strcmp(vendor, "HygonGenuine") == 0;
  }();
  return present;
}

}  // namespace kelm::cpu
