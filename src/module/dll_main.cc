// The entry routine: the module sets nothing up and tears nothing down, so
// every notification is answered with success.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
