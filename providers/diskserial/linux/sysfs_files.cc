#include "sysfs_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/kernel_calls.h"
#include "common/owned_fd.h"
#include "serial_text.h"

namespace vornix::diskserial {

using linux_platform::OwnedFd;

// A file longer than room is cut without notice, and an error after a partial read still gives -1.
// O_NONBLOCK keeps the open from waiting if the path turns out to be a FIFO.
ssize_t ReadSmallFile(const char* path, char* buffer, size_t room) {
  OwnedFd fd(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return -1;
  size_t filled = 0;
  while (filled < room) {
    size_t wanted = room - filled;
    ssize_t got = read(fd.get(), buffer + filled, wanted);
    // A signal interrupted the read before it delivered anything, so the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    filled += static_cast<size_t>(got);
    // A short read of a file is its end: sysfs gives an attribute whole,
    // so one read does, and the read that would find nothing is saved.
    if (static_cast<size_t>(got) < wanted) break;
  }
  return static_cast<ssize_t>(filled);
}

bool ReadAttribute(const SysPath& path, char (&buffer)[kAttributeSize], std::string_view* text) {
  if (!path.ok()) return false;
  ssize_t got = ReadSmallFile(path.c_str(), buffer, sizeof buffer);
  if (got < 0) return false;
  *text = TrimSerial(std::string_view(buffer, static_cast<size_t>(got)));
  return true;
}

bool AttributeIs(const SysPath& path, std::string_view value) {
  char buffer[kAttributeSize];
  std::string_view text;
  return ReadAttribute(path, buffer, &text) && text == value;
}

bool PathExists(const SysPath& path) {
  struct stat info;
  return path.ok() && linux_platform::StatPath(path.c_str(), &info) == 0;
}

bool LinkTarget(const SysPath& path, SysPath* target) {
  if (!path.ok()) return false;
  char link[SysPath::kCapacity];
  ssize_t length = readlink(path.c_str(), link, sizeof link);
  if (length < 0) {
    // EINVAL is how readlink reports a path that is not a symbolic link; other errors, such as a
    // missing file, are failures.
    if (errno != EINVAL || !PathExists(path)) return false;
    *target = path;  // a directory itself, not a link to one
    return true;
  }
  // readlink cuts a long target silently and adds no NUL. A completely filled buffer may therefore
  // hold a cut target and is refused.
  if (static_cast<size_t>(length) >= sizeof link) return false;
  *target = path.Resolve(std::string_view(link, static_cast<size_t>(length)));
  return target->ok();
}

std::vector<std::string> ListNames(const SysPath& directory) {
  std::vector<std::string> names;
  if (!directory.ok()) return names;
  // Closed on every way out, a failed allocation among them.
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory.c_str()), closedir);
  // A directory that cannot be opened looks the same to the caller as an empty one.
  if (listing == nullptr) return names;
  while (const dirent* found = readdir(listing.get())) {
    if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
    names.emplace_back(found->d_name);
  }
  // readdir promises no order. Sorting keeps callers that take the first match, such as
  // DmDirByName, from depending on the directory's layout.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strverscmp(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

}  // namespace vornix::diskserial
