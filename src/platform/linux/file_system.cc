// Drive C: on Linux: "c:\" stands for "/", and only the root's own entries
// can be named. A search lists "/" for the pattern "c:\*" (any other pattern
// cannot be searched); an entry is a directory only if it is one without
// following symlinks. "c:\name" opens as "/name" with O_PATH: no rights
// needed, symlinks not followed.
#include "file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "common/kernel_calls.h"
#include "platform/os.h"
#include "volume_id.h"

namespace vornix::linux_platform {

int FileDescriptor(FileHandle file) {
  return static_cast<int>(reinterpret_cast<intptr_t>(file) - 1);
}

}  // namespace vornix::linux_platform

namespace vornix::os {
namespace {

using linux_platform::FileDescriptor;
using linux_platform::VolumeSerialOf;

constexpr char kDrivePrefix[] = "c:\\";
constexpr size_t kDrivePrefixLength = sizeof kDrivePrefix - 1;
constexpr uint32_t kAttributeNormal = 0x80;

bool HasDrivePrefix(const char* path) {
  return strncasecmp(path, kDrivePrefix, kDrivePrefixLength) == 0;
}

bool IsDirectory(DIR* directory, const dirent& found) {
  if (found.d_type != DT_UNKNOWN) return found.d_type == DT_DIR;
  struct stat info;
  return linux_platform::StatAt(dirfd(directory), found.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(info.st_mode);
}

// Reads entries until one can be delivered; "." and ".." are not entries of
// a drive's root.
bool NextEntry(DIR* directory, SearchEntry* entry) {
  while (const dirent* found = readdir(directory)) {
    if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
    size_t length = std::strlen(found->d_name);
    if (length >= sizeof entry->name) continue;
    std::memcpy(entry->name, found->d_name, length + 1);
    entry->attributes = IsDirectory(directory, *found) ? kAttributeDirectory : kAttributeNormal;
    return true;
  }
  return false;
}

// File handles carry fd + 1, so that descriptor 0 is not the null handle.
FileHandle ToHandle(int fd) {
  return reinterpret_cast<FileHandle>(static_cast<intptr_t>(fd) + 1);
}

}  // namespace

SearchHandle FindFirst(void*, const char* pattern, SearchEntry* entry) {
  if (!HasDrivePrefix(pattern) || std::strcmp(pattern + kDrivePrefixLength, "*") != 0) {
    return nullptr;
  }
  DIR* directory = opendir("/");
  if (directory == nullptr) return nullptr;
  if (!NextEntry(directory, entry)) {
    closedir(directory);
    return nullptr;
  }
  return directory;
}

bool FindNext(void*, SearchHandle search, SearchEntry* entry) {
  return NextEntry(static_cast<DIR*>(search), entry);
}

void CloseSearch(void*, SearchHandle search) {
  closedir(static_cast<DIR*>(search));
}

FileHandle OpenForQuery(void*, const char* path) {
  if (!HasDrivePrefix(path)) return nullptr;
  const char* name = path + kDrivePrefixLength;
  if (*name == '\0' || std::strchr(name, '/') != nullptr) return nullptr;
  char full[2 + 256];
  size_t length = std::strlen(name);
  if (length + 2 > sizeof full) return nullptr;
  full[0] = '/';
  std::memcpy(full + 1, name, length + 1);
  int fd = open(full, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  return fd < 0 ? nullptr : ToHandle(fd);
}

bool VolumeSerial(void*, FileHandle file, uint32_t* serial) {
  return VolumeSerialOf(FileDescriptor(file), serial);
}

void CloseFile(void*, FileHandle file) {
  close(FileDescriptor(file));
}

}  // namespace vornix::os
