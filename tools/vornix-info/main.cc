// vornix-info: shows what the VornixDllFun library sees on this machine.
#include <cerrno>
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

// One row of the command table, which drives dispatch, the help text and the overview.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Invocation&);
  bool in_summary;  // run, without arguments, when vornix-info has none
};

// Table order is the order of the help lines and of the overview's sections. The usage text
// repeats the name, so both must change together. arp stays out of the overview because it needs
// an address.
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
      "usage: vornix-info [--module PATH] [--json] [--] [command [args]]\n"
      "Shows what the VornixDllFun library sees, through the module's exports.\n"
      "With no command, every section except arp.\n\n"
      "options:\n"
      "  --module PATH     load this module instead of the installed one (also --module=PATH)\n"
      "  --json            print JSON\n"
      "  --                end of the options: what follows is the command and its arguments\n"
      "  -h, --help        print this help\n"
      "  --version         print the version\n\n"
      "commands:\n");
  for (const Command& command : kCommands) std::printf("  %s\n", command.usage);
  // help is handled while parsing and has no table row, so its line is added by hand.
  std::printf("  help              print this help\n");
  std::printf(
      "\nexit status: 0 every section or command answered, 1 one had no answer (named on\n"
      "standard error) or the module did not load, 2 bad arguments\n");
}

// The reason the first write of standard output failed, or 0.
int first_output_error = 0;

// Flushes standard output, so that what follows on standard error comes
// after it; remembers why it failed.
void FlushOutput() {
  if (std::fflush(stdout) != 0 && first_output_error == 0) first_output_error = errno;
}

// Names the sections or the command that had no answer, on standard error.
void ReportUnanswered(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  std::fprintf(stderr, "vornix-info: no answer from %s\n", list.c_str());
}

int RunSummary(const HostModule& module, bool json) {
  std::vector<std::string> unanswered;
  bool first = true;
  if (json) std::printf("{");
  for (const Command& command : kCommands) {
    if (!command.in_summary) continue;
    if (json) std::printf("%s\"%s\": ", first ? "" : ", ", command.name);
    FlushOutput();
    if (!json) std::printf("== %s ==\n", command.name);
    if (command.run(Invocation{&module, {}, json, true}) != kExitOk) {
      unanswered.push_back(command.name);
    }
    first = false;
  }
  if (json) std::printf("}\n");
  FlushOutput();
  if (unanswered.empty()) return kExitOk;
  ReportUnanswered(unanswered);
  return kExitNoAnswer;
}

struct Arguments {
  std::string module_path;
  bool json = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> words;  // the command and its arguments
};

// The options may stand anywhere before "--"; --help and --version stand
// alone. Gives kExitOk, or the usage error's status.
int ParseArguments(int argc, char** argv, Arguments* out) {
  // Once "--" has been seen, later arguments are words even when they start with a dash, a second
  // "--" included.
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" and a dash followed by a digit count as words, so "id -5" reaches the tag check
    // and is refused there as a bad tag, not as an unknown option.
    bool option =
        !options_ended && arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
    if (!option) {
      out->words.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--json") {
      out->json = true;
    } else if (arg == "--module") {
      if (i + 1 == argc) return UsageError("--module needs a path");
      // The next argument is taken whatever it looks like: "--module --json" names a file called
      // "--json".
      out->module_path = argv[++i];
    } else if (arg.rfind("--module=", 0) == 0) {
      // 9 is the length of "--module=".
      out->module_path = arg.substr(9);
      if (out->module_path.empty()) return UsageError("--module needs a path");
    } else if (arg == "--help" || arg == "-h" || arg == "--version") {
      // argc counts the program name, so 2 means that this option is the sole argument.
      if (argc != 2) return UsageError(Quoted(arg) + " takes no other arguments");
      (arg == "--version" ? out->version : out->help) = true;
    } else {
      return UsageError("unknown option " + Quoted(arg));
    }
  }
  // The word help sets the same flag as --help, but options such as --json may stand beside it.
  if (!out->words.empty() && out->words[0] == "help") {
    if (out->words.size() > 1) return UsageError("help takes no arguments");
    out->help = true;
  }
  return kExitOk;
}

}  // namespace

std::string Quoted(const std::string& value) {
  return "'" + value + "'";
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vornix-info: %s\nTry 'vornix-info --help' for more.\n", message.c_str());
  return kExitUsage;
}

namespace {

// An answer that could not be written is no answer: the run fails, saying
// why (a full disk, a closed pipe), whatever its sections gave.
int CheckOutputWritten(int code) {
  FlushOutput();
  if (first_output_error == 0 && !std::ferror(stdout)) return code;
  std::fprintf(stderr, "vornix-info: cannot write the output: %s\n",
               first_output_error != 0 ? std::strerror(first_output_error) : "a write failed");
  return code == kExitOk ? kExitNoAnswer : code;
}

int Run(int argc, char** argv) {
  Arguments arguments;
  if (int status = ParseArguments(argc, argv, &arguments); status != kExitOk) return status;
  if (arguments.help) {
    PrintHelp();
    return kExitOk;
  }
  if (arguments.version) {
    std::printf("vornix-info %s\n", VORNIX_VERSION);
    return kExitOk;
  }
  const std::vector<std::string>& words = arguments.words;
  const Command* chosen = nullptr;
  if (!words.empty()) {
    for (const Command& command : kCommands) {
      if (words[0] == command.name) chosen = &command;
    }
    if (chosen == nullptr) return UsageError("unknown command " + Quoted(words[0]));
  }
  HostModule module;
  std::string error;
  if (!OpenHostModule(arguments.module_path, &module, &error)) {
    std::fprintf(stderr, "vornix-info: %s\n", error.c_str());
    return kExitNoAnswer;
  }
  int code = kExitOk;
  if (chosen == nullptr) {
    code = RunSummary(module, arguments.json);
  } else {
    code = chosen->run(Invocation{&module, {words.begin() + 1, words.end()}, arguments.json});
    FlushOutput();
    if (code == kExitNoAnswer) ReportUnanswered({chosen->name});
  }
  CloseHostModule(&module);
  return code;
}

}  // namespace
}  // namespace vornix_info

int main(int argc, char** argv) {
  return vornix_info::CheckOutputWritten(vornix_info::Run(argc, argv));
}
