// vornix-info: shows what the VornixDllFun library sees on this machine.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

#ifndef VORNIX_VERSION
#define VORNIX_VERSION "unknown"
#endif

namespace vornix_info {
namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Invocation&);
  bool in_summary;  // run, without arguments, when vornix-info has none
};

constexpr Command kCommands[] = {
    {"id", "id [tag]          the 11-byte computer identity (tag 0-255, decimal)", RunIdCommand,
     true},
    {"list", "list              the Ethernet adapters, as the library lists them", RunListCommand,
     true},
    {"adapters", "adapters          every adapter, as the module's IP Helper provider lists it",
     RunAdaptersCommand, true},
    {"mac", "mac <IPv4 | 0>    the MAC of the local adapter with that address", RunMacCommand,
     true},
    {"average-mac", "average-mac       the averaged Ethernet MAC of the identity, when it has one",
     RunAverageMacCommand, true},
    {"serial", "serial            the disk serial from the module's provider; the volume serial",
     RunSerialCommand, true},
    {"arp", "arp <IPv4>        the neighbour's MAC, resolved by ARP", RunArpCommand, false},
};

void PrintHelp() {
  std::printf(
      "usage: vornix-info [--module PATH] [--json] [command [args]]\n"
      "Shows what the VornixDllFun library sees, through the module's exports.\n"
      "With no command, every section except arp.\n\n"
      "options:\n"
      "  --module PATH     load this module instead of the installed one\n"
      "  --json            print JSON\n"
      "  -h, --help        print this help\n"
      "  --version         print the version\n\n"
      "commands:\n");
  for (const Command& command : kCommands) std::printf("  %s\n", command.usage);
  std::printf(
      "\nexit status: 0 answered, 1 the library had no answer (or the module did not\n"
      "load), 2 bad arguments\n");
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

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vornix-info: %s\nTry 'vornix-info --help' for more.\n", message.c_str());
  return kExitUsage;
}

}  // namespace vornix_info

int main(int argc, char** argv) {
  using namespace vornix_info;
  std::string module_path;
  bool json = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--module") {
      if (i + 1 == argc) return UsageError("--module needs a path");
      module_path = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return kExitOk;
    } else if (arg == "--version") {
      std::printf("vornix-info %s\n", VORNIX_VERSION);
      return kExitOk;
    } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      return UsageError("unknown option " + arg);
    } else {
      words.push_back(arg);
    }
  }
  const Command* chosen = nullptr;
  if (!words.empty()) {
    for (const Command& command : kCommands) {
      if (words[0] == command.name) chosen = &command;
    }
    if (chosen == nullptr) return UsageError("unknown command " + words[0]);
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
