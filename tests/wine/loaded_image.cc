#include "loaded_image.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>

namespace vornix::wine_test {
namespace {

template <typename T>
const T* At(HMODULE module, uint32_t rva) {
  // The cast to bytes makes rva a byte offset: base 0x10000000 and rva 0x1000 give 0x10001000.
  // This holds only for an image mapped by the loader, since in the raw file sections lie at other
  // offsets.
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(module) + rva);
}

const IMAGE_NT_HEADERS* Headers(HMODULE module) {
  auto* dos = At<IMAGE_DOS_HEADER>(module, 0);
  return At<IMAGE_NT_HEADERS>(module, static_cast<uint32_t>(dos->e_lfanew));
}

void ReadExports(HMODULE module, const IMAGE_DATA_DIRECTORY& entry, ImageFacts& facts) {
  // Address zero means the image has no export table; the facts then keep their zero and empty
  // defaults.
  if (entry.VirtualAddress == 0) return;
  auto* directory = At<IMAGE_EXPORT_DIRECTORY>(module, entry.VirtualAddress);
  facts.ordinal_base = directory->Base;
  facts.function_count = directory->NumberOfFunctions;
  auto* names = At<uint32_t>(module, directory->AddressOfNames);
  auto* ordinals = At<uint16_t>(module, directory->AddressOfNameOrdinals);
  for (uint32_t i = 0; i < directory->NumberOfNames; ++i) {
    // The ordinals array runs parallel to the names but holds indexes into the function table, so
    // the base is added: index 2 with base 1 is ordinal 3.
    facts.exports.push_back({directory->Base + ordinals[i], At<char>(module, names[i])});
  }
  std::sort(facts.exports.begin(), facts.exports.end(),
            [](const NamedExport& a, const NamedExport& b) { return a.ordinal < b.ordinal; });
}

// The names of one library's imports, from its lookup table (the address
// table beside it holds the bound addresses by now).
void ReadImportedFunctions(HMODULE module, const IMAGE_IMPORT_DESCRIPTOR& import,
                           ImageFacts& facts) {
  const char* library = At<char>(module, import.Name);
  // The placeholder keeps such a library visible, as a function name that no list of allowed
  // imports matches.
  if (import.OriginalFirstThunk == 0) {
    facts.imports.push_back({library, "(no lookup table)"});
    return;
  }
  for (auto* thunk = At<IMAGE_THUNK_DATA>(module, import.OriginalFirstThunk);
       thunk->u1.AddressOfData != 0; ++thunk) {
    // The top bit marks an import by ordinal, with the number in the low 16 bits: 0x80000007 in a
    // 32-bit image becomes "#7". Otherwise the value is the RVA of a hint and name record.
    if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) {
      std::string ordinal = "#";
      ordinal += std::to_string(IMAGE_ORDINAL(thunk->u1.Ordinal));
      facts.imports.push_back({library, ordinal});
    } else {
      facts.imports.push_back(
          {library, At<IMAGE_IMPORT_BY_NAME>(module, thunk->u1.AddressOfData)->Name});
    }
  }
}

void ReadImports(HMODULE module, const IMAGE_DATA_DIRECTORY& entry, ImageFacts& facts) {
  if (entry.VirtualAddress == 0) return;
  for (auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(module, entry.VirtualAddress); import->Name != 0;
       ++import) {
    facts.imported_dlls.emplace_back(At<char>(module, import->Name));
    ReadImportedFunctions(module, *import, facts);
  }
}

}  // namespace

ImageFacts ReadImageFacts(HMODULE module) {
  ImageFacts facts;
  const IMAGE_NT_HEADERS* headers = Headers(module);
  facts.machine = headers->FileHeader.Machine;
  // A stripped image may keep the string table alone, for the long name of
  // its .gnu_debuglink section; it has no symbols.
  facts.has_symbol_table = headers->FileHeader.NumberOfSymbols != 0;
  facts.dll_characteristics = headers->OptionalHeader.DllCharacteristics;
  const IMAGE_DATA_DIRECTORY* directories = headers->OptionalHeader.DataDirectory;
  ReadExports(module, directories[IMAGE_DIRECTORY_ENTRY_EXPORT], facts);
  ReadImports(module, directories[IMAGE_DIRECTORY_ENTRY_IMPORT], facts);
  facts.load_config_size = directories[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG].Size;
  facts.tls_size = directories[IMAGE_DIRECTORY_ENTRY_TLS].Size;
  return facts;
}

bool ThreadCallsDisabled(HMODULE module) {
  // The flag word follows the base name, which follows the full name, in the
  // loader's entry (the fields that winternl.h leaves reserved); the bit is
  // the one both Windows and Wine set for DisableThreadLibraryCalls.
  constexpr ULONG kDontCallForThreads = 0x00040000;
  const PEB* process;  // the TEB's field at fs:[0x30], on x64 gs:[0x60]
#if defined(__x86_64__)
  asm("movq %%gs:0x60, %0" : "=r"(process));
#else
  asm("movl %%fs:0x30, %0" : "=r"(process));
#endif
  const PEB_LDR_DATA* loader = process->Ldr;
  const LIST_ENTRY* head = &loader->InMemoryOrderModuleList;
  // The list is circular and its head belongs to no module, so coming back to the head ends the
  // search.
  for (const LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
    auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    if (entry->DllBase != module) continue;
    ULONG flags;
    // Two UNICODE_STRINGs are 16 bytes on 32-bit and 32 bytes on 64-bit Windows.
    std::memcpy(&flags,
                reinterpret_cast<const char*>(&entry->FullDllName) + 2 * sizeof(UNICODE_STRING),
                sizeof flags);
    return (flags & kDontCallForThreads) != 0;
  }
  return false;
}

uint64_t FileSizeOf(HMODULE module) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, sizeof path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A length equal to the buffer size means the path was cut off.
  if (length == 0 || length >= sizeof path ||
      !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
    return 0;
  }
  return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::string BesideThisProgram(const char* file_name) {
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, length);
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, leaving the bare file
  // name.
  return path.substr(0, path.find_last_of("\\/") + 1) + file_name;
}

}  // namespace vornix::wine_test
