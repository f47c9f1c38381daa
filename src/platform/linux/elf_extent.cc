#include "elf_extent.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/kernel_calls.h"

namespace vornix::linux_platform {
namespace {

// Program header tables are a dozen entries; a larger one is left to the
// loader.
constexpr int kMaxProgramHeaders = 64;

bool ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// This module's own ELF header, as mapped: the class and machine a loadable
// object must share with it.
const ElfW(Ehdr) * OwnHeader() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&CheckElfExtent), &info) == 0) return nullptr;
  return static_cast<const ElfW(Ehdr)*>(info.dli_fbase);
}

bool SameKind(const ElfW(Ehdr) & header) {
  const ElfW(Ehdr)* own = OwnHeader();
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && own != nullptr &&
         header.e_ident[EI_CLASS] == own->e_ident[EI_CLASS] &&
         header.e_ident[EI_DATA] == own->e_ident[EI_DATA] && header.e_machine == own->e_machine;
}

// Whether the bytes [offset, offset + length) lie within a file of size
// bytes, without computing a sum that could wrap.
bool WithinFile(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

bool SegmentsFit(int fd, const ElfW(Ehdr) & header, off_t size) {
  ElfW(Phdr) segments[kMaxProgramHeaders];
  size_t table = static_cast<size_t>(header.e_phnum) * sizeof(ElfW(Phdr));
  auto file_size = static_cast<uint64_t>(size);
  if (!WithinFile(header.e_phoff, table, file_size)) return false;
  if (!ReadAt(fd, segments, table, static_cast<off_t>(header.e_phoff))) return false;
  for (int i = 0; i < header.e_phnum; ++i) {
    const ElfW(Phdr)& segment = segments[i];
    if (segment.p_type != PT_LOAD) continue;
    if (!WithinFile(segment.p_offset, segment.p_filesz, file_size)) return false;
  }
  return true;
}

// This module's link map, which names the directories dlopen searches for it.
void* OwnLinkMap() {
  Dl_info info;
  void* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&CheckElfExtent), &info, &map, RTLD_DL_LINKMAP) == 0) {
    return nullptr;
  }
  return map;
}

// The search directories of this module (dlinfo RTLD_DI_SERINFO), in the
// loader's order; null when they cannot be had. Freed with std::free.
Dl_serinfo* SearchDirectories() {
  void* map = OwnLinkMap();
  Dl_serinfo size;
  if (map == nullptr || dlinfo(map, RTLD_DI_SERINFOSIZE, &size) != 0) return nullptr;
  auto* directories = static_cast<Dl_serinfo*>(std::malloc(size.dls_size));
  if (directories == nullptr) return nullptr;
  directories->dls_size = size.dls_size;
  directories->dls_cnt = size.dls_cnt;
  if (dlinfo(map, RTLD_DI_SERINFO, directories) != 0) {
    std::free(directories);
    return nullptr;
  }
  return directories;
}

}  // namespace

ElfExtent CheckElfExtent(int fd) {
  struct stat file;
  ElfW(Ehdr) header;
  if (StatFd(fd, &file) != 0) return ElfExtent::kShort;
  // Shorter than its ELF header: the loader refuses it as too short.
  if (!ReadAt(fd, &header, sizeof header, 0)) return ElfExtent::kShort;
  if (!SameKind(header)) return ElfExtent::kForeign;
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum > kMaxProgramHeaders) {
    return ElfExtent::kWhole;  // unusual: the loader judges it itself
  }
  return SegmentsFit(fd, header, file.st_size) ? ElfExtent::kWhole : ElfExtent::kShort;
}

bool LoaderWouldMapAShortFile(const char* name) {
  Dl_serinfo* directories = SearchDirectories();
  if (directories == nullptr) return false;
  ElfExtent found = ElfExtent::kForeign;
  for (unsigned i = 0; i < directories->dls_cnt && found == ElfExtent::kForeign; ++i) {
    char path[4096];
    int length =
        std::snprintf(path, sizeof path, "%s/%s", directories->dls_serpath[i].dls_name, name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) continue;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    found = CheckElfExtent(fd);
    close(fd);
  }
  std::free(directories);
  return found == ElfExtent::kShort;
}

}  // namespace vornix::linux_platform
