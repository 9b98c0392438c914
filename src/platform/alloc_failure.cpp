// The allocation-failure injection the tests arm; compiled only into the static library they
// link (the shipped library has alloc_failure_off.cpp instead).
#include "platform/alloc_failure.h"

#include <atomic>

#include "platform/platform.h"

namespace kelm::platform {
namespace {
// Calls left before the one that fails; negative when no failure is armed.
std::atomic<int> g_countdown{-1};
}  // namespace

void fail_allocation_after(int n) { g_countdown.store(n < 0 ? -1 : n); }

bool allocation_should_fail() {
  int left = g_countdown.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (g_countdown.compare_exchange_weak(left, left - 1)) return left == 0;
  }
  return false;
}

}  // namespace kelm::platform
