// Adds and removes IPv4 addresses over route netlink, fast enough for
// bursts of thousands of changes (ip would start a process for each).
#pragma once

#include <cstdint>
#include <string>

#include "netlink_socket.h"

namespace vornix::test {

class AddressEditor {
 public:
  // A socket in the calling thread's namespace.
  AddressEditor();

  // Adds (or removes) address ("10.0.0.1") with prefix_length on the link
  // ifindex, and waits for the kernel's acknowledgement. Returns success.
  bool Add(uint32_t ifindex, const std::string& address, int prefix_length);
  bool Remove(uint32_t ifindex, const std::string& address, int prefix_length);

 private:
  bool Change(uint16_t type, uint16_t flags, uint32_t ifindex, const std::string& address,
              int prefix_length);
  rtnl::NetlinkSocket socket_;
  bool open_ = false;
};

}  // namespace vornix::test
