// The DLL's entry point: the library is linked without start-up code, as it
// keeps no state. It asks the loader not to call it for each thread the host
// starts and ends.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return TRUE;
}
