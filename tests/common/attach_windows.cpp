// Windows test programs link the library statically, so the loader never calls its DllMain. This
// makes the process-attach call before main, as loading kelmbase.dll does.
#if defined(_WIN32)

#include <windows.h>

#include "core/lifecycle.h"

namespace {
const int attached = DllMain(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
}  // namespace

#endif  // _WIN32
