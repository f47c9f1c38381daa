// vornix-info: shows what the VornixDllFun library sees on this machine.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

namespace vornix_info {
namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Invocation&);
  bool in_summary;  // run, without arguments, when vornix-info has none
};

constexpr Command kCommands[] = {
    {"id", "id [tag]          the 11-byte computer identity", RunIdCommand, true},
    {"list", "list              the Ethernet adapters, as the library lists them", RunListCommand,
     true},
    {"adapters", "adapters          every adapter, as the IP Helper provider lists it",
     RunAdaptersCommand, true},
    {"mac", "mac <IPv4 | 0>    the MAC of the local adapter with that address", RunMacCommand,
     true},
    {"average-mac", "average-mac       the averaged Ethernet MAC of the identity",
     RunAverageMacCommand, true},
    {"serial", "serial            the disk serial and the volume serial, with their sources",
     RunSerialCommand, true},
    {"arp", "arp <IPv4>        the neighbour's MAC, resolved by ARP", RunArpCommand, false},
};

void PrintUsage(FILE* to) {
  std::fprintf(to, "usage: vornix-info [--module PATH] [--json] [command [args]]\n");
  std::fprintf(to, "  with no command, everything the library knows\n");
  for (const Command& command : kCommands) std::fprintf(to, "  %s\n", command.usage);
}

int RunSummary(const HostModule& module, bool json) {
  int worst = kExitOk;
  bool first = true;
  if (json) std::printf("{");
  for (const Command& command : kCommands) {
    if (!command.in_summary) continue;
    if (json) std::printf("%s\"%s\": ", first ? "" : ", ", command.name);
    std::fflush(stdout);
    if (!json) std::printf("== %s ==\n", command.name);
    int code = command.run(Invocation{&module, {}, json, true});
    if (code > worst) worst = code;
    first = false;
  }
  if (json) std::printf("}\n");
  return worst == kExitUsage ? kExitUsage : kExitOk;
}

}  // namespace
}  // namespace vornix_info

int main(int argc, char** argv) {
  using namespace vornix_info;
  std::string module_path;
  bool json = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
      module_path = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return kExitOk;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "vornix-info: unknown option %s\n", argv[i]);
      PrintUsage(stderr);
      return kExitUsage;
    } else {
      words.emplace_back(argv[i]);
    }
  }
  const Command* chosen = nullptr;
  if (!words.empty()) {
    for (const Command& command : kCommands) {
      if (words[0] == command.name) chosen = &command;
    }
    if (chosen == nullptr) {
      std::fprintf(stderr, "vornix-info: unknown command %s\n", words[0].c_str());
      PrintUsage(stderr);
      return kExitUsage;
    }
  }
  HostModule module;
  std::string error;
  if (!OpenHostModule(module_path, &module, &error)) {
    std::fprintf(stderr, "vornix-info: %s\n", error.c_str());
    return kExitNoAnswer;
  }
  int code = chosen == nullptr
                 ? RunSummary(module, json)
                 : chosen->run(Invocation{&module, {words.begin() + 1, words.end()}, json});
  CloseHostModule(&module);
  return code;
}
