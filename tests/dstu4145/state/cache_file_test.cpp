// The standard-curve cache files: written on first use with their exact sizes, loaded by a later
// load without building, and rebuilt (and rewritten) when a byte is flipped, the size is wrong or
// a record does not match its built-in digest even under a valid file digest; garbage in the
// normal-basis working rows is harmless; a link at the name is neither followed nor written
// through; and without a usable start-up directory no file is touched.
#include "dstu4145/state/cache_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/lifecycle.h"
#include "dstu4145/state/standard_tables.h"
#include "state_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace kelm::dstu4145;

constexpr size_t kPBSize = 1765928, kNBSize = 802712;
constexpr size_t kRecord = sizeof(DSTU4145CacheRecord);

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Replaces the trailing digest by the digest of the records as they are now.
void Redigest(std::vector<uint8_t>* file) {
  ASSERT_TRUE(
      DSTU4145CacheDigest(file->data(), file->size() - 32, file->data() + file->size() - 32));
}

// Sets a standard curve, which loads the tables; returns how the load went.
DSTU4145StandardTablesLoad LoadAgain() {
  DSTU4145DropStandardTables();
  test::State s = test::StateOn(test::StandardCurves()[0]);
  EXPECT_EQ(0, s->standard_index);
  return DSTU4145LastStandardTablesLoad();
}

// The records a build gives, with the written file's bytes compared against.
std::vector<uint8_t> Built(uint32_t basis) {
  const uint32_t count = basis == kBasisNormal ? kNBStandardCount : kPBStandardCount;
  std::vector<uint8_t> bytes(count * kRecord + 32);
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(1u,
              DSTU4145BuildStandardRecord(
                  reinterpret_cast<DSTU4145CacheRecord*>(bytes.data() + i * kRecord), basis, i));
  }
  Redigest(&bytes);
  return bytes;
}

class CacheFiles : public testing::Test {
 protected:
  void SetUp() override {
    pb_ = test::CachePath(kPBCacheName);
    nb_ = test::CachePath(kNBCacheName);
    std::error_code ec;
    fs::remove(pb_, ec);
    fs::remove(nb_, ec);
  }
  std::string pb_, nb_;
};

TEST_F(CacheFiles, FirstUseWritesBothThenLaterLoadsRead) {
  const DSTU4145StandardTablesLoad first = LoadAgain();
  EXPECT_EQ(0u, first.pb_from_file);
  EXPECT_EQ(0u, first.nb_from_file);
  EXPECT_EQ(1u, first.pb_written);
  EXPECT_EQ(1u, first.nb_written);
  EXPECT_EQ(kPBSize, fs::file_size(pb_));
  EXPECT_EQ(kNBSize, fs::file_size(nb_));
  EXPECT_EQ(Built(kBasisPolynomial), ReadFile(pb_));
  EXPECT_EQ(Built(kBasisNormal), ReadFile(nb_));
  for (const auto& entry : fs::directory_iterator(test::StartupDirectory())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == kPBCacheName || name == kNBCacheName) << name;  // no temporary left
  }
#if !defined(_WIN32)
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read,
            fs::status(pb_).permissions());
#endif

  const DSTU4145StandardTablesLoad second = LoadAgain();
  EXPECT_EQ(1u, second.pb_from_file);
  EXPECT_EQ(1u, second.nb_from_file);
  EXPECT_EQ(0u, second.pb_written);
  EXPECT_EQ(0u, second.nb_written);
}

#if !defined(_WIN32)
// Run by the next test in a second process: loads the cache files of the directory it is given
// without building or writing.
TEST(CacheFilesChild, LoadsWithoutBuilding) {
  const char* dir = std::getenv("KELM_CACHE_CHILD_DIRECTORY");
  if (dir == nullptr) GTEST_SKIP() << "run by CacheFiles.SecondProcessLoads";
  std::memcpy(KelmStartupDirectory, dir, std::strlen(dir) + 1);
  const DSTU4145StandardTablesLoad load = LoadAgain();
  EXPECT_EQ(1u, load.pb_from_file);
  EXPECT_EQ(1u, load.nb_from_file);
  EXPECT_EQ(0u, load.pb_written + load.nb_written);
}

