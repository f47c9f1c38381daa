// A path in a fixed buffer: the provider's usual path builds every sysfs
// path it needs without the heap, so that a host short of memory still
// gets the same disk serial.
#pragma once

#include <cstddef>
#include <string_view>

namespace vornix::diskserial {

class SysPath {
 public:
  // Sysfs paths are a few hundred bytes at most; a longer one is refused
  // (ok() turns false) rather than cut.
  static constexpr size_t kCapacity = 1024;

  SysPath() noexcept { text_[0] = '\0'; }
  explicit SysPath(std::string_view text) noexcept : SysPath() { Append(text); }

  // Adds text as it is.
  SysPath& Append(std::string_view text) noexcept;
  // Adds "/" and name.
  SysPath& Join(std::string_view name) noexcept;
  // This path with "/" and name added.
  SysPath Child(std::string_view name) const noexcept;
  // Drops the last component ("/a/b" becomes "/a").
  void ToParent() noexcept;
  // Where the symbolic link at this path's parent directory that reads
  // target leads: target itself when absolute, else resolved against that
  // directory by its "." and ".." components, as sysfs links are written.
  SysPath Resolve(std::string_view target) const noexcept;

  // The last component ("/a/b" gives "b").
  std::string_view Name() const noexcept;
  bool StartsWith(std::string_view prefix) const noexcept;

  std::string_view view() const noexcept { return {text_, length_}; }
  const char* c_str() const noexcept { return text_; }
  bool ok() const noexcept { return ok_; }
  bool empty() const noexcept { return length_ == 0; }

 private:
  char text_[kCapacity];
  size_t length_ = 0;
  bool ok_ = true;
};

bool operator==(const SysPath& a, const SysPath& b) noexcept;

}  // namespace vornix::diskserial
