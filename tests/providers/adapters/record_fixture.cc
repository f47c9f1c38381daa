// Records the netlink dumps of the fixture namespace (fixture_links.h) into
// DIR/links.bin and DIR/addresses.bin, byte for byte as the kernel sent
// them, with `ip -j addr` of the same namespace in DIR/ip_addr.json.
// Run by hand (as root) when the fixture needs remaking:
//   record_adapters_fixture tests/providers/adapters/fixtures
#include <cstdio>
#include <string>

#include "address_messages.h"
#include "fixture_links.h"
#include "link_messages.h"
#include "netlink_socket.h"
#include "netns.h"

namespace {

using namespace vornix::rtnl;

// Sends request and writes every reply datagram to path as it is parsed.
bool Record(NetlinkSocket& socket, nlmsghdr* request, DumpParser parse, void* records,
            const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool interrupted = false;
  int error = Exchange(
      socket, request,
      [&](const void* data, size_t length, uint32_t seq, uint32_t portid) {
        std::fwrite(data, 1, length, file);
        return parse(data, length, seq, portid, records);
      },
      &interrupted);
  return std::fclose(file) == 0 && error == 0 && !interrupted;
}

bool RecordDumps(const std::string& dir) {
  NetlinkSocket socket;
  if (!socket.Open(0)) return false;
  std::vector<LinkRecord> links;
  std::vector<AddressRecord> addresses;
  alignas(nlmsghdr) char request[kRequestBytes];
  bool ok = Record(socket, PutLinkDump(request, socket.NextSequence()), ParseLinkDatagram, &links,
                   dir + "/links.bin") &&
            Record(socket, PutAddressDump(request, socket.NextSequence()), ParseAddressDatagram,
                   &addresses, dir + "/addresses.bin");
  std::printf("%zu links, %zu addresses\n", links.size(), addresses.size());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  vornix::test::Netns netns("rec");
  if (!netns.ok()) return 1;
  for (const char* command : vornix::test::kFixtureSetup) {
    if (netns.Exec(command) != 0) {
      std::fprintf(stderr, "failed: %s\n", command);
      return 1;
    }
  }
  if (!netns.Run([&] { return RecordDumps(dir); })) return 1;
  return vornix::test::Sh("ip -n " + netns.name() + " -j addr > " + dir + "/ip_addr.json");
}
