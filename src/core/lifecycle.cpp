// Library start-up (DllMain, KelmInitialize) and teardown (KelmFinalize).
#include "core/lifecycle.h"

#include "kelmbase/core.h"

int32_t KelmInitialized = 0;
kelm::platform::CriticalSection KelmLibraryLock{};
char KelmStartupDirectory[kelm::core::kStartupDirectorySize] = {};
KelmTeardownHook KelmFinalizeHook = nullptr;

namespace kelm::core {

void complete_startup_directory(char* buffer, uint32_t returned, char separator) noexcept {
  const uint32_t n = returned;
  if (n == 0 || n > kStartupDirectorySize) {
    // The query failed, or reported the size it would have needed without writing.
    if (n != 0) buffer[0] = '\0';
    return;
  }
  if (buffer[n - 1] != separator && n + 2 <= kStartupDirectorySize) {
    buffer[n] = separator;
    buffer[n + 1] = '\0';
  }
}

// The standard library's pseudo-random generator is not seeded here: nothing in the library draws
// from it. Primality bases come from the operating system's random source instead, since bases
// an attacker can predict let crafted composites pass.
void KelmInitialize() noexcept {
  if (KelmInitialized != 0) return;
  platform::lock_init(&KelmLibraryLock);
  KelmStartupDirectory[0] = '\0';
  const uint32_t n = platform::current_directory(KelmStartupDirectory, kStartupDirectorySize);
  complete_startup_directory(KelmStartupDirectory, n, platform::directory_separator());
  KelmInitialized = 1;
}

}  // namespace kelm::core

extern "C" int DllMain(void* /*module*/, uint32_t reason, void* /*reserved*/) noexcept {
  if (reason == 1) kelm::core::KelmInitialize();
  return 1;
}

#if !defined(_WIN32)
// The load entry on POSIX systems: the dynamic loader runs this once when the shared object is
// loaded, as the Windows loader calls DllMain for process attach. It sits beside DllMain so that
// a program linking the static library runs it whenever it links the lifecycle at all.
__attribute__((constructor)) static void kelm_load_entry() { DllMain(nullptr, 1, nullptr); }
#endif

// Declared in include/kelmbase/core.h.
extern "C" void KelmFinalize(void) noexcept {
  if (KelmInitialized == 0) return;
  kelm::platform::lock_enter(&KelmLibraryLock);
  if (KelmFinalizeHook != nullptr) KelmFinalizeHook();
  kelm::platform::lock_leave(&KelmLibraryLock);
  kelm::platform::lock_delete(&KelmLibraryLock);
  KelmInitialized = 0;
}
