// kelmbase-selftest: loads the KelmBase shared library as a host application does, looks up each
// family's self-test by name, runs those present and prints one line per family with its result
// and time, after the implementations this processor gets. Exits 1 when any self-test fails or is
// missing, or the library cannot be loaded.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/cpu.h"
#include "dstu7624/walk_rounds.h"  // KELM_HAVE_BYTE_WALK_ROUNDS: this build compiled the table rounds

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kDefaultLibrary = "kelmbase.dll";
void* open_library(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }
void* find_symbol(void* lib, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(lib), name));
}
#else
constexpr const char* kDefaultLibrary = "./libkelmbase.so";
void* open_library(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void* find_symbol(void* lib, const char* name) { return dlsym(lib, name); }
#endif

using NoArgTest = int32_t (*)();
using SelectorTest = int32_t (*)(uint32_t);

struct SelfTest {
  const char* family;  // what the line reports
  const char* symbol;  // the exported self-test
  bool takes_selector;
  uint32_t selector;   // for those that take one: the selector that runs every case
};

// Every self-test the library can export. DSTU4145SelfTest's selector picks one of two data sets,
// so it is run once per set with every step enabled.
constexpr SelfTest kSelfTests[] = {
    {"GOST 28147-89", "GOST28147SelfTest", false, 0},
    {"GOST 34.311-95", "GOST34311SelfTest", false, 0},
    {"GOST 34.311-95 HMAC", "GOST34311HMACSelfTest", false, 0},
    {"PBKDF2 (GOST 34.311-95 HMAC)", "PBKDF2SelfTest", false, 0},
    {"PKCS #12 MAC key derivation (GOST 34.311-95)", "PBKDFMACSelfTest", false, 0},
    {"DSTU 4145 pseudo-random generator", "DSTU4145PseudoRNGSelfTest", false, 0},
    {"DSTU 4145 (polynomial basis)", "DSTU4145SelfTest", true, 0x1BE},
    {"DSTU 4145 (normal basis)", "DSTU4145SelfTest", true, 0x1BF},
    {"DSTU 4145 two-party signature", "DSTU4145CoupleSelfTest", false, 0},
    {"DSTU 4145 standard curves", "DSTU4145TestOnStandartParameters", false, 0},
    {"ECDH", "ECDHSelfTest", true, 1},
    {"ECDHUA and key wrap", "ECDHUASelfTest", true, 1},
    {"DSTU 7624:2014", "DSTU7624SelfTest", false, 0},
    {"DSTU 8845:2019", "DSTU8845SelfTest", false, 0},
    {"DSTU 7564:2014", "DSTU7564SelfTest", false, 0},
    {"DSTU 7564:2014 HMAC and MAC", "DSTU7564HMACSelfTest", false, 0},
    {"PKCS #5 PBKDF2 (DSTU 7564)", "PKCS5PBKDF2DSTU7564SelfTest", false, 0},
    {"PKCS #12 PBKDF (DSTU 7564)", "PKCS12PBKDFDSTU7564SelfTest", false, 0},
};

// The fast paths the library chooses on this processor, answered by the same core/cpu.h queries
// its selection reads (so KELM_CPU in this process's environment applies to both).
void print_implementations() {
  const char* forced = std::getenv("KELM_CPU");
  std::printf("%-46s %s\n", "KELM_CPU",
              kelm::cpu::portable_forced()      ? "portable: every portable path forced"
              : kelm::cpu::avx512_forced_off()  ? "noavx512: the AVX-512 paths off"
              : forced == nullptr               ? "not set"
                                                : "not \"portable\" or \"noavx512\": ignored");
  const bool vector_mix = kelm::cpu::has_avx2();
  std::printf("%-46s %s\n", "DSTU 7624 rounds of several blocks",
              kelm::cpu::has_avx512_vbmi_gfni()                ? "AVX-512 VBMI and GFNI vectors"
              : !KELM_HAVE_BYTE_WALK_ROUNDS                    ? "portable rounds"
              : kelm::cpu::has_single_op_bextr() && vector_mix ? "table rounds (BEXTR form, AVX2 InvMixColumns)"
              : kelm::cpu::has_single_op_bextr()               ? "table rounds (BEXTR form)"
                                                               : "table rounds");
  std::printf("%-46s %s\n", "GF(2^n) products (DSTU 7624, DSTU 4145)",
              kelm::cpu::has_clmul() ? "carry-less (PCLMULQDQ)" : "portable");
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : kDefaultLibrary;
  void* lib = open_library(path);
  if (lib == nullptr) {
    std::fprintf(stderr, "kelmbase-selftest: cannot load %s\n", path);
    return 1;
  }
  print_implementations();
  int failed = 0, passed = 0, absent = 0;
  for (const SelfTest& t : kSelfTests) {
    void* fn = find_symbol(lib, t.symbol);
    if (fn == nullptr) {
      std::printf("%-46s not in this build\n", t.family);
      ++absent;
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    const int32_t ok = t.takes_selector ? reinterpret_cast<SelectorTest>(fn)(t.selector)
                                        : reinterpret_cast<NoArgTest>(fn)();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-46s %s  %9.3f ms\n", t.family, ok == 1 ? "pass" : "FAIL", ms);
    (ok == 1 ? passed : failed) += 1;
  }
  std::printf("selftest: %d passed, %d failed, %d not built\n", passed, failed, absent);
  return failed == 0 && absent == 0 ? 0 : 1;
}
