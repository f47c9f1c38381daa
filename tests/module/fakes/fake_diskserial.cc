// A fake libdiskserial.so: GetSerialNumber writes the text of the
// environment variable VORNIX_FAKE_SERIAL and answers 1, or answers 0 (a
// failed read) when the variable is unset.
#include <cstdlib>
#include <cstring>

#include "vornix/diskserial.h"

extern "C" int32_t GetSerialNumber(int32_t drive, char* buffer) {
  const char* text = std::getenv("VORNIX_FAKE_SERIAL");
  if (drive != 0 || text == nullptr) return 0;
  std::strncpy(buffer, text, VORNIX_SERIAL_BUFFER_SIZE - 1);
  return 1;
}
