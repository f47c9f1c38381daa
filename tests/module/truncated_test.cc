// The real module with providers cut short first on LD_LIBRARY_PATH (as a
// copy that did not finish leaves them): each counts as missing, and no
// export crashes in the dynamic loader. The real providers lie beside the
// module, but the loader's search finds the cut ones first.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "module_host.h"

namespace vornix::testing {
namespace {

constexpr char kNotFound[] = "错误: iphlpapi.dll动态库文件没找到！\n";

std::vector<char> Contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the program headers end, and where the file bytes of the last
// loadable segment end.
struct Layout {
  size_t headers_end = 0;
  size_t segments_end = 0;
};

Layout LayoutOf(const std::vector<char>& file) {
  Layout layout;
  ElfW(Ehdr) header;
  std::memcpy(&header, file.data(), sizeof header);
  layout.headers_end = header.e_phoff + size_t{header.e_phnum} * header.e_phentsize;
  for (int i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    std::memcpy(&segment, file.data() + header.e_phoff + size_t(i) * header.e_phentsize,
                sizeof segment);
    if (segment.p_type == PT_LOAD) {
      layout.segments_end =
          std::max<size_t>(layout.segments_end, segment.p_offset + segment.p_filesz);
    }
  }
  return layout;
}

struct Cut {
  const char* name;
  size_t (*at)(const Layout&);
};

void PrintTo(const Cut& cut, std::ostream* out) {
  *out << cut.name;
}

const Cut kShortCuts[] = {
    {"InsideTheElfHeader", [](const Layout&) -> size_t { return 10; }},
    {"RightAfterTheProgramHeaders", [](const Layout& l) { return l.headers_end; }},
    {"HalfOfTheSegments", [](const Layout& l) { return l.segments_end / 2; }},
    {"OneByteShortOfTheLastSegment", [](const Layout& l) { return l.segments_end - 1; }},
};

// Both providers, cut alike, into the folder that LD_LIBRARY_PATH names.
void PlaceCutProviders(const Cut& cut) {
  const std::pair<const char*, const char*> providers[] = {
      {VORNIX_IPHLPAPI_FILE, "/libiphlpapi.so"},
      {VORNIX_DISKSERIAL_FILE, "/libdiskserial.so"},
  };
  for (const auto& [from, name] : providers) {
    std::vector<char> file = Contents(from);
    ASSERT_GE(file.size(), sizeof(ElfW(Ehdr)));
    size_t bytes = cut.at(LayoutOf(file));
    ASSERT_LE(bytes, file.size());
    std::ofstream(std::string(VORNIX_TRUNCATED_DIR) + name, std::ios::binary | std::ios::trunc)
        .write(file.data(), static_cast<std::streamsize>(bytes));
  }
}

class CutProvider : public ::testing::TestWithParam<Cut> {
 protected:
  void SetUp() override {
    UseNoDisplay();
    PlaceCutProviders(GetParam());
    ASSERT_TRUE(module_.ok()) << module_.error();
  }
  LoadedModule module_{VORNIX_MODULE_PATH};
};

TEST_P(CutProvider, IpHelperCountsAsMissing) {
  int32_t count = 77;
  unsigned char mac[8] = {};
  std::string shown = CaptureStderr([&] {
    EXPECT_EQ(module_.exports().GetNameAndMAC(nullptr, &count), 1);
    EXPECT_EQ(module_.exports().GetReMoteIPMAC(0x0100007F, mac), 0);
  });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(shown, std::string(kNotFound) + kNotFound);
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
}

// Missing providers are silent for the identity: neither the disk-serial
// message nor any other.
TEST_P(CutProvider, DiskSerialCountsAsMissing) {
  ComputerIDRecord id;
  std::memset(&id, 0xEE, sizeof id);
  std::string shown = CaptureStderr([&] { module_.exports().GetComputerID(&id, 0x07); });
  EXPECT_EQ(shown, "");
  EXPECT_FALSE(IsLoaded("libdiskserial.so"));
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutProvider, ::testing::ValuesIn(kShortCuts),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Cut after the segments (the symbols and debug sections gone), a provider
// holds everything the loader maps: it loads and answers. (Asked for the
// loopback address, which SendARP refuses at once and silently; the adapter
// list would race with links that other programs on this host make.)
TEST(WholeSegments, ProviderWithoutItsSectionsLoads) {
  UseNoDisplay();
  PlaceCutProviders({"AtTheEndOfTheSegments", [](const Layout& l) { return l.segments_end; }});
  LoadedModule module(VORNIX_MODULE_PATH);
  ASSERT_TRUE(module.ok()) << module.error();
  unsigned char mac[8] = {};
  std::string shown =
      CaptureStderr([&] { EXPECT_EQ(module.exports().GetReMoteIPMAC(0x0100007F, mac), 0); });
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(IsLoaded("libiphlpapi.so"));
}

}  // namespace
}  // namespace vornix::testing
