/*
 * Loads a recording back into bytes. LoadRecording sorts the lines by how they begin and has
 * FromHex decode the datagrams, and RecordingPath looks in the folder that the build sets as
 * VORNIX_RECORDINGS_DIR.
 */
#include "recording.h"

#include <fstream>
#include <sstream>

namespace vornix::test {
namespace {

std::vector<uint8_t> FromHex(const std::string& line) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < line.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

}  // namespace

std::string RecordingPath(const std::string& file) {
  return std::string(VORNIX_RECORDINGS_DIR) + "/" + file;
}

Recording LoadRecording(const std::string& name) {
  Recording recording;
  std::ifstream file(RecordingPath(name + ".hex"));
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("seq ", 0) == 0) {
      std::istringstream header(line);
      std::string word;
      // word takes the two labels: "seq 7 port 42" gives seq 7 and port 42.
      header >> word >> recording.seq >> word >> recording.port;
    } else {
      recording.datagrams.push_back(FromHex(line));
    }
  }
  return recording;
}

}  // namespace vornix::test
