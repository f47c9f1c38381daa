// Netlink datagrams recorded from a real kernel into recordings/ (see
// record_fixtures.cc), for replaying through the parsers. Each file holds
// "seq S port P" and then one datagram a line in hex; lines starting with
// '#' are comments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vornix::test {

struct Recording {
  uint32_t seq = 0;   // of the request that was answered (0: notifications)
  uint32_t port = 0;  // of the socket that received it
  std::vector<std::vector<uint8_t>> datagrams;
};

// Loads recordings/<name>.hex; an empty recording when it cannot be read.
Recording LoadRecording(const std::string& name);

// The path of file in recordings/.
std::string RecordingPath(const std::string& file);

// Replays every datagram of recording through read(buf, length, seq, port)
// until it answers other than MNL_CB_OK (1); returns that last answer.
template <typename Read>
int Replay(const Recording& recording, Read read) {
  int status = 1;
  for (const auto& datagram : recording.datagrams) {
    status = read(datagram.data(), datagram.size(), recording.seq, recording.port);
    if (status != 1) break;
  }
  return status;
}

}  // namespace vornix::test
