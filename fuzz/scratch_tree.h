// A temporary directory that lives as long as the fuzz run, for the targets
// whose parsers read files: each input rewrites the files it needs there.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vornix::fuzz {

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

// The run's directory, made at the first call and removed with everything
// in it when the run ends.
inline const std::string& ScratchRoot() {
  static const std::string root = [] {
    char pattern[] = "/tmp/vornix-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern);
  }();
  static const bool removed_at_exit = [] {
    return std::atexit([] { nftw(root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }) == 0;
  }();
  (void)removed_at_exit;
  return root;
}

// Makes path and every directory above it.
inline void MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
}

// Replaces the file at path with bytes.
inline void WriteFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  close(fd);
}

// Replaces whatever is at path with a symbolic link to target.
inline void Relink(const std::string& path, const std::string& target) {
  unlink(path.c_str());
  if (symlink(target.c_str(), path.c_str()) != 0) std::abort();
}

// The input cut into fields at each separator byte; fields past the last
// are empty.
class Fields {
 public:
  Fields(const uint8_t* data, size_t size, char separator)
      : rest_(reinterpret_cast<const char*>(data), size), separator_(separator) {}
  std::string_view Next() {
    size_t end = rest_.find(separator_);
    std::string_view field = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return field;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
  char separator_;
};

}  // namespace vornix::fuzz