TEST_F(CacheFiles, SecondProcessLoads) {
  LoadAgain();
  const auto written = fs::last_write_time(pb_);
  ASSERT_EQ(0, setenv("KELM_CACHE_CHILD_DIRECTORY", test::StartupDirectory().c_str(), 1));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const int status =
      std::system(("'" + self + "'" + " --gtest_filter=CacheFilesChild.LoadsWithoutBuilding" +
                   " > /dev/null 2>&1")
                      .c_str());
  unsetenv("KELM_CACHE_CHILD_DIRECTORY");
  EXPECT_EQ(0, status);
  EXPECT_EQ(written, fs::last_write_time(pb_));
}
#endif

TEST_F(CacheFiles, FlippedByteAndBadSizesAreRebuilt) {
  LoadAgain();
  const std::vector<uint8_t> good_pb = ReadFile(pb_), good_nb = ReadFile(nb_);
  struct Case {
    const char* what;
    bool normal;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"flipped record byte", false, good_pb});
  cases.back().bytes[5 * kRecord + 4000] ^= 0x10;
  cases.push_back({"flipped digest byte", true, good_nb});
  cases.back().bytes.back() ^= 1;
  cases.push_back({"32 bytes", false, std::vector<uint8_t>(good_pb.end() - 32, good_pb.end())});
  cases.push_back({"half a record more", true, good_nb});
  cases.back().bytes.insert(cases.back().bytes.end() - 32, kRecord / 2, 0);
  cases.push_back({"10 records with their digest", false,
                   std::vector<uint8_t>(good_pb.begin(), good_pb.begin() + 10 * kRecord + 32)});
  Redigest(&cases.back().bytes);
  cases.push_back({"empty", true, {}});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteFile(k.normal ? nb_ : pb_, k.bytes);
    const DSTU4145StandardTablesLoad load = LoadAgain();
    EXPECT_EQ(k.normal ? 1u : 0u, load.pb_from_file);
    EXPECT_EQ(k.normal ? 0u : 1u, load.nb_from_file);
    EXPECT_EQ(k.normal ? 1u : 0u, load.nb_written);
    EXPECT_EQ(good_pb, ReadFile(pb_));
    EXPECT_EQ(good_nb, ReadFile(nb_));
  }
}

// A record changed and the file digest made to fit: the built-in record digest refuses it, so the
// file cannot change what the library computes.
TEST_F(CacheFiles, PlantedRecordWithValidFileDigestIsRebuilt) {
  LoadAgain();
  const std::vector<uint8_t> good = ReadFile(pb_);
  std::vector<uint8_t> planted = good;
  auto* records = reinterpret_cast<DSTU4145CacheRecord*>(planted.data());
  records[0].comb.entry[3].X[0] ^= 1;  // a wrong table entry
  records[1].curve.field.w = 19;       // a word count that would overrun
  Redigest(&planted);
  WriteFile(pb_, planted);
  const DSTU4145StandardTablesLoad load = LoadAgain();
  EXPECT_EQ(0u, load.pb_from_file);
  EXPECT_EQ(1u, load.pb_written);
  EXPECT_EQ(good, ReadFile(pb_));
  const DSTU4145CacheRecord* r = DSTU4145StandardRecord(kBasisPolynomial, 1);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(6u, r->curve.field.w);

  // A normal-basis record with a chain length of 0 or an index entry of m.
  for (int variant = 0; variant < 2; ++variant) {
    std::vector<uint8_t> nb = Built(kBasisNormal);
    auto* nr = reinterpret_cast<DSTU4145CacheRecord*>(nb.data());
    if (variant == 0) nr[2].nb_field.chain_length = 0;
    if (variant == 1) nr[3].nb_field.index[1] = nr[3].m;
    Redigest(&nb);
    WriteFile(nb_, nb);
    EXPECT_EQ(0u, LoadAgain().nb_from_file) << variant;
  }
}

