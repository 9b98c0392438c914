// kelmbase.dll loaded by the Windows loader: its DllMain runs on process attach and captures the
// current directory with a trailing backslash; thread attach and detach change nothing; a fresh
// load after unloading captures again. The start-up directory is not exported, so the test finds
// it in the loaded image: the one place in the DLL's writable sections holding a freshly made
// directory's name with the backslash and the terminating zero.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string DllPath() {
  std::string path = KELM_DLL_PATH;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string CurrentDirectory() {
  char buf[MAX_PATH + 1];
  const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// Offsets from the image base of every occurrence of `bytes` in the module's writable sections.
std::vector<size_t> FindInWritableSections(HMODULE module, const std::string& bytes) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  std::vector<size_t> found;
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if ((section->Characteristics & IMAGE_SCN_MEM_WRITE) == 0) continue;
    const size_t size = section->Misc.VirtualSize;
    for (size_t at = 0; at + bytes.size() <= size; ++at)
      if (std::memcmp(base + section->VirtualAddress + at, bytes.data(), bytes.size()) == 0)
        found.push_back(section->VirtualAddress + at);
  }
  return found;
}

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentDirectory();
    ASSERT_FALSE(saved_.empty());
    char temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    // A name no image holds before DllMain writes it.
    const std::string name = std::string(temp) + "kelm_loader_" +
                             std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(GetTickCount64());
    ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(name.c_str()));
    dir_ = CurrentDirectory();  // as the system spells it
    ASSERT_TRUE(SetCurrentDirectoryA(saved_.c_str()));
  }

  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    SetCurrentDirectoryA(saved_.c_str());
    RemoveDirectoryA(dir_.c_str());
  }

  // Loads the DLL (by its full path) with `dir` as the current directory, then restores it.
  void LoadFrom(const std::string& dir) {
    ASSERT_EQ(nullptr, module_);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    module_ = LoadLibraryA(DllPath().c_str());
    ASSERT_TRUE(SetCurrentDirectoryA(saved_.c_str()));
    ASSERT_NE(nullptr, module_) << DllPath() << ": error " << GetLastError();
  }

  void Unload() {
    ASSERT_TRUE(FreeLibrary(module_));
    module_ = nullptr;
    ASSERT_EQ(nullptr, GetModuleHandleA("kelmbase.dll"));  // really unmapped
  }

  // Loads from the fresh directory and returns the offset of the start-up directory in the image.
  size_t LoadAndLocate() {
    LoadFrom(dir_);
    if (module_ == nullptr) return 0;
    const std::vector<size_t> at = FindInWritableSections(module_, dir_ + "\\" + '\0');
    EXPECT_EQ(1u, at.size()) << "start-up directory " << dir_ << "\\ not found exactly once";
    EXPECT_TRUE(FindInWritableSections(module_, dir_ + '\0').empty()) << "stored without backslash";
    return at.empty() ? 0 : at[0];
  }

  std::string StringAt(size_t offset) const {
    return std::string(reinterpret_cast<const char*>(module_) + offset);
  }

  std::string saved_, dir_;
  HMODULE module_ = nullptr;
};

TEST_F(Loader, ProcessAttachCapturesTheDirectoryWithOneBackslash) {
  ASSERT_NE(dir_.back(), '\\');
  const size_t at = LoadAndLocate();
  ASSERT_NE(0u, at);
  EXPECT_EQ(dir_ + "\\", StringAt(at));
}

TEST_F(Loader, ThreadAttachAndDetachChangeNothing) {
  const size_t at = LoadAndLocate();
  ASSERT_NE(0u, at);
  // A thread started and ended while another directory is current reaches DllMain with the
  // thread reasons.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  std::thread([] {}).join();
  ASSERT_TRUE(SetCurrentDirectoryA(saved_.c_str()));
  EXPECT_EQ(dir_ + "\\", StringAt(at));
}

TEST_F(Loader, FreshLoadCapturesAgainAndKeepsARootAsItIs) {
  const size_t at = LoadAndLocate();
  ASSERT_NE(0u, at);
  Unload();
  LoadFrom("C:\\");
  EXPECT_EQ("C:\\", StringAt(at));  // a root already ends in a backslash
}

TEST_F(Loader, ExportsKelmFinalizeButNotDllMain) {
  LoadFrom(dir_);
  ASSERT_NE(nullptr, module_);
  EXPECT_EQ(nullptr, GetProcAddress(module_, "DllMain"));
  auto* finalize = reinterpret_cast<void (*)()>(GetProcAddress(module_, "KelmFinalize"));
  ASSERT_NE(nullptr, finalize);
  finalize();
  finalize();  // already finalised: nothing
}

}  // namespace
