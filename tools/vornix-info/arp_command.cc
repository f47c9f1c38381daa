#include <cstdio>
#include <cstring>

#include "commands.h"
#include "output.h"
#include "provider_adapters.h"

namespace vornix_info {
namespace {

// ARP asks only on a directly connected subnet; elsewhere the library fails
// at once without sending anything, so "nobody answered" would be untrue.
std::string WhyUnanswered(const HostModule& module, uint32_t address) {
  ProviderAdapters adapters;
  std::string error;
  if (!FetchProviderAdapters(module, &adapters, &error)) return "no answer (" + error + ")";
  const IP_ADAPTER_INFO* adapter = AdapterOnSubnet(adapters, address);
  if (adapter == nullptr) return "on no adapter's subnet, so no ARP request was sent";
  std::string name(adapter->AdapterName,
                   strnlen(adapter->AdapterName, sizeof adapter->AdapterName));
  return "nobody answered on " + name;
}

}  // namespace

// vornix-info arp <IPv4>: the neighbour's hardware address by ARP.
int RunArpCommand(const Invocation& invocation) {
  if (invocation.args.size() != 1) return UsageError("arp takes one IPv4 address");
  std::optional<uint32_t> address = ParseIpv4(invocation.args[0]);
  if (!address) return UsageError("not an IPv4 address: " + Quoted(invocation.args[0]));
  // GetReMoteIPMAC takes the address in network order: first octet first in memory.
  uint32_t value = *address;
  unsigned char bytes[4] = {
      static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
      static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  uint32_t network_order;
  static_assert(sizeof network_order == sizeof bytes);
  std::memcpy(&network_order, bytes, sizeof bytes);
  unsigned char mac[6] = {};
  bool resolved = invocation.module->get_remote_ip_mac(network_order, mac) == 1;
  std::string ip = FormatIpv4(value);
  std::string reason = resolved ? "" : WhyUnanswered(*invocation.module, value);
  if (invocation.json) {
    std::printf("{\"address\": %s, \"mac\": %s%s}\n", JsonString(ip).c_str(),
                resolved ? JsonString(FormatMac(mac, 6)).c_str() : "null",
                resolved ? "" : (", \"reason\": " + JsonString(reason)).c_str());
  } else if (resolved) {
    std::printf("%s\n", FormatMac(mac, 6).c_str());
  } else {
    std::printf("%s: %s\n", ip.c_str(), reason.c_str());
  }
  return resolved ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
