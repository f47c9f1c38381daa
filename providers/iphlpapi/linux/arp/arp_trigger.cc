#include "arp_trigger.h"

#include <errno.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <string.h>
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

// Pins fd to the interface ifindex (allowed without privileges on a socket
// not yet bound to a device). Kernels before 5.0 and qemu-user know no
// SO_BINDTOIFINDEX (ENOPROTOOPT); there the interface is named instead.
bool BindToInterface(int fd, uint32_t ifindex) {
  int index = static_cast<int>(ifindex);
  if (setsockopt(fd, SOL_SOCKET, SO_BINDTOIFINDEX, &index, sizeof index) == 0) return true;
  if (errno != ENOPROTOOPT) return false;
  char name[IF_NAMESIZE];
  if (if_indextoname(ifindex, name) == nullptr) return false;
  return setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, name,
                    static_cast<socklen_t>(strlen(name) + 1)) == 0;
}

// Pins fd to the interface that the route check chose, to source when
// given, and connects it to destination.
bool Aim(int fd, uint32_t destination, uint32_t source, uint32_t ifindex, uint16_t port) {
  if (!BindToInterface(fd, ifindex)) return false;
  if (source != 0) {
    sockaddr_in local = Endpoint(source, 0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return false;
  }
  sockaddr_in remote = Endpoint(destination, port);
  return connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
}

// An unresolved neighbour queues the packet and starts resolving, and the
// send succeeds. It fails only when the packet never got that far (a local
// firewall refused it, say): then it started nothing.
bool SendOnce(int fd, const void* packet, size_t size) {
  return send(fd, packet, size, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// A ping socket: the kernel fills in the identifier and checksum, and
// drops the reply once the socket is closed. Refused (EACCES) when
// ping_group_range holds none of the caller's groups; false then, and when
// the request could not be sent.
bool SendEchoRequest(uint32_t destination, uint32_t source, uint32_t ifindex) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) return false;
  icmphdr echo{};
  echo.type = ICMP_ECHO;
  bool sent = Aim(fd, destination, source, ifindex, 0) && SendOnce(fd, &echo, sizeof echo);
  close(fd);
  return sent;
}

bool SendEmptyDatagram(uint32_t destination, uint32_t source, uint32_t ifindex) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = Aim(fd, destination, source, ifindex, kDiscardPort) && SendOnce(fd, "", 0);
  close(fd);
  return sent;
}

}  // namespace

Trigger TriggerResolution(uint32_t destination, uint32_t source, uint32_t ifindex) {
  if (SendEchoRequest(destination, source, ifindex)) return Trigger::kEchoRequest;
  if (SendEmptyDatagram(destination, source, ifindex)) return Trigger::kUdpDatagram;
  return Trigger::kNone;
}

}  // namespace vornix::arp
