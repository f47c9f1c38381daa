// Prints the module's Ethernet adapters as "mac ip/mask" lines, one per
// address, for the netns test to compare with the Linux module's answers.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "VornixDllFun.h"
#include "loaded_image.h"
#include "test_network.h"

namespace {

void PrintAddress(uint32_t value) {
  std::printf("%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Slot 0 always; further slots when the adapter has them (the array is
// zero-filled before the call).
void PrintRecord(const NameAndMACRecord& record) {
  for (int k = 0; k < 4; ++k) {
    if (k != 0 && record.ip[k] == 0 && record.mask[k] == 0) continue;
    std::printf("%s ", vornix::wine_test::FormatMac(record.mac).c_str());
    PrintAddress(record.ip[k]);
    std::printf("/");
    PrintAddress(record.mask[k]);
    std::printf("\n");
  }
}

}  // namespace

int main() {
  HMODULE module = LoadLibraryA("VornixDllFun.dll");
  if (module == nullptr) return 2;
  auto list = vornix::wine_test::ExportOf<decltype(&GetNameAndMAC)>(module, "GetNameAndMAC");
  int32_t count = 0;
  list(nullptr, &count);
  std::vector<NameAndMACRecord> records(static_cast<size_t>(count > 0 ? count : 0) + 8);
  int32_t filled = 0;
  list(records.data(), &filled);
  for (int32_t i = 0; i < filled && i < static_cast<int32_t>(records.size()); ++i) {
    PrintRecord(records[static_cast<size_t>(i)]);
  }
  FreeLibrary(module);
  return 0;
}
