// The built VornixDllFun.dll as the Windows loader sees it.
#include <windows.h>

#include <algorithm>
#include <cctype>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "loaded_image.h"

namespace vornix::wine_test {
namespace {

using ::testing::ElementsAreArray;

#if defined(__x86_64__)
// Listed by ordinal, the order in which ReadImageFacts sorts. The first two are the constructor
// and the assignment operator of CDllFun, whose MSVC-decorated names depend on the target: QEAA
// here, QAE with thiscall on 32-bit.
const NamedExport kExpectedExports[] = {
    {1, "??0CDllFun@@QEAA@XZ"}, {2, "??4CDllFun@@QEAAAEAV0@AEBV0@@Z"},
    {3, "GetComputerID"},       {4, "GetIPMAC"},
    {5, "GetNameAndMAC"},       {6, "GetReMoteIPMAC"},
};
constexpr uint16_t kMachine = IMAGE_FILE_MACHINE_AMD64;
#else
const NamedExport kExpectedExports[] = {
    {1, "??0CDllFun@@QAE@XZ"}, {2, "??4CDllFun@@QAEAAV0@ABV0@@Z"},
    {3, "GetComputerID"},      {4, "GetIPMAC"},
    {5, "GetNameAndMAC"},      {6, "GetReMoteIPMAC"},
};
constexpr uint16_t kMachine = IMAGE_FILE_MACHINE_I386;
#endif

// Import tables may spell a library in any case, so names are lowered before comparing. The
// unsigned char parameter matters because tolower is undefined for negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

class ModuleLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("VornixDllFun.dll");
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  // Runs even when the assertion in SetUp failed, hence the null check.
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

TEST_F(ModuleLayout, ExportsExactlyTheSixNamesAtOrdinalsOneToSix) {
  ImageFacts facts = ReadImageFacts(module_);
  EXPECT_EQ(facts.ordinal_base, 1u);
  // This count includes functions exported without a name, which the list of names below would not
  // reveal.
  EXPECT_EQ(facts.function_count, 6u);
  EXPECT_THAT(facts.exports, ElementsAreArray(kExpectedExports));
}

TEST_F(ModuleLayout, LookupsByNameAndByOrdinalAgree) {
  for (const NamedExport& expected : kExpectedExports) {
    FARPROC by_name = GetProcAddress(module_, expected.name.c_str());
    // The ordinal travels in place of the name pointer, which GetProcAddress recognises by its
    // zero high part.
    FARPROC by_ordinal = GetProcAddress(module_, MAKEINTRESOURCEA(expected.ordinal));
    ASSERT_NE(by_name, nullptr) << expected.name;
    EXPECT_EQ(by_name, by_ordinal) << expected.name;
  }
  // Ordinal 7 is one past the last, and the name differs from the real export only in the case of
  // one letter: lookups are case-sensitive.
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(7)), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "GetRemoteIPMAC"), nullptr);
}

TEST_F(ModuleLayout, ImportsOnlySystemLibrariesAndNotIpHelper) {
  ImageFacts facts = ReadImageFacts(module_);
  std::vector<std::string> imported;
  for (const std::string& dll : facts.imported_dlls) imported.push_back(Lower(dll));
  // The first check demands both libraries; the second admits nothing beyond them except
  // msvcrt.dll, so a static import of iphlpapi.dll fails here.
  EXPECT_THAT(imported, ::testing::IsSupersetOf({"kernel32.dll", "user32.dll"}));
  EXPECT_THAT(imported,
              ::testing::Each(::testing::AnyOf("kernel32.dll", "user32.dll", "msvcrt.dll")));
}

// The dispatcher only calls a handler of an image that does not say NO_SEH,
// and with a load-configuration table only the handlers it lists.
TEST_F(ModuleLayout, LetsTheDispatcherCallItsUnwindHandler) {
  ImageFacts facts = ReadImageFacts(module_);
  EXPECT_EQ(facts.machine, kMachine);
  EXPECT_EQ(facts.dll_characteristics & IMAGE_DLLCHARACTERISTICS_NO_SEH, 0);
  EXPECT_EQ(facts.load_config_size, 0u);
}

// Stands outside the fixture, whose own reference would keep the module loaded after FreeLibrary.
// The opening check matters for the same reason: the library is unmapped only when its last
// reference goes.
TEST(ModuleLifetime, LoadingAndUnloadingLeavesNothingLoaded) {
  ASSERT_EQ(GetModuleHandleA("VornixDllFun.dll"), nullptr);
  HMODULE module = LoadLibraryA("VornixDllFun.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleA("VornixDllFun.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr);
}

}  // namespace
}  // namespace vornix::wine_test
