// What the headers of a loaded module say: its export table, the DLLs it
// imports and the flags the loader and the exception dispatcher read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vornix::wine_test {

struct NamedExport {
  uint32_t ordinal;
  std::string name;
  bool operator==(const NamedExport&) const = default;
};

struct ImageFacts {
  uint16_t machine = 0;
  uint16_t dll_characteristics = 0;
  uint32_t ordinal_base = 0;
  uint32_t function_count = 0;
  std::vector<NamedExport> exports;  // by ordinal
  std::vector<std::string> imported_dlls;
  uint32_t load_config_size = 0;
};

ImageFacts ReadImageFacts(HMODULE module);

// An export by name as a typed function pointer, or null. (FARPROC goes
// through the generic function pointer type, which casts to any other.)
template <typename Function>
Function ExportOf(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The full path of a file in the folder of the running test program.
std::string BesideThisProgram(const char* file_name);

}  // namespace vornix::wine_test
