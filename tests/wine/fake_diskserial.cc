// A stand-in diskserial.dll that answers FAKE_SERIAL for drive 0, built as
// cdecl (as declared) or, with FAKE_STDCALL, as stdcall like some drop-in
// libraries are. Each .def file exports it as plain "GetSerialNumber".
#include <cstring>

#include "vornix/diskserial.h"

#ifdef FAKE_STDCALL
#define FAKE_CALL __stdcall
#else
#define FAKE_CALL __cdecl
#endif

extern "C" int32_t FAKE_CALL FakeGetSerialNumber(int32_t drive, char* buffer) {
  if (drive != 0) return 0;
  std::strcpy(buffer, FAKE_SERIAL);
  return 1;
}
