// A small sysfs-like tree in a temporary directory, shaped like the
// kernel's: devices under devices/, and block/, class/block/ and dev/block/
// linking to them. Also a mount table and a udev database beside it.
#pragma once

#include <string>

#include "file_tree.h"
#include "system_files.h"

namespace vornix::diskserial::testing {

class SysfsFixture {
 public:
  SysfsFixture();
  SysfsFixture(const SysfsFixture&) = delete;
  SysfsFixture& operator=(const SysfsFixture&) = delete;

  // A whole disk at sysfs/<device_path> (its last component is its name)
  // with device number dev ("8:0"); answers its directory.
  std::string AddDisk(const std::string& device_path, const std::string& dev,
                      bool removable = false);
  // A partition name of disk, answers its directory.
  std::string AddPartition(const std::string& disk, const std::string& name,
                           const std::string& dev);
  // A device-mapper device (name "dm-0") called dm_name, over member.
  std::string AddDeviceMapper(const std::string& name, const std::string& dev,
                              const std::string& dm_name, const std::string& member);

  // Writes content (any bytes) to path, making its directories.
  void Write(const std::string& path, const std::string& content);
  // Makes link at path pointing to target.
  void Link(const std::string& path, const std::string& target);

  std::string sysfs() const { return sysfs_; }
  const SystemFiles& files() const { return files_; }

 private:
  void Register(const std::string& dir, const std::string& dev, bool whole_disk);

  ::vornix::testing::FileTree tree_;
  std::string sysfs_, mountinfo_, udev_data_;  // what files_ points to
  SystemFiles files_;
};

}  // namespace vornix::diskserial::testing
