// The platform layer: wipe, aligned heap, random source, files, time and locks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/record.h"
#include "platform/platform.h"

namespace kp = kelm::platform;

namespace {

// One guard byte of 0xAA on either side shows a wipe that starts too early or runs too far, for
// each length from 0 to 64.
TEST(Platform, WipeClearsExactlyTheRange) {
  for (size_t n = 0; n <= 64; ++n) {
    std::vector<uint8_t> buf(n + 2, 0xAA);
    kp::wipe(buf.data() + 1, n);
    EXPECT_EQ(0xAA, buf[0]);
    for (size_t i = 1; i <= n; ++i) ASSERT_EQ(0, buf[i]) << "n=" << n << " i=" << i;
    EXPECT_EQ(0xAA, buf[n + 1]);
  }
}

TEST(Platform, AlignedAllocationIs16ByteAligned) {
  for (size_t n : {1u, 15u, 16u, 17u, 4164u, 160536u}) {
    void* p = kp::aligned_alloc16(n);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
    kp::aligned_free(p);
  }
  EXPECT_EQ(nullptr, kp::aligned_alloc16(0));
  // Releasing null has to be harmless on both platforms.
  kp::aligned_free(nullptr);
}

TEST(Platform, RecordsAreZeroFilledAndReleaseIgnoresNull) {
  struct Rec {
    uint64_t a[10];
  };
  Rec* r = kelm::acquire_record<Rec>();
  ASSERT_NE(nullptr, r);
  for (uint64_t v : r->a) EXPECT_EQ(0u, v);
  kelm::release_record(r);
  kelm::release_record<Rec>(nullptr);
}

TEST(Platform, RandomBytesVary) {
  uint8_t a[32] = {}, b[32] = {};
  ASSERT_TRUE(kp::random_bytes(a, sizeof a));
  ASSERT_TRUE(kp::random_bytes(b, sizeof b));
  // Two independent 32-byte draws agree with probability 2^-256, so equality means a broken
  // source.
  EXPECT_NE(0, std::memcmp(a, b, sizeof a));
  EXPECT_TRUE(kp::random_bytes(a, 0));
}

TEST(Platform, FileTimeIsAfter2020) {
  // 2020-01-01 as a file time.
  EXPECT_GT(kp::system_time_as_file_time(), 132223104000000000ull);
}

TEST(Platform, CurrentDirectoryFollowsTheQueryContract) {
  char buf[4096];
  const uint32_t n = kp::current_directory(buf, sizeof buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(n, std::strlen(buf));
  // Needs a directory path of two or more characters: "/" with its zero would fit in two bytes,
  // and the call would then return 1.
  char small[2];
  EXPECT_EQ(n + 1, kp::current_directory(small, sizeof small));  // the size it would need
}

TEST(Platform, FilesRoundTrip) {
  const std::string path = testing::TempDir() + "kelm_platform_file.bin";
  kp::File* f = kp::file_open(path.c_str(), kp::FileMode::kWrite);
  ASSERT_NE(nullptr, f);
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(5u, kp::file_write(f, data, 5));
  // The file is closed before its size is read, since written bytes may still sit in the stream's
  // buffer until then.
  EXPECT_TRUE(kp::file_close(f));
  uint64_t size = 0;
  ASSERT_TRUE(kp::file_size(path.c_str(), &size));
  EXPECT_EQ(5u, size);
  f = kp::file_open(path.c_str(), kp::FileMode::kRead);
  ASSERT_NE(nullptr, f);
  uint8_t back[8] = {};
  // Asks for 8 bytes of a 5-byte file: the short count reports the end of the file and is not an
  // error.
  EXPECT_EQ(5u, kp::file_read(f, back, sizeof back));
  EXPECT_TRUE(kp::file_close(f));
  EXPECT_EQ(0, std::memcmp(data, back, 5));
  EXPECT_TRUE(kp::file_remove(path.c_str()));
  // After removal both the size query and opening for reading must fail; a read open does not
  // create the file.
  EXPECT_FALSE(kp::file_size(path.c_str(), &size));
  EXPECT_EQ(nullptr, kp::file_open(path.c_str(), kp::FileMode::kRead));
}

// Four threads each add 20000 to a plain counter. Without mutual exclusion increments would be
// lost and the total could fall short of 80000.
TEST(Platform, LockSerialisesThreads) {
  auto* cs = kelm::acquire_record<kp::CriticalSection>();
  ASSERT_NE(nullptr, cs);
  kp::lock_init(cs);
  uint64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        kp::lock_enter(cs);
        ++counter;
        kp::lock_leave(cs);
      }
    });
  // All threads must be joined before the counter is read and the lock deleted, since they use
  // both by reference.
  for (auto& th : threads) th.join();
  EXPECT_EQ(80000u, counter);
  kp::lock_delete(cs);
  kelm::release_record(cs);
}

}  // namespace

namespace {

TEST(Platform, AllocationFailureInjectionFailsExactlyOnce) {
  // An argument of 1 lets one allocation through and fails the next. The third succeeds again, so
  // an injected failure does not persist.
  kp::fail_allocation_after(1);
  void* a = kp::aligned_alloc16(16);
  void* b = kp::aligned_alloc16(16);
  void* c = kp::aligned_alloc16(16);
  EXPECT_NE(nullptr, a);
  EXPECT_EQ(nullptr, b);
  EXPECT_NE(nullptr, c);
  kp::aligned_free(a);
  kp::aligned_free(c);
  kp::fail_allocation_after(-1);
}

}  // namespace
