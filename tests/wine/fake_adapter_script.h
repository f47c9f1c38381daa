// The adapter list of the stand-in iphlpapi.dll, read from its script text
// (the format is in fake_iphlpapi_script.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vornix::wine_test {

struct ScriptedAddress {
  std::string ip, mask;
};

struct ScriptedAdapter {
  uint32_t type = 0;
  std::vector<uint8_t> mac;
  std::string description, name;
  std::vector<ScriptedAddress> addresses;
};

std::vector<ScriptedAdapter> ParseAdapterScript(const std::string& script);

// "02-56-58-00-00-01" as bytes; hex pairs joined by '-'.
std::vector<uint8_t> ParseMacText(const std::string& text);

}  // namespace vornix::wine_test
