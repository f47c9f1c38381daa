#include "arp_trigger.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vornix::arp {
namespace {

constexpr uint16_t kDiscardPort = 9;

sockaddr_in Endpoint(uint32_t address, uint16_t port) {
  sockaddr_in endpoint{};
  endpoint.sin_family = AF_INET;
  endpoint.sin_port = htons(port);
  endpoint.sin_addr.s_addr = address;
  return endpoint;
}

bool SendEmptyDatagram(int fd, uint32_t destination, uint32_t source, uint32_t ifindex) {
  int index = static_cast<int>(ifindex);
  // Pinned to the interface that the route check chose; allowed without
  // privileges on a socket not yet bound to a device.
  if (setsockopt(fd, SOL_SOCKET, SO_BINDTOIFINDEX, &index, sizeof index) != 0) return false;
  if (source != 0) {
    sockaddr_in local = Endpoint(source, 0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return false;
  }
  sockaddr_in remote = Endpoint(destination, kDiscardPort);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) return false;
  // An unresolved neighbour queues the datagram and starts resolving; the
  // send itself may report an earlier failure, which changes nothing here.
  (void)send(fd, "", 0, MSG_DONTWAIT | MSG_NOSIGNAL);
  return true;
}

}  // namespace

bool TriggerResolution(uint32_t destination, uint32_t source, uint32_t ifindex) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = SendEmptyDatagram(fd, destination, source, ifindex);
  close(fd);
  return sent;
}

}  // namespace vornix::arp
