// A host of the MSVC ABI built through the installed CMake package: the
// public header from the package's include directory, CDllFun constructed
// and assigned through its MSVC-decorated exports, one plain function
// called, and the same function reached through GetNameAndMACFn. Exits 0
// when every answer is as expected.
#include <VornixDllFun.h>

extern "C" {
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

void __stdcall start() {
  CDllFun a;
  CDllFun b;
  bool assigned = &(b = a) == &b;
  int32_t count = -1;
  GetNameAndMACFn get_name_and_mac = &GetNameAndMAC;
  bool listed = get_name_and_mac(nullptr, &count) == 1 && count >= 0;
  ExitProcess(assigned && listed ? 0 : 1);
}
}
