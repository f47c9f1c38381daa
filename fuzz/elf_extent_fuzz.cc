// The shared-object extent check on any file, against a model that sums
// in 128 bits: a file of this process's kind is whole exactly when its
// program header table and every loadable segment lie within it. The
// first 64 bytes of the input are the ELF header; its kind is made this
// process's so that the check always reaches the segments.
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "elf_extent.h"
#include "fuzz_input.h"

namespace {

using vornix::fuzz::Require;
using vornix::linux_platform::CheckElfExtent;
using vornix::linux_platform::ElfExtent;
using Wide = unsigned __int128;

ElfW(Ehdr) OwnHeader() {
  ElfW(Ehdr) header{};
  int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  Require(fd >= 0 && pread(fd, &header, sizeof header, 0) == sizeof header, "own header");
  close(fd);
  return header;
}

bool ModelWhole(const std::string& file) {
  ElfW(Ehdr) header;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum > 64) return true;
  Wide size = file.size();
  Wide table_end = Wide{header.e_phoff} + Wide{header.e_phnum} * sizeof(ElfW(Phdr));
  if (table_end > size) return false;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    std::memcpy(&segment, file.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD && Wide{segment.p_offset} + segment.p_filesz > size) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ElfW(Ehdr) own = OwnHeader();
  std::string file(reinterpret_cast<const char*>(data), size);
  if (file.size() >= sizeof own) {
    // This process's kind; the rest of the header as the input has it.
    std::memcpy(file.data(), own.e_ident, EI_NIDENT);
    std::memcpy(file.data() + offsetof(ElfW(Ehdr), e_machine), &own.e_machine,
                sizeof own.e_machine);
  }
  int fd = memfd_create("elf", MFD_CLOEXEC);
  Require(fd >= 0 && write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()),
          "memfd");
  ElfExtent extent = CheckElfExtent(fd);
  close(fd);
  if (file.size() < sizeof own) {
    Require(extent == ElfExtent::kShort, "a file shorter than its ELF header is cut short");
    return 0;
  }
  Require(extent != ElfExtent::kForeign, "a file of this process's kind is not foreign");
  Require((extent == ElfExtent::kWhole) == ModelWhole(file),
          "whole exactly when the table and every loadable segment fit");
  return 0;
}
