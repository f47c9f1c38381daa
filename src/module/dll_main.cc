// The entry routine, and the DLL's entry point itself: the module is linked
// without start-up code, as it sets nothing up and tears nothing down. It
// answers success to every notification and asks the loader not to call it
// for each thread the host starts and ends.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return TRUE;
}
