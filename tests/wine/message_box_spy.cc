/*
 * Swaps one pointer in a module's import address table so that its MessageBoxA calls reach a
 * recorder, and puts the old pointer back on destruction. The recording is a single static list
 * shared by all spies, so constructing another spy empties it. The module must stay loaded until
 * the spy is gone, because the destructor writes into its image.
 */
#include "message_box_spy.h"

#include <cstring>

namespace vornix::wine_test {
namespace {

std::vector<ShownMessage>& Recording() {
  static std::vector<ShownMessage> recording;
  return recording;
}

// Answers IDOK at once, as if the user had dismissed the box. Null text or caption is stored as an
// empty string, since std::string cannot be built from null.
int WINAPI RecordMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  Recording().push_back({text != nullptr ? text : "", caption != nullptr ? caption : "", style});
  return IDOK;
}

template <typename T>
T* At(HMODULE module, uint32_t rva) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(module) + rva);
}

// The import address table slot of dll!function in module, or null.
void** FindImportSlot(HMODULE module, const char* dll, const char* function) {
  auto* dos = At<IMAGE_DOS_HEADER>(module, 0);
  auto* headers = At<IMAGE_NT_HEADERS>(module, static_cast<uint32_t>(dos->e_lfanew));
  const IMAGE_DATA_DIRECTORY& imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); entry->Name != 0;
       ++entry) {
    if (_stricmp(At<char>(module, entry->Name), dll) != 0) continue;
    // The two tables run in parallel: the name at index i belongs to the slot at index i, which by
    // now holds the function's address.
    auto* names = At<IMAGE_THUNK_DATA>(module, entry->OriginalFirstThunk);
    auto* slots = At<void*>(module, entry->FirstThunk);
    for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
      if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
      auto* by_name = At<IMAGE_IMPORT_BY_NAME>(module, names[i].u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0) {
        return &slots[i];
      }
    }
  }
  return nullptr;
}

void WriteSlot(void** slot, void* value) {
  DWORD old_protection;
  // The page holding the table may be read-only after loading, so it is made writable just for the
  // store.
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old_protection);
  *slot = value;
  VirtualProtect(slot, sizeof *slot, old_protection, &old_protection);
}

}  // namespace

MessageBoxSpy::MessageBoxSpy(HMODULE module)
    : slot_(FindImportSlot(module, "user32.dll", "MessageBoxA")) {
  Recording().clear();
  if (slot_ == nullptr) return;
  original_ = *slot_;
  WriteSlot(slot_, reinterpret_cast<void*>(&RecordMessageBox));
}

MessageBoxSpy::~MessageBoxSpy() {
  if (slot_ != nullptr) WriteSlot(slot_, original_);
}

const std::vector<ShownMessage>& MessageBoxSpy::shown() const {
  return Recording();
}

}  // namespace vornix::wine_test
