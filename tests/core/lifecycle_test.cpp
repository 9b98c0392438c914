// Library start-up and teardown: the start-up directory rules, DllMain's reasons, KelmFinalize.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/lifecycle.h"
#include "kelmbase/core.h"

namespace {

using kelm::core::kStartupDirectorySize;

// Runs the directory capture on `dir` as a current-directory query would report it.
std::string Capture(const std::string& dir, char sep = '\\') {
  char buffer[kStartupDirectorySize];
  std::memset(buffer, 0x55, sizeof buffer);
  uint32_t returned = 0;
  if (dir.size() + 1 <= kStartupDirectorySize) {
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    returned = static_cast<uint32_t>(dir.size());
  } else {
    returned = static_cast<uint32_t>(dir.size() + 1);  // the size it would need; nothing written
  }
  kelm::core::complete_startup_directory(buffer, returned, sep);
  EXPECT_NE(nullptr, std::memchr(buffer, '\0', sizeof buffer));
  return std::string(buffer);
}

TEST(StartupDirectory, AppendsOneSeparatorWhenRoomAllows) {
  EXPECT_EQ("C:\\work\\", Capture("C:\\work"));
  EXPECT_EQ("C:\\", Capture("C:\\"));  // a root already ends in the separator
  EXPECT_EQ("/home/user/", Capture("/home/user", '/'));
  EXPECT_EQ("/", Capture("/", '/'));
}

TEST(StartupDirectory, LengthLimits) {
  const std::string d1039(1039, 'a');
  EXPECT_EQ(d1039 + "\\", Capture(d1039));     // 1040 characters and the zero fill 1041 bytes
  const std::string d1040(1040, 'a');
  EXPECT_EQ(d1040, Capture(d1040));            // fits, but no room for the separator
  EXPECT_EQ("", Capture(std::string(1041, 'a')));  // does not fit: empty
  EXPECT_EQ("", Capture(std::string(5000, 'a')));
}

TEST(StartupDirectory, FailedQueryLeavesEmptyString) {
  char buffer[kStartupDirectorySize] = {};
  kelm::core::complete_startup_directory(buffer, 0, '/');
  EXPECT_EQ('\0', buffer[0]);
}

TEST(StartupDirectory, CapturedAtLoadWithSeparator) {
  ASSERT_EQ(1, KelmInitialized);  // the load entry ran before main
  const size_t n = std::strlen(KelmStartupDirectory);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(kelm::platform::directory_separator(), KelmStartupDirectory[n - 1]);
}

TEST(Lifecycle, OtherReasonsChangeNothing) {
  ASSERT_EQ(1, KelmInitialized);
  const std::string before = KelmStartupDirectory;
  for (uint32_t reason : {0u, 2u, 3u}) {
    EXPECT_EQ(1, DllMain(nullptr, reason, nullptr));
    EXPECT_EQ(1, KelmInitialized);
    EXPECT_EQ(before, KelmStartupDirectory);
  }
  // A second attach while initialised does nothing either.
  EXPECT_EQ(1, DllMain(nullptr, 1, nullptr));
  EXPECT_EQ(before, KelmStartupDirectory);
}

TEST(Lifecycle, FinaliseRunsTheTeardownHookOnce) {
  ASSERT_EQ(1, KelmInitialized);
  static int hook_calls;
  hook_calls = 0;
  const KelmTeardownHook saved = KelmFinalizeHook;
  KelmFinalizeHook = []() noexcept { ++hook_calls; };
  KelmFinalize();
  EXPECT_EQ(0, KelmInitialized);
  EXPECT_EQ(1, hook_calls);
  KelmFinalize();  // already finalised: nothing
  EXPECT_EQ(0, KelmInitialized);
  EXPECT_EQ(1, hook_calls);
  KelmFinalizeHook = saved;
  // Attach again, as a fresh load would, so the lock is usable afterwards.
  EXPECT_EQ(1, DllMain(nullptr, 1, nullptr));
  EXPECT_EQ(1, KelmInitialized);
  kelm::platform::lock_enter(&KelmLibraryLock);
  kelm::platform::lock_leave(&KelmLibraryLock);
}

}  // namespace
