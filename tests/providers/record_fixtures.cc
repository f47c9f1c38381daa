// Records the rtnetlink bytes that the parser tests replay.
//
//   record_fixtures tests/providers/recordings     (as root)
//
// For SendARP: builds two namespaces joined by a veth pair (10.77.0.1 with
// MAC 02:00:00:00:01:01, and its peer 10.77.0.2 with 02:00:00:00:01:02),
// gives the near side's interface non-default neighbour settings, and saves
// what the kernel answers to each of SendARP's requests there.
// For the adapter list: builds the namespace of adapters/fixture_links.h
// and saves its link and address dumps (adapter_*.hex), with `ip -j addr`
// of the same namespace (adapter_ip_addr.json).
// Each file holds "seq S port P" and then one datagram a line in hex.
// Nothing leaves the namespaces.
#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "address_messages.h"
#include "arp_interface_messages.h"
#include "arp_requests.h"
#include "arp_trigger.h"
#include "fixture_links.h"
#include "neighbour_messages.h"
#include "neighbour_settings.h"
#include "netlink_message.h"
#include "netlink_socket.h"
#include "netns.h"
#include "route_messages.h"

namespace {

using namespace vornix::arp;
using namespace vornix::rtnl;

// Shared by everything that records. ok only ever goes from true to false, so one failed write or
// socket makes the program exit with 1 even when the later recordings succeed.
struct Output {
  std::string folder;
  bool ok = true;
};

// Gives two lower-case digits a byte, high half first: 0x4f becomes 'f' after '4', "4f".
// Recordings are read back in the same order.
std::string Hex(const void* buf, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    // The unsigned char keeps bytes from 0x80 up from turning negative, so byte >> 4 stays a valid
    // index into kDigits.
    unsigned byte = static_cast<const unsigned char*>(buf)[i];
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Writes one recording. lines already ends each datagram with a newline, so the format adds none
// after it. A file that cannot be opened is noted in out.ok and the run goes on.
void Save(Output& out, const std::string& name, const std::string& about, uint32_t seq,
          uint32_t port, const std::string& lines) {
  FILE* file = std::fopen((out.folder + "/" + name + ".hex").c_str(), "w");
  if (file == nullptr) {
    out.ok = false;
    return;
  }
  std::fprintf(file, "# %s\nseq %u port %u\n%s", about.c_str(), seq, port, lines.c_str());
  // fclose writes out what is still buffered, so a full disk may show only here. It stands before
  // out.ok so that the file is closed even after an earlier failure.
  out.ok = std::fclose(file) == 0 && out.ok;
}

// Sends request and saves every reply datagram until read says stop.
template <typename Read>
void Record(Output& out, NetlinkSocket& socket, const nlmsghdr* request, const std::string& name,
            const std::string& about, Read read) {
  std::string lines;
  int error = socket.Send(request);
  for (int status = kReadMore; error == 0 && status == kReadMore;) {
    ssize_t got = ReceiveForExchange(socket);
    if (got < 0) {
      error = static_cast<int>(-got);
      break;
    }
    lines += Hex(socket.ReceiveBuffer(), static_cast<size_t>(got)) + "\n";
    status =
        read(socket.ReceiveBuffer(), static_cast<size_t>(got), request->nlmsg_seq, socket.port());
    if (status == kReadFailed) error = errno;
  }
  std::printf("%-28s %s\n", name.c_str(), error == 0 ? "ok" : std::strerror(error));
  Save(out, name, about, request->nlmsg_seq, socket.port(), lines);
}

void RecordRoute(Output& out, NetlinkSocket& socket, const char* name, const char* about,
                 const char* destination, const char* source, uint32_t ifindex) {
  Request request;
  Route route;
  Record(out, socket,
         PutRouteQuery(&request, socket.NextSequence(), inet_addr(destination),
                       source != nullptr ? inet_addr(source) : 0, ifindex),
         name, about, [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
           return ReadRouteReply(buf, length, seq, port, &route);
         });
}

void RecordNeighbour(Output& out, NetlinkSocket& socket, const char* name, const char* about,
                     uint32_t ifindex, const char* destination) {
  Request request;
  NeighbourWatch watch{ifindex, inet_addr(destination), {}};
  Record(out, socket,
         PutNeighbourQuery(&request, socket.NextSequence(), ifindex, watch.destination), name,
         about, [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
           return ReadNeighbourReply(buf, length, seq, port, &watch);
         });
}

// Triggers resolution of destination and saves the notifications until the
// entry settles (or a few seconds pass).
void RecordEvents(Output& out, NetlinkSocket& events, const char* name, const char* about,
                  uint32_t ifindex, const char* destination) {
  NeighbourWatch watch{ifindex, inet_addr(destination), {}};
  TriggerResolution(watch.destination, 0, ifindex);
  std::string lines;
  uint8_t* buf = events.ReceiveBuffer();
  for (int i = 0; i < 20; ++i) {
    ssize_t got = events.Receive(buf, kReceiveBufferSize, MonotonicNow() + 5000000000u);
    if (got <= 0) break;
    lines += Hex(buf, static_cast<size_t>(got)) + "\n";
    if (ReadNeighbourEvents(buf, static_cast<size_t>(got), &watch) == kReadDone) break;
  }
  std::printf("%-28s state 0x%x\n", name, watch.entry.state);
  Save(out, name, about, 0, 0, lines);
}

void RecordInside(Output& out) {
  NetlinkSocket events, requests;
  if (events.Open(RTNLGRP_NEIGH) != 0 || requests.Open(0) != 0) {
    out.ok = false;
    return;
  }
  uint32_t veth = if_nametoindex("arp0");
  RecordRoute(out, requests, "route_on_link", "route to the peer 10.77.0.2", "10.77.0.2", nullptr,
              0);
  RecordRoute(out, requests, "route_local", "route to our own 10.77.0.1", "10.77.0.1", nullptr, 0);
  RecordRoute(out, requests, "route_broadcast", "route to 10.77.0.255", "10.77.0.255", nullptr, 0);
  RecordRoute(out, requests, "route_gateway", "route to 10.88.0.1 via 10.77.0.2", "10.88.0.1",
              nullptr, 0);
  RecordRoute(out, requests, "route_unreachable", "route to 10.99.0.1: none", "10.99.0.1", nullptr,
              0);
  RecordRoute(out, requests, "route_assumed_on_link", "10.99.0.1 from 10.77.0.1 pinned to arp0",
              "10.99.0.1", "10.77.0.1", veth);
  RecordNeighbour(out, requests, "neighbour_missing", "entry of 10.77.0.2 before any traffic", veth,
                  "10.77.0.2");
  RecordEvents(out, events, "events_resolved", "notifications resolving 10.77.0.2", veth,
               "10.77.0.2");
  RecordNeighbour(out, requests, "neighbour_reachable", "entry of 10.77.0.2 once resolved", veth,
                  "10.77.0.2");
  RecordEvents(out, events, "events_failed", "notifications resolving 10.77.0.9 (nobody)", veth,
               "10.77.0.9");
  RecordNeighbour(out, requests, "neighbour_failed", "entry of 10.77.0.9 after failing", veth,
                  "10.77.0.9");
  Request request;
  ProbeSettingsSearch search;
  search.ifindex = veth;
  Record(out, requests, PutNeighbourTableDump(&request, requests.NextSequence()),
         "neighbour_tables", "IPv4 neighbour tables; arp0 has mcast_solicit 5, retrans_time_ms 200",
         [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
           return ReadNeighbourTableDump(buf, length, seq, port, &search);
         });
  AddressOwner owner{inet_addr("10.77.0.1"), 0};
  Record(out, requests, PutAddressDump(&request, requests.NextSequence()), "addresses",
         "IPv4 addresses: lo 127.0.0.1, arp0 10.77.0.1/24",
         [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
           return ReadAddressDump(buf, length, seq, port, &owner);
         });
  LinkRecord link;
  Record(out, requests, PutLinkQuery(&request, requests.NextSequence(), veth), "link",
         "link record of arp0, MAC 02:00:00:00:01:01",
         [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
           return ReadLinkReply(buf, length, seq, port, veth, &link);
         });
  std::printf("arp0 is interface %u\n", veth);
}

void RecordAdapterDumps(Output& out) {
  NetlinkSocket socket;
  if (socket.Open(0) != 0) {
    out.ok = false;
    return;
  }
  std::vector<LinkRecord> links;
  std::vector<AddressRecord> addresses;
  Request request;
  Record(out, socket, PutLinkDump(&request, socket.NextSequence()), "adapter_links",
         "link dump of the namespace of fixture_links.h",
         [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
           return ParseLinkDatagram(buf, length, seq, port, &links);
         });
  Record(out, socket, PutAddressDump(&request, socket.NextSequence()), "adapter_addresses",
         "address dump of the namespace of fixture_links.h",
         [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
           return ParseAddressDatagram(buf, length, seq, port, &addresses);
         });
  std::printf("%zu links, %zu addresses\n", links.size(), addresses.size());
}

// Builds the fixture namespace, then records it twice: as raw dumps from a thread inside it, and
// as JSON from ip. Nothing changes the namespace in between, so both describe the same links and
// addresses.
bool RecordAdapters(Output& out) {
  using namespace vornix::test;
  Netns netns("rec");
  if (!netns.ok()) return false;
  // The first failing command ends the run, so a half-built namespace is never recorded.
  for (const char* command : kFixtureSetup) {
    if (netns.Exec(command) != 0) {
      std::fprintf(stderr, "failed: %s\n", command);
      return false;
    }
  }
  netns.Run([&] { RecordAdapterDumps(out); });
  // The shell's status covers the redirection too, so an output file that cannot be created also
  // counts as failure.
  return Sh("ip -n " + netns.name() + " -j addr > " + out.folder + "/adapter_ip_addr.json") == 0;
}

// Returns whether the set-up worked; failures while recording show in out.ok instead. Both
// namespaces must live until near.Run is done, because it is the kernel's stack in far that
// answers ARP for 10.77.0.2.
bool RecordArp(Output& out) {
  using namespace vornix::test;
  Netns near("arprec"), far("arprec");
  if (!near.ok() || !far.ok() ||
      !ConnectVeth(near, "arp0", "02:00:00:00:01:01", "10.77.0.1/24", far, "arp1",
                   "02:00:00:00:01:02", "10.77.0.2/24") ||
      near.Exec("sysctl -qw net.ipv4.neigh.arp0.mcast_solicit=5 "
                "net.ipv4.neigh.arp0.retrans_time_ms=200") != 0 ||
      near.Exec("ip route add 10.88.0.0/16 via 10.77.0.2") != 0) {
    std::fprintf(stderr, "record_fixtures: could not set up the namespaces\n");
    return false;
  }
  near.Run([&] { RecordInside(out); });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !vornix::test::CanCreateNamespaces()) {
    std::fprintf(stderr, "usage (as root): record_fixtures <output folder>\n");
    return 2;
  }
  // The folder has to exist already. Nothing here creates it, and without it each fopen fails and
  // the exit status is 1.
  Output out{argv[1]};
  // When the ARP namespaces cannot be set up, the adapter dumps are not tried. A file that could
  // not be written does not stop them, as that is kept in out.ok.
  bool made = RecordArp(out) && RecordAdapters(out);
  return made && out.ok ? 0 : 1;
}
