// Disk-serial providers for the identity study, each built as a
// libdiskserial.so of its own folder and loaded by the test before the
// module asks for one, so the module takes that copy (a provider already
// loaded comes first). With IDENTITY_SERIAL it answers that serial (the
// disk path); without it, it has no GetSerialNumber, so GetComputerID
// falls back to the volume serial and the MAC average without a message.
#include <cstdint>
#include <cstring>

#include "vornix/diskserial.h"

#ifdef IDENTITY_SERIAL
extern "C" VORNIX_DISKSERIAL_EXPORT int32_t GetSerialNumber(int32_t drive, char* buffer) {
  if (drive != 0) return 0;
  std::memcpy(buffer, IDENTITY_SERIAL, sizeof IDENTITY_SERIAL);
  return static_cast<int32_t>(std::strlen(IDENTITY_SERIAL));
}
#else
extern "C" VORNIX_DISKSERIAL_EXPORT int32_t NoSerialNumberHere() {
  return 0;
}
#endif
