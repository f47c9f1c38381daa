// The folder beside the module, in a folder whose name lies outside the
// ANSI code page: the module loads diskserial.dll from it, and vornix-info
// finds that same file there (its provider_library.cc, built here as the
// tool builds it).
#include <windows.h>

#include <cstring>
#include <string>

#include "VornixDllFun.h"
#include "gtest/gtest.h"
#include "loaded_image.h"
#include "provider_library.h"

namespace vornix::wine_test {
namespace {

std::string Utf8(const std::wstring& text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
  utf8.pop_back();
  return utf8;
}

std::wstring Wide(const std::string& text) {
  int chars = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(chars > 0 ? chars : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), chars);
  wide.pop_back();
  return wide;
}

// "%TEMP%\vornix 测试 Ü<pid>", removed with its files.
class WideFolder {
 public:
  WideFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ =
        std::wstring(temp) + L"vornix \u6d4b\u8bd5 \u00dc" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~WideFolder() {
    DeleteFileW(File(L"VornixDllFun.dll").c_str());
    DeleteFileW(File(L"diskserial.dll").c_str());
    RemoveDirectoryW(path_.c_str());
  }
  bool Add(const char* from, const wchar_t* as) {
    return CopyFileW(Wide(BesideThisProgram(from)).c_str(), File(as).c_str(), FALSE) != 0;
  }
  std::wstring File(const wchar_t* name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

TEST(ProviderFolder, AFolderOutsideTheAnsiCodePageWorksForTheModuleAndTheTool) {
  WideFolder folder;
  ASSERT_TRUE(folder.Add("VornixDllFun.dll", L"VornixDllFun.dll"));
  ASSERT_TRUE(folder.Add("fake_diskserial_cdecl.dll", L"diskserial.dll"));
  HMODULE module = LoadLibraryW(folder.File(L"VornixDllFun.dll").c_str());
  ASSERT_NE(module, nullptr);

  // The module's own load: "12-34" folds to 1234.
  auto get_id = reinterpret_cast<decltype(&GetComputerID)>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "GetComputerID")));
  ASSERT_NE(get_id, nullptr);
  ComputerIDRecord id;
  std::memset(&id, 0xEE, sizeof id);
  EXPECT_EQ(get_id(&id, 7), 1);
  const unsigned char kBesideNumber[4] = {0xD2, 0x04, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(id.number, kBesideNumber, 4), 0);

  // The tool's: the same file, named as it is.
  vornix_info::HostModule host;
  host.handle = module;
  vornix_info::ProviderLibrary library;
  std::string error;
  ASSERT_TRUE(vornix_info::OpenProviderLibrary(host, "diskserial.dll", &library, &error)) << error;
  EXPECT_EQ(library.path, Utf8(folder.File(L"diskserial.dll")));
  EXPECT_EQ(library.handle, GetModuleHandleW(folder.File(L"diskserial.dll").c_str()));
  EXPECT_NE(vornix_info::ResolveProviderEntry(library, "GetSerialNumber"), nullptr);
  vornix_info::CloseProviderLibrary(&library);
  FreeLibrary(module);
}

}  // namespace
}  // namespace vornix::wine_test
