// What the shipped DLLs bring into a host's process: imports from a short
// list of what their own code calls (no thread, exception or start-up
// runtime, whose imports can suspend threads or rewrite page protection), no
// TLS directory (its callbacks would run on every thread of the host), no
// thread notifications, and a small stripped file.
#include <windows.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "loaded_image.h"

namespace vornix::wine_test {
namespace {

// Who may import a function.
enum Importer : unsigned { kModule = 1, kProvider = 2, kBoth = kModule | kProvider };

struct AllowedImport {
  const char* library;
  const char* function;
  unsigned importers;
};

constexpr AllowedImport kAllowedImports[] = {
    // The outside libraries, loaded at call time from safe places (the wide
    // variant and the error code for systems without the search flags).
    {"kernel32.dll", "LoadLibraryExA", kModule},
    {"kernel32.dll", "LoadLibraryExW", kModule},
    {"kernel32.dll", "GetLastError", kModule},
    {"kernel32.dll", "GetProcAddress", kModule},
    {"kernel32.dll", "FreeLibrary", kModule},
    {"kernel32.dll", "GetModuleHandleExW", kModule},
    {"kernel32.dll", "GetModuleFileNameW", kModule},
    {"kernel32.dll", "GetSystemDirectoryW", kModule},
    // The volume serial of drive C:.
    {"kernel32.dll", "FindFirstFileA", kModule},
    {"kernel32.dll", "FindNextFileA", kModule},
    {"kernel32.dll", "FindClose", kModule},
    {"kernel32.dll", "GetFileInformationByHandle", kModule},
    // Files and devices: the volume serial, and the disk's own serial.
    {"kernel32.dll", "CreateFileA", kBoth},
    {"kernel32.dll", "CloseHandle", kBoth},
    {"kernel32.dll", "DeviceIoControl", kProvider},
    // The adapter list and the device descriptor.
    {"kernel32.dll", "GetProcessHeap", kBoth},
    {"kernel32.dll", "HeapAlloc", kBoth},
    {"kernel32.dll", "HeapFree", kBoth},
    // The entry point.
    {"kernel32.dll", "DisableThreadLibraryCalls", kBoth},
#if defined(__x86_64__)
    // The release on a fault: the bounds of the frame being unwound.
    {"kernel32.dll", "RtlVirtualUnwind", kModule},
#endif
    // Failure messages.
    {"user32.dll", "MessageBoxA", kModule},
    // The C library's string and memory functions, some called by the
    // compiler itself.
    {"msvcrt.dll", "memchr", kBoth},
    {"msvcrt.dll", "memcmp", kBoth},
    {"msvcrt.dll", "memcpy", kBoth},
    {"msvcrt.dll", "memset", kBoth},
    {"msvcrt.dll", "strchr", kModule},
    {"msvcrt.dll", "strcmp", kModule},
    {"msvcrt.dll", "strlen", kModule},
};

struct ShippedDll {
  const char* file_name;
  Importer importer;
  uint64_t stripped_size_limit;
};

void PrintTo(const ShippedDll& dll, std::ostream* out) {
  *out << dll.file_name;
}

constexpr ShippedDll kShippedDlls[] = {
    {"VornixDllFun.dll", kModule, 64 * 1024},
    {"diskserial.dll", kProvider, 24 * 1024},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsAllowed(const ImportedFunction& import, Importer importer) {
  for (const AllowedImport& allowed : kAllowedImports) {
    if ((allowed.importers & importer) != 0 && Lower(import.library) == allowed.library &&
        import.function == allowed.function) {
      return true;
    }
  }
  return false;
}

class ShippedDllImage : public ::testing::TestWithParam<ShippedDll> {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(BesideThisProgram(GetParam().file_name).c_str());
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

TEST_P(ShippedDllImage, ImportsOnlyWhatItsCodeCalls) {
  ImageFacts facts = ReadImageFacts(module_);
  ASSERT_FALSE(facts.imports.empty());
  std::vector<std::string> unexpected;
  for (const ImportedFunction& import : facts.imports) {
    if (!IsAllowed(import, GetParam().importer)) {
      unexpected.push_back(import.library + "!" + import.function);
    }
  }
  EXPECT_EQ(unexpected, std::vector<std::string>{});
}

TEST_P(ShippedDllImage, RunsNothingOnTheHostsThreads) {
  EXPECT_EQ(ReadImageFacts(module_).tls_size, 0u);
  EXPECT_TRUE(ThreadCallsDisabled(module_));
}

// Loaded at a random address, data never executable; on 64-bit Windows
// anywhere in the address space.
TEST_P(ShippedDllImage, AsksForRandomPlacementAndNoExecutableData) {
  uint16_t wanted = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
#if defined(__x86_64__)
  wanted |= IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA;
#endif
  EXPECT_EQ(ReadImageFacts(module_).dll_characteristics & wanted, wanted);
}

TEST_P(ShippedDllImage, StrippedFileStaysSmall) {
  if (ReadImageFacts(module_).has_symbol_table) GTEST_SKIP() << "a build that is not stripped";
  uint64_t size = FileSizeOf(module_);
  ASSERT_GT(size, 0u);
  EXPECT_LE(size, GetParam().stripped_size_limit);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedDllImage, ::testing::ValuesIn(kShippedDlls),
                         [](const ::testing::TestParamInfo<ShippedDll>& param) {
                           std::string name = param.param.file_name;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace vornix::wine_test
