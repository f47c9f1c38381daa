// Where the module takes diskserial.dll from, and how it calls it: only the
// copy in the module's own folder, never one in the current directory or on
// PATH, and whichever calling convention that copy was built with.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "VornixDllFun.h"
#include "gtest/gtest.h"
#include "loaded_image.h"

namespace vornix::wine_test {
namespace {

// "12-34" folds to 1234; the planted copy's "56-78" would fold to 5678.
const unsigned char kBesideNumber[4] = {0xD2, 0x04, 0x00, 0x00};
const unsigned char kPlantedNumber[4] = {0x2E, 0x16, 0x00, 0x00};

// A fresh folder under the temporary directory, removed with its files.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* stem) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    path_ = std::string(temp) + stem + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    RemoveDirectoryA(path_.c_str());
  }
  // Copies a file from beside the test program into this folder.
  bool Add(const char* from, const char* as) {
    std::string to = path_ + "\\" + as;
    files_.push_back(to);
    return CopyFileA(BesideThisProgram(from).c_str(), to.c_str(), FALSE) != 0;
  }
  std::string File(const char* name) const { return path_ + "\\" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// GetComputerID through the module, into a record filled with 0xEE.
int IdThrough(HMODULE module, ComputerIDRecord* id) {
  auto get = ExportOf<decltype(&GetComputerID)>(module, "GetComputerID");
  std::memset(id, 0xEE, sizeof *id);
  EXPECT_NE(get, nullptr);
  return get != nullptr ? get(id, 0x07) : -1;
}

std::string ConventionName(const ::testing::TestParamInfo<const char*>& fake) {
  return fake.index == 0 ? "Cdecl" : "Stdcall";
}

class DiskSerialBesideModule : public ::testing::TestWithParam<const char*> {};

TEST_P(DiskSerialBesideModule, IsLoadedAndCalledWhateverItsConvention) {
  ScratchFolder folder("vxds");
  ASSERT_TRUE(folder.Add("VornixDllFun.dll", "VornixDllFun.dll"));
  ASSERT_TRUE(folder.Add(GetParam(), "diskserial.dll"));
  HMODULE module = LoadLibraryA(folder.File("VornixDllFun.dll").c_str());
  ASSERT_NE(module, nullptr);
  ComputerIDRecord id;
  EXPECT_EQ(IdThrough(module, &id), 1);
  EXPECT_EQ(std::memcmp(id.number, kBesideNumber, 4), 0);
  EXPECT_EQ(id.tag, 0x07);
  for (unsigned char byte : id.mac) EXPECT_EQ(byte, 0xEE);  // the fallback did not run
  EXPECT_EQ(GetModuleHandleA(folder.File("diskserial.dll").c_str()), nullptr) << "not released";
  FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Conventions, DiskSerialBesideModule,
                         ::testing::Values("fake_diskserial_cdecl.dll",
                                           "fake_diskserial_stdcall.dll"),
                         ConventionName);

TEST(DiskSerialPlanted, CopiesInTheCurrentDirectoryAndOnPathAreNeverLoaded) {
  ScratchFolder module_folder("vxmd");
  ScratchFolder planted("vxpl");
  ASSERT_TRUE(module_folder.Add("VornixDllFun.dll", "VornixDllFun.dll"));
  ASSERT_TRUE(planted.Add("fake_diskserial_planted.dll", "diskserial.dll"));
  char old_directory[MAX_PATH];
  GetCurrentDirectoryA(sizeof old_directory, old_directory);
  ASSERT_TRUE(SetCurrentDirectoryA(planted.path().c_str()));
  char old_path[8192] = "";
  GetEnvironmentVariableA("PATH", old_path, sizeof old_path);
  SetEnvironmentVariableA("PATH", (planted.path() + ";" + old_path).c_str());
  HMODULE module = LoadLibraryA(module_folder.File("VornixDllFun.dll").c_str());
  ASSERT_NE(module, nullptr);
  ComputerIDRecord id;
  IdThrough(module, &id);  // the fallback sources may or may not answer here
  EXPECT_NE(std::memcmp(id.number, kPlantedNumber, 4), 0);
  FreeLibrary(module);
  SetCurrentDirectoryA(old_directory);
  SetEnvironmentVariableA("PATH", old_path);
}

}  // namespace
}  // namespace vornix::wine_test
