#include "common/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vornix::linux_platform {

// Moves the unread bytes to the front and reads more behind them; false
// when nothing more can be read.
bool LineReader::Fill() {
  if (at_end_) return false;
  std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  for (;;) {
    ssize_t got = read(fd_, buffer_ + end_, kBufferSize - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      at_end_ = true;
      return false;
    }
    end_ += static_cast<size_t>(got);
    return true;
  }
}

bool LineReader::Next(std::string_view* line) {
  for (;;) {
    const char* unread = buffer_ + begin_;
    const void* found = std::memchr(unread, '\n', end_ - begin_);
    if (found != nullptr) {
      size_t length = static_cast<size_t>(static_cast<const char*>(found) - unread);
      begin_ += length + 1;
      if (skipping_) {
        skipping_ = false;  // the end of a line given already
        continue;
      }
      *line = std::string_view(unread, length);
      return true;
    }
    if (skipping_) begin_ = end_;
    if (!skipping_ && begin_ == 0 && end_ == kBufferSize) {
      // No line end in a full buffer: give what fits, pass over the rest.
      *line = std::string_view(buffer_, end_);
      begin_ = end_;
      skipping_ = true;
      return true;
    }
    if (!Fill()) {
      if (skipping_ || begin_ == end_) return false;
      *line = std::string_view(buffer_ + begin_, end_ - begin_);  // no '\n' at the end
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace vornix::linux_platform
