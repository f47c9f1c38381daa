/*
 * Falls back from the disk serial to the volume serial and the MAC average, which fill separate
 * parts of the same record.
 */
#include "identity/computer_id.h"

#include "identity/average_mac.h"
#include "identity/disk_serial.h"
#include "identity/volume_serial.h"

namespace vornix {

int GetComputerID(const Platform& platform, ComputerIDRecord* id, unsigned char tag) {
  int r = GetDiskSerialID(platform, id, tag);
  if (r != 0) return r;
  // Separate statements keep both calls running; a short-circuiting || would skip the MAC after a
  // volume success.
  int r1 = GetVolumeSerialID(platform, id, tag);
  int r2 = GetAverageMAC(platform, id->mac);
  return r1 | r2;
}

}  // namespace vornix
