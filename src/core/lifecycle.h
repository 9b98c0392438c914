// Process-wide start-up and teardown: the library lock, the start-up directory and the flag that
// says both are ready. DllMain runs KelmInitialize on process attach; the host ends with
// KelmFinalize (include/kelmbase/core.h).
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kelm::core {
// Size of KelmStartupDirectory, terminating zero included.
inline constexpr uint32_t kStartupDirectorySize = 1041;
}  // namespace kelm::core

// Non-zero once KelmInitialize has run to its end; cleared by KelmFinalize.
extern int32_t KelmInitialized;
// The one process-wide lock: it serialises building or loading the standard-curve tables and
// their release by KelmFinalize.
extern kelm::platform::CriticalSection KelmLibraryLock;
// The current directory at load with a trailing separator, zero-terminated; empty when the query
// failed or the directory did not fit.
extern char KelmStartupDirectory[kelm::core::kStartupDirectorySize];

// What KelmFinalize runs under KelmLibraryLock before it deletes the lock: the release of the
// process-wide DSTU 4145 standard-curve tables, registered (under the lock) by the layer that
// builds them, so core needs nothing of that layer. Null while nothing is registered.
using KelmTeardownHook = void (*)() noexcept;
extern KelmTeardownHook KelmFinalizeHook;

// The library entry. Reason 1 (process attach) runs KelmInitialize; every other reason does
// nothing. Always returns 1. On Windows the loader calls it; on POSIX the load entry beside it in
// lifecycle.cpp does, once, when the shared object is loaded.
extern "C" int DllMain(void* module, uint32_t reason, void* reserved) noexcept;

namespace kelm::core {

// Initialises the lock and captures the start-up directory once; does nothing when
// KelmInitialized is already set.
void KelmInitialize() noexcept;

// Completes a directory query result in buffer (kStartupDirectorySize bytes, written by a
// current-directory query that returned `returned`): appends the separator and a zero when the
// query succeeded, the directory fitted, does not already end in the separator and there is room
// for both; otherwise leaves the buffer as the query left it, or empty when nothing fitted.
void complete_startup_directory(char* buffer, uint32_t returned, char separator) noexcept;

}  // namespace kelm::core
