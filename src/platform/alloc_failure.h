// Allocation-failure injection for tests: both platform files consult it in aligned_alloc16.
#pragma once

namespace kelm::platform {

// True exactly once, for the allocation that the armed countdown reaches (see
// fail_allocation_after in platform.h); false whenever nothing is armed.
bool allocation_should_fail();

}  // namespace kelm::platform
