// The subcommands of vornix-info.
#pragma once

#include <string>
#include <vector>

#include "host_module.h"

namespace vornix_info {

struct Invocation {
  const HostModule* module;
  std::vector<std::string> args;  // after the subcommand name, options removed
  bool json = false;
  bool summary = false;  // part of the no-argument overview
};

// Exit codes: 0 answered, 1 the library had no answer (a command returns
// it after saying why, when it knows), 2 bad arguments.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoAnswer = 1;
inline constexpr int kExitUsage = 2;

// Prints "vornix-info: message" and a hint to --help on standard error;
// gives kExitUsage.
int UsageError(const std::string& message);

// value in single quotes, as error messages show what the user typed.
std::string Quoted(const std::string& value);

int RunArpCommand(const Invocation& invocation);
int RunIdCommand(const Invocation& invocation);
int RunMacCommand(const Invocation& invocation);
int RunListCommand(const Invocation& invocation);
int RunAdaptersCommand(const Invocation& invocation);
int RunAverageMacCommand(const Invocation& invocation);
int RunSerialCommand(const Invocation& invocation);

}  // namespace vornix_info
