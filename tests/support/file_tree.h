// A tree of files in a fresh temporary directory, removed with everything
// in it when the tree goes: what fixture trees (sysfs, udev's database) are
// built in.
#pragma once

#include <string>

namespace vornix::testing {

class FileTree {
 public:
  FileTree();
  ~FileTree();
  FileTree(const FileTree&) = delete;
  FileTree& operator=(const FileTree&) = delete;

  // The temporary directory, an absolute path.
  const std::string& root() const { return root_; }

  // Makes path and the directories above it.
  static void MakeDirectories(const std::string& path);
  // Writes content (any bytes) to path, making its directories.
  static void Write(const std::string& path, const std::string& content);
  // Makes link at path pointing to target, making its directories.
  static void Link(const std::string& path, const std::string& target);

 private:
  std::string root_;
};

}  // namespace vornix::testing
