// Asks the module for a remote MAC where IP Helper cannot be loaded, so the
// module shows its "library not found" message box; the display test
// screenshots and dismisses the box. Exit 0 when the call failed as it must
// (0, the output untouched) once the box was dismissed.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "VornixDllFun.h"
#include "loaded_image.h"

int main() {
  HMODULE module = LoadLibraryA("VornixDllFun.dll");
  if (module == nullptr) return 2;
  auto get = vornix::wine_test::ExportOf<decltype(&GetReMoteIPMAC)>(module, "GetReMoteIPMAC");
  unsigned char mac[6];
  std::memset(mac, 0xEE, sizeof mac);
  int result = get(0x0100007F, mac);
  bool untouched = true;
  for (unsigned char value : mac) untouched = untouched && value == 0xEE;
  std::printf("GetReMoteIPMAC answered %d, mac %s\n", result, untouched ? "untouched" : "written");
  FreeLibrary(module);
  return result == 0 && untouched ? 0 : 1;
}
