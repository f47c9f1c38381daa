/*
 * Builds and removes a temporary tree for tests. The constructor makes the root, the static
 * helpers make missing parent directories before they write, and failures are reported to the
 * running test without stopping it.
 */
#include "file_tree.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace vornix::testing {
namespace {

std::string Parent(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

}  // namespace

FileTree::FileTree() {
  char pattern[] = "/tmp/vornix-tree-XXXXXX";
  if (mkdtemp(pattern) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  root_ = pattern;
}

FileTree::~FileTree() {
  // FTW_DEPTH visits contents before their directory, which must be empty to be removed. FTW_PHYS
  // removes links themselves and does not follow them out of the tree.
  nftw(
      root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); },
      16, FTW_DEPTH | FTW_PHYS);
}

void FileTree::MakeDirectories(const std::string& path) {
  // Starts after the leading slash: "/tmp/a/b" makes "/tmp", then "/tmp/a". Levels that exist just
  // make mkdir fail, which is ignored.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
}

void FileTree::Write(const std::string& path, const std::string& content) {
  MakeDirectories(Parent(path));
  std::ofstream file(path, std::ios::binary);
  file << content;
  if (!file) ADD_FAILURE() << "cannot write " << path;
}

void FileTree::Link(const std::string& path, const std::string& target) {
  MakeDirectories(Parent(path));
  if (symlink(target.c_str(), path.c_str()) != 0) ADD_FAILURE() << "symlink " << path;
}

}  // namespace vornix::testing
