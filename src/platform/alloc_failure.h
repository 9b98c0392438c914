// Allocation-failure injection for tests: both platform files consult it in aligned_alloc16. The
// static library the tests link defines it with the countdown of fail_allocation_after
// (alloc_failure.cpp); the shared library and the DLL with a check that never fails
// (alloc_failure_off.cpp), so they contain no injection hook at all.
#pragma once

namespace kelm::platform {

// True exactly once, for the allocation that the armed countdown reaches (see
// fail_allocation_after in platform.h); false whenever nothing is armed.
bool allocation_should_fail();

}  // namespace kelm::platform
