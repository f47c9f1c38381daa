// The version resource of every shipped DLL and program, as Windows reads
// it (a file's Properties, installers): the fixed numbers and the strings.
#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "loaded_image.h"

namespace vornix::wine_test {
namespace {

struct ShippedFile {
  const char* file_name;
  uint32_t file_type;  // VFT_DLL or VFT_APP
};

// GoogleTest finds this overload through the type's namespace and names the file in failure
// messages instead of dumping the struct's bytes.
void PrintTo(const ShippedFile& file, std::ostream* out) {
  *out << file.file_name;
}

// Both tests below run once for each row, so a new row is enough to cover another file.
constexpr ShippedFile kShippedFiles[] = {
    {"VornixDllFun.dll", VFT_DLL},
    {"diskserial.dll", VFT_DLL},
    {"vornix-info.exe", VFT_APP},
};

class VersionResource : public ::testing::TestWithParam<ShippedFile> {
 protected:
  void SetUp() override {
    path_ = BesideThisProgram(GetParam().file_name);
    DWORD size = GetFileVersionInfoSizeA(path_.c_str(), nullptr);
    // A size of 0 means failure, and the fatal assertion stops before an empty buffer is queried.
    ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, data_.data()));
  }
  // A string of the U.S. English, Unicode table; "" when missing.
  std::string String(const char* name) {
    // The key joins language 0409 and code page 04B0 (1200 in hex), as in
    // \StringFileInfo\040904B0\FileVersion.
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data_.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
      return "";
    }
    // value points into data_; the conversion to std::string copies it up to its terminator.
    return value;
  }
  std::string path_;
  // Holds the raw version block that VerQueryValueA returns pointers into, so it must not be
  // resized while such a pointer is in use.
  std::string data_;
};

TEST_P(VersionResource, FixedPartGivesTheProjectVersionAndTheFileType) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each half packs two 16-bit numbers: version 1.2.3 gives 0x00010002 here and 0x00030000 in the
  // lower half.
  EXPECT_EQ(fixed->dwFileVersionMS, (VORNIX_VERSION_MAJOR << 16) | VORNIX_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, VORNIX_VERSION_PATCH << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, GetParam().file_type);
}

TEST_P(VersionResource, StringsNameTheProductTheFileAndTheLicenceHolder) {
  EXPECT_EQ(String("FileVersion"), VORNIX_VERSION);
  EXPECT_EQ(String("ProductVersion"), VORNIX_VERSION);
  EXPECT_EQ(String("ProductName"), "VornixDllFun");
  EXPECT_EQ(String("OriginalFilename"), GetParam().file_name);
  // String gives "" for a missing entry too, so this catches both an absent and an empty
  // description.
  EXPECT_NE(String("FileDescription"), "");
  EXPECT_EQ(String("LegalCopyright"), VORNIX_COPYRIGHT);
}

INSTANTIATE_TEST_SUITE_P(Shipped, VersionResource, ::testing::ValuesIn(kShippedFiles),
                         [](const ::testing::TestParamInfo<ShippedFile>& param) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs them unique, so the extension is cut and the one hyphenated
                           // stem is mapped by hand.
                           std::string name = param.param.file_name;
                           std::string id = name.substr(0, name.find('.'));
                           return id == "vornix-info" ? std::string("vornix_info") : id;
                         });

}  // namespace
}  // namespace vornix::wine_test
