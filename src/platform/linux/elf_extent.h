// Whether a shared object file holds every byte the dynamic loader will map
// from it. The loader maps each loadable segment from the file, and a file
// cut short (a copy that did not finish, a full disk) still maps: the first
// touch past its end raises SIGBUS inside the loader, which no caller can
// recover from. Reading the headers first turns that into a clean refusal.
#pragma once

namespace vornix::linux_platform {

enum class ElfExtent {
  kWhole,    // every loadable segment lies within the file
  kShort,    // the headers or a segment reach past the end of the file
  kForeign,  // not an ELF object of this process's class and machine: the
             // loader passes over such a file and searches on
};

// Reads the ELF header and program headers of the open file fd.
ElfExtent CheckElfExtent(int fd);

// The file the dynamic loader would open for the bare name (as dlopen from
// this module searches: LD_LIBRARY_PATH, this module's RUNPATH, the default
// directories) is cut short. False when it is whole, or when no file is
// found this way (the loader's cache may still know one).
bool LoaderWouldMapAShortFile(const char* name);

}  // namespace vornix::linux_platform
