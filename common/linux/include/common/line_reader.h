// Reads a text file line by line through a fixed buffer, allocating
// nothing, so that a caller short of memory still gets its answer.
#pragma once

#include <cstddef>
#include <string_view>

namespace vornix::linux_platform {

class LineReader {
 public:
  // Reads from fd, which stays the caller's to close.
  explicit LineReader(int fd) noexcept : fd_(fd) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its '\n', valid until the next call; a line
  // longer than the buffer is given cut to the buffer's length, and its
  // rest is passed over. False at the end of the file or on a read error.
  bool Next(std::string_view* line);

  static constexpr size_t kBufferSize = 4096;

 private:
  bool Fill();

  int fd_;
  char buffer_[kBufferSize];
  size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
  size_t end_ = 0;
  bool at_end_ = false;
  bool skipping_ = false;  // passing over the rest of a line given cut
};

}  // namespace vornix::linux_platform
