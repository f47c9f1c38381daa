/*
 * Builds and takes apart paths as plain text, without asking the file system. The writing methods
 * go through Append, which keeps the text NUL-terminated and within the buffer. An overflow is
 * remembered in ok_ and passed on to copies, so callers can chain calls and check ok() once before
 * using the path.
 */
#include "sys_path.h"

#include <cstring>

namespace vornix::diskserial {

SysPath& SysPath::Append(std::string_view text) noexcept {
  // The comparison keeps one byte for the NUL, so 1023 characters are the most. A refused text is
  // left out entirely.
  if (length_ + text.size() >= kCapacity) {
    ok_ = false;
    return *this;
  }
  std::memcpy(text_ + length_, text.data(), text.size());
  length_ += text.size();
  text_[length_] = '\0';
  return *this;
}

SysPath& SysPath::Join(std::string_view name) noexcept {
  return Append("/").Append(name);
}

SysPath SysPath::Child(std::string_view name) const noexcept {
  SysPath child = *this;
  child.Join(name);
  return child;
}

void SysPath::ToParent() noexcept {
  std::string_view path = view();
  size_t slash = path.rfind('/');
  // "/a" becomes "/", which stays "/" however often it is shortened; a name without a slash
  // becomes empty.
  length_ = slash == std::string_view::npos ? 0 : (slash == 0 ? 1 : slash);
  text_[length_] = '\0';
}

// From "/sys/class/block/sda", the target "../../devices/x" starts at "/sys/class/block", climbs
// to "/sys" and ends at "/sys/devices/x".
SysPath SysPath::Resolve(std::string_view target) const noexcept {
  SysPath resolved;
  if (target.empty() || target[0] != '/') {
    resolved = *this;
    resolved.ToParent();
  }
  while (!target.empty()) {
    size_t slash = target.find('/');
    std::string_view part = target.substr(0, slash);
    target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved.ToParent();
    } else {
      // Join adds its own slash, so the root is emptied first to avoid "//name".
      if (resolved.view() == "/") resolved.length_ = 0;
      resolved.Join(part);
    }
  }
  if (resolved.empty()) resolved.Append("/");
  resolved.ok_ = resolved.ok_ && ok_;
  return resolved;
}

std::string_view SysPath::Name() const noexcept {
  std::string_view path = view();
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SysPath::StartsWith(std::string_view prefix) const noexcept {
  return view().substr(0, prefix.size()) == prefix;
}

bool operator==(const SysPath& a, const SysPath& b) noexcept {
  return a.view() == b.view();
}

}  // namespace vornix::diskserial
