// The fixed-buffer line reader against a model: the file's text split at
// each '\n' (a last line without one counts, an empty tail does not), each
// line cut to the buffer's size. Texts of several buffers reach every
// place a line end can fall relative to the buffer's edges.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_reader.h"
#include "fuzz_input.h"

namespace {

using vornix::fuzz::Require;
using vornix::linux_platform::LineReader;

constexpr size_t kLimit = LineReader::kBufferSize;
constexpr size_t kMaxText = 6 * kLimit;

std::vector<std::string_view> ModelLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, std::min(end, kLimit)));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), std::min(size, kMaxText));
  int fd = memfd_create("lines", MFD_CLOEXEC);
  Require(fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              lseek(fd, 0, SEEK_SET) == 0,
          "memfd");
  LineReader reader(fd);
  std::vector<std::string> got;
  for (std::string_view line; reader.Next(&line);) got.emplace_back(line);
  close(fd);
  std::vector<std::string_view> expected = ModelLines(text);
  Require(got.size() == expected.size(), "as many lines as the text has");
  for (size_t i = 0; i < got.size(); ++i) {
    Require(got[i] == expected[i], "each line is the text's, cut to the buffer");
  }
  return 0;
}
