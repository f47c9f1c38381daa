#include "loaded_image.h"

#include <algorithm>

namespace vornix::wine_test {
namespace {

template <typename T>
const T* At(HMODULE module, uint32_t rva) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(module) + rva);
}

const IMAGE_NT_HEADERS32* Headers(HMODULE module) {
  auto* dos = At<IMAGE_DOS_HEADER>(module, 0);
  return At<IMAGE_NT_HEADERS32>(module, static_cast<uint32_t>(dos->e_lfanew));
}

void ReadExports(HMODULE module, const IMAGE_DATA_DIRECTORY& entry, ImageFacts& facts) {
  if (entry.VirtualAddress == 0) return;
  auto* directory = At<IMAGE_EXPORT_DIRECTORY>(module, entry.VirtualAddress);
  facts.ordinal_base = directory->Base;
  facts.function_count = directory->NumberOfFunctions;
  auto* names = At<uint32_t>(module, directory->AddressOfNames);
  auto* ordinals = At<uint16_t>(module, directory->AddressOfNameOrdinals);
  for (uint32_t i = 0; i < directory->NumberOfNames; ++i) {
    facts.exports.push_back({directory->Base + ordinals[i], At<char>(module, names[i])});
  }
  std::sort(facts.exports.begin(), facts.exports.end(),
            [](const NamedExport& a, const NamedExport& b) { return a.ordinal < b.ordinal; });
}

void ReadImports(HMODULE module, const IMAGE_DATA_DIRECTORY& entry, ImageFacts& facts) {
  if (entry.VirtualAddress == 0) return;
  for (auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(module, entry.VirtualAddress); import->Name != 0;
       ++import) {
    facts.imported_dlls.emplace_back(At<char>(module, import->Name));
  }
}

}  // namespace

ImageFacts ReadImageFacts(HMODULE module) {
  ImageFacts facts;
  const IMAGE_NT_HEADERS32* headers = Headers(module);
  facts.machine = headers->FileHeader.Machine;
  facts.dll_characteristics = headers->OptionalHeader.DllCharacteristics;
  const IMAGE_DATA_DIRECTORY* directories = headers->OptionalHeader.DataDirectory;
  ReadExports(module, directories[IMAGE_DIRECTORY_ENTRY_EXPORT], facts);
  ReadImports(module, directories[IMAGE_DIRECTORY_ENTRY_IMPORT], facts);
  facts.load_config_size = directories[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG].Size;
  return facts;
}

std::string BesideThisProgram(const char* file_name) {
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, length);
  return path.substr(0, path.find_last_of("\\/") + 1) + file_name;
}

}  // namespace vornix::wine_test
