// The shared-object extent check on small ELF images built by the test: one
// ELF header of this process's own kind, its program header table, and the
// file cut to a chosen size.
#include "elf_extent.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vornix::linux_platform {
namespace {

struct Segment {
  uint32_t type;
  uint64_t offset;
  uint64_t file_size;
};

struct ImageCase {
  const char* what;
  uint64_t program_headers_at;  // e_phoff
  std::vector<Segment> segments;
  size_t file_size;
  ElfExtent expected;
};

constexpr uint64_t kTable = sizeof(ElfW(Ehdr));  // right after the header
constexpr size_t kFile = 4096;

// Offsets whose sum with the length wraps past 2^64 to a small number
// inside the file.
constexpr uint64_t kWrapsToInside = UINT64_MAX - 0xFFF;  // + 0x2000 = 0x1000

const ImageCase kCases[] = {
    {"every loadable segment inside",
     kTable,
     {{PT_LOAD, 0, kFile}, {PT_LOAD, 0x800, 0x800}},
     kFile,
     ElfExtent::kWhole},
    {"a segment ending one byte past the end",
     kTable,
     {{PT_LOAD, 0x800, 0x801}},
     kFile,
     ElfExtent::kShort},
    {"a segment starting past the end",
     kTable,
     {{PT_LOAD, kFile + 1, 0}},
     kFile,
     ElfExtent::kShort},
    {"offset + size wraps past 2^64",
     kTable,
     {{PT_LOAD, kWrapsToInside, 0x2000}},
     kFile,
     ElfExtent::kShort},
    {"a huge size that wraps with the offset",
     kTable,
     {{PT_LOAD, 0x1000, UINT64_MAX - 0x7FF}},
     kFile,
     ElfExtent::kShort},
    {"only non-loadable segments past the end",
     kTable,
     {{PT_NOTE, kWrapsToInside, 0x2000}},
     kFile,
     ElfExtent::kWhole},
    {"the program header table past the end", kFile, {{PT_LOAD, 0, 16}}, kFile, ElfExtent::kShort},
    {"the program header table's place wraps",
     UINT64_MAX - 8,
     {{PT_LOAD, 0, 16}},
     kFile,
     ElfExtent::kShort},
    {"a file shorter than its ELF header", kTable, {}, 16, ElfExtent::kShort},
};

// This process's own ELF header: the kind a loadable object must share.
ElfW(Ehdr) OwnHeader() {
  ElfW(Ehdr) header{};
  int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(pread(fd, &header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
  close(fd);
  return header;
}

std::vector<unsigned char> Image(const ImageCase& c) {
  std::vector<unsigned char> bytes(std::max<size_t>(c.file_size, 1 << 13), 0);
  ElfW(Ehdr) header = OwnHeader();
  header.e_phoff = static_cast<decltype(header.e_phoff)>(c.program_headers_at);
  header.e_phentsize = sizeof(ElfW(Phdr));
  header.e_phnum = static_cast<ElfW(Half)>(c.segments.size());
  std::memcpy(bytes.data(), &header, sizeof header);
  for (size_t i = 0; i < c.segments.size() && c.program_headers_at == kTable; ++i) {
    ElfW(Phdr) segment{};
    segment.p_type = c.segments[i].type;
    segment.p_offset = static_cast<decltype(segment.p_offset)>(c.segments[i].offset);
    segment.p_filesz = static_cast<decltype(segment.p_filesz)>(c.segments[i].file_size);
    std::memcpy(bytes.data() + kTable + i * sizeof segment, &segment, sizeof segment);
  }
  bytes.resize(c.file_size);
  return bytes;
}

ElfExtent ExtentOf(const std::vector<unsigned char>& bytes) {
  int fd = memfd_create("elf-image", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ElfExtent extent = CheckElfExtent(fd);
  close(fd);
  return extent;
}

TEST(ElfExtentTest, LoadableSegmentsMustLieWithinTheFile) {
  for (const ImageCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExtentOf(Image(c)), c.expected);
  }
}

TEST(ElfExtentTest, AnotherMachinesObjectIsForeign) {
  ImageCase whole = kCases[0];
  std::vector<unsigned char> image = Image(whole);
  image[EI_CLASS] = image[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
  EXPECT_EQ(ExtentOf(image), ElfExtent::kForeign);
  image = Image(whole);
  image[0] = 0;  // no ELF magic
  EXPECT_EQ(ExtentOf(image), ElfExtent::kForeign);
}

}  // namespace
}  // namespace vornix::linux_platform