// Garbage in the normal-basis working rows and chain intermediates (under a valid file digest)
// is not part of a record's meaning: the file loads, is not rewritten, and the tables hold zeros
// there.
TEST_F(CacheFiles, GarbageInWorkingRowsLoadsWithoutRewrite) {
  LoadAgain();
  std::vector<uint8_t> nb = ReadFile(nb_);
  auto* records = reinterpret_cast<DSTU4145CacheRecord*>(nb.data());
  for (uint32_t i = 0; i < kNBStandardCount; ++i) {
    std::memset(records[i].nb_field.working_rows, 0xC3, sizeof records[i].nb_field.working_rows);
    std::memset(records[i].nb_field.chain_intermediate, 0x3C,
                sizeof records[i].nb_field.chain_intermediate);
  }
  Redigest(&nb);
  WriteFile(nb_, nb);
  const DSTU4145StandardTablesLoad load = LoadAgain();
  EXPECT_EQ(1u, load.nb_from_file);
  EXPECT_EQ(0u, load.nb_written);
  EXPECT_EQ(nb, ReadFile(nb_));
  const DSTU4145CacheRecord* r = DSTU4145StandardRecord(kBasisNormal, 4);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(0u, r->nb_field.working_rows[100][3]);
  EXPECT_EQ(0u, r->nb_field.chain_intermediate[5][5]);
}

// A symbolic link at a cache name is not read through and not written through; the tables are
// built and kept in memory.
TEST_F(CacheFiles, SymbolicLinkAtTheNameIsLeftAlone) {
  LoadAgain();
  const std::string target = test::StartupDirectory() + "target.bin";
  std::error_code ec;
  fs::rename(pb_, target, ec);  // a valid cache file, reachable only through the link
  ASSERT_FALSE(ec);
  fs::create_symlink(target, pb_, ec);
  if (ec) GTEST_SKIP() << "symbolic links unavailable: " << ec.message();
  const std::vector<uint8_t> before = ReadFile(target);
  DSTU4145StandardTablesLoad load = LoadAgain();
  EXPECT_EQ(0u, load.pb_from_file);
  EXPECT_EQ(0u, load.pb_written);
  EXPECT_TRUE(fs::is_symlink(pb_));
  EXPECT_EQ(before, ReadFile(target));

  // A dangling link: its target is not created.
  fs::remove(pb_);
  fs::remove(target);
  fs::create_symlink(target, pb_);
  load = LoadAgain();
  EXPECT_EQ(0u, load.pb_written);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(pb_));
}

// A directory at the name is not replaced either.
TEST_F(CacheFiles, DirectoryAtTheNameIsLeftAlone) {
  fs::create_directory(pb_);
  const DSTU4145StandardTablesLoad load = LoadAgain();
  EXPECT_EQ(0u, load.pb_written);
  EXPECT_EQ(1u, load.nb_written);
  EXPECT_TRUE(fs::is_directory(pb_));
  fs::remove(pb_);
}

// A start-up directory without its trailing separator (the 1040-character case) or empty: no
// file is read or written.
TEST_F(CacheFiles, NoUsableDirectoryNoFiles) {
  const std::string saved = KelmStartupDirectory;
  for (const std::string& dir : {saved.substr(0, saved.size() - 1), std::string()}) {
    std::memcpy(KelmStartupDirectory, dir.c_str(), dir.size() + 1);
    const DSTU4145StandardTablesLoad load = LoadAgain();
    EXPECT_EQ(0u, load.pb_written + load.nb_written + load.pb_from_file + load.nb_from_file);
  }
  std::memcpy(KelmStartupDirectory, saved.c_str(), saved.size() + 1);
  EXPECT_FALSE(fs::exists(pb_));
  EXPECT_FALSE(fs::exists(nb_));
}

}  // namespace
