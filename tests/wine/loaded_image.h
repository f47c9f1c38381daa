// What the headers of a loaded module say: its export table, what it
// imports, and the flags and tables the loader and the exception dispatcher
// read.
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

struct ImportedFunction {
  std::string library;   // as the import table names it
  std::string function;  // "#<ordinal>" for an import by ordinal
  bool operator==(const ImportedFunction&) const = default;
};

struct ImageFacts {
  uint16_t machine = 0;
  uint16_t dll_characteristics = 0;
  uint32_t ordinal_base = 0;
  uint32_t function_count = 0;
  std::vector<NamedExport> exports;  // by ordinal
  std::vector<std::string> imported_dlls;
  std::vector<ImportedFunction> imports;
  uint32_t load_config_size = 0;
  uint32_t tls_size = 0;          // the TLS directory, 0 when there is none
  bool has_symbol_table = false;  // false once stripped
};

ImageFacts ReadImageFacts(HMODULE module);

// Whether the loader was told not to call the module's entry point for
// threads starting and ending (DisableThreadLibraryCalls), as its entry in
// the process's list of loaded modules records it.
bool ThreadCallsDisabled(HMODULE module);

// The size in bytes of the file the module was loaded from; 0 when unknown.
uint64_t FileSizeOf(HMODULE module);

// An export by name as a typed function pointer, or null. (FARPROC goes
// through the generic function pointer type, which casts to any other.)
template <typename Function>
Function ExportOf(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The full path of a file in the folder of the running test program.
std::string BesideThisProgram(const char* file_name);

}  // namespace vornix::wine_test
