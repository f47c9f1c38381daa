#include "sysfs_fixture.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace vornix::diskserial::testing {
namespace {

void MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
}

std::string Parent(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}
std::string Name(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

SysfsFixture::SysfsFixture() {
  char pattern[] = "/tmp/vornix-sysfs-XXXXXX";
  if (mkdtemp(pattern) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  root_ = pattern;
  sysfs_ = root_ + "/sys";
  mountinfo_ = root_ + "/mountinfo";
  udev_data_ = root_ + "/udev";
  files_ = {sysfs_.c_str(), mountinfo_.c_str(), udev_data_.c_str()};
  for (const char* dir : {"/block", "/class/block", "/dev/block", "/devices/virtual/block"}) {
    MakeDirectories(sysfs_ + dir);
  }
  MakeDirectories(udev_data_);
}

SysfsFixture::~SysfsFixture() {
  nftw(
      root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); },
      16, FTW_DEPTH | FTW_PHYS);
}

void SysfsFixture::Write(const std::string& path, const std::string& content) {
  MakeDirectories(Parent(path));
  std::ofstream(path, std::ios::binary) << content;
}

void SysfsFixture::Link(const std::string& path, const std::string& target) {
  MakeDirectories(Parent(path));
  if (symlink(target.c_str(), path.c_str()) != 0) ADD_FAILURE() << "symlink " << path;
}

void SysfsFixture::Register(const std::string& dir, const std::string& dev, bool whole_disk) {
  Write(dir + "/dev", dev + "\n");
  if (whole_disk) Link(sysfs_ + "/block/" + Name(dir), dir);
  Link(sysfs_ + "/class/block/" + Name(dir), dir);
  Link(sysfs_ + "/dev/block/" + dev, dir);
}

std::string SysfsFixture::AddDisk(const std::string& device_path, const std::string& dev,
                                  bool removable) {
  std::string dir = sysfs_ + "/" + device_path;
  MakeDirectories(dir);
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
  std::string dir = AddDisk("devices/virtual/block/" + name, dev);
  Write(dir + "/dm/name", dm_name + "\n");
  Link(dir + "/slaves/" + Name(member), member);
  return dir;
}

}  // namespace vornix::diskserial::testing
