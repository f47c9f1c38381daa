/*
 * Builds the directories, attribute files and links that the disk code reads, all inside one
 * temporary tree. The Add methods make a device's directory first and then pass it to Register,
 * which links it under the names it can be looked up by. Each returns that directory, so a test
 * can add attributes to it or stack a partition or mapper device on top.
 */
#include "sysfs_fixture.h"

#include <string>

namespace vornix::diskserial::testing {
namespace {

using ::vornix::testing::FileTree;

std::string Name(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

SysfsFixture::SysfsFixture() {
  const std::string& root = tree_.root();
  sysfs_ = root + "/sys";
  mountinfo_ = root + "/mountinfo";
  udev_data_ = root + "/udev";
  // These pointers lead into the member strings, so the strings must be complete by now and not
  // change later. The mount table gets only a path; it exists once a test writes it.
  files_ = {sysfs_.c_str(), mountinfo_.c_str(), udev_data_.c_str()};
  for (const char* dir : {"/block", "/class/block", "/dev/block", "/devices/virtual/block"}) {
    FileTree::MakeDirectories(sysfs_ + dir);
  }
  FileTree::MakeDirectories(udev_data_);
}

void SysfsFixture::Write(const std::string& path, const std::string& content) {
  FileTree::Write(path, content);
}

void SysfsFixture::Link(const std::string& path, const std::string& target) {
  FileTree::Link(path, target);
}

void SysfsFixture::Register(const std::string& dir, const std::string& dev, bool whole_disk) {
  Write(dir + "/dev", dev + "\n");
  // Partitions stay out of block/, so listing that directory gives whole devices only.
  if (whole_disk) Link(sysfs_ + "/block/" + Name(dir), dir);
  Link(sysfs_ + "/class/block/" + Name(dir), dir);
  Link(sysfs_ + "/dev/block/" + dev, dir);
}

std::string SysfsFixture::AddDisk(const std::string& device_path, const std::string& dev,
                                  bool removable) {
  std::string dir = sysfs_ + "/" + device_path;
  FileTree::MakeDirectories(dir);
  Write(dir + "/removable", removable ? "1\n" : "0\n");
  Register(dir, dev, true);
  return dir;
}

std::string SysfsFixture::AddPartition(const std::string& disk, const std::string& name,
                                       const std::string& dev) {
  std::string dir = disk + "/" + name;
  Write(dir + "/partition", "1\n");
  Register(dir, dev, false);
  return dir;
}

std::string SysfsFixture::AddDeviceMapper(const std::string& name, const std::string& dev,
                                          const std::string& dm_name, const std::string& member) {
  // A mapper device is registered like a whole disk; its place under devices/virtual and its
  // slaves link tell it apart.
  std::string dir = AddDisk("devices/virtual/block/" + name, dev);
  Write(dir + "/dm/name", dm_name + "\n");
  Link(dir + "/slaves/" + Name(member), member);
  return dir;
}

}  // namespace vornix::diskserial::testing
