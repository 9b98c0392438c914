// The library lock on Windows is a native CRITICAL_SECTION: the platform calls and the Win32
// critical-section calls see the same object.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <thread>

#include "core/lifecycle.h"
#include "core/record.h"
#include "platform/platform.h"

namespace kp = kelm::platform;

namespace {

CRITICAL_SECTION* Native(kp::CriticalSection* cs) {
  return reinterpret_cast<CRITICAL_SECTION*>(cs->storage);
}

// Whether another thread can take the section now (it leaves it again at once).
bool OtherThreadCanEnter(CRITICAL_SECTION* cs) {
  bool entered = false;
  std::thread([&] {
    entered = TryEnterCriticalSection(cs) != 0;
    if (entered) LeaveCriticalSection(cs);
  }).join();
  return entered;
}

TEST(WindowsLock, LibraryLockIsACriticalSection) {
  ASSERT_EQ(1, KelmInitialized);
  CRITICAL_SECTION* cs = Native(&KelmLibraryLock);
  EXPECT_TRUE(OtherThreadCanEnter(cs));
  kp::lock_enter(&KelmLibraryLock);
  EXPECT_EQ(static_cast<uintptr_t>(GetCurrentThreadId()),
            reinterpret_cast<uintptr_t>(cs->OwningThread));
  EXPECT_EQ(1, cs->RecursionCount);
  EXPECT_FALSE(OtherThreadCanEnter(cs));
  kp::lock_leave(&KelmLibraryLock);
  EXPECT_EQ(0, cs->RecursionCount);
  EXPECT_EQ(nullptr, cs->OwningThread);
  EXPECT_TRUE(OtherThreadCanEnter(cs));
}

TEST(WindowsLock, PlatformAndWin32CallsShareTheSection) {
  auto* lock = kelm::acquire_record<kp::CriticalSection>();
  ASSERT_NE(nullptr, lock);
  kp::lock_init(lock);
  CRITICAL_SECTION* cs = Native(lock);
  // Taken by one interface, the section is held for the other; released by one, free for both.
  EnterCriticalSection(cs);
  EXPECT_FALSE(OtherThreadCanEnter(cs));
  LeaveCriticalSection(cs);
  kp::lock_enter(lock);
  EXPECT_EQ(1, cs->RecursionCount);
  EXPECT_FALSE(OtherThreadCanEnter(cs));
  kp::lock_leave(lock);
  EXPECT_TRUE(OtherThreadCanEnter(cs));
  kp::lock_delete(lock);
  kelm::release_record(lock);
}

}  // namespace
