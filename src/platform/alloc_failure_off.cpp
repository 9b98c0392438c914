// The allocation check of the shipped library: no allocation is made to fail. The shared library
// and the DLL link this file; only the static library the tests link gets alloc_failure.cpp.
#include "platform/alloc_failure.h"

namespace kelm::platform {

bool allocation_should_fail() { return false; }

}  // namespace kelm::platform
