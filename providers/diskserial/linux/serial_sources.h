// Where a disk's serial number is read: only what the kernel and udev
// expose to every user. The disk's data is never read.
#pragma once

#include "disk_finder.h"
#include "serial_text.h"
#include "sys_path.h"
#include "system_files.h"

namespace vornix::diskserial {

struct DiskSerial {
  char text[kMaxSerialLength + 1];  // as the provider hands it out; never empty
  SysPath source;                   // the file it was read from
};

// The serial of disk, from the first of these that gives a text:
//   <disk>/serial              virtio disks
//   <disk>/device/serial       NVMe (the controller or, with native
//                              multipath, the subsystem), MMC
//   <disk>/device/nvmeN/serial a multipath head's first controller
//   the USB device's serial    USB storage
//   <disk>/device/vpd_pg80     SCSI and SATA (unit serial number page)
//   ID_SERIAL_SHORT in udev's database entry of the disk
// Only the multipath head's controllers are listed with the heap; the
// other sources read through fixed buffers.
bool ReadDiskSerial(const SystemFiles& files, const Disk& disk, DiskSerial* serial);

}  // namespace vornix::diskserial
