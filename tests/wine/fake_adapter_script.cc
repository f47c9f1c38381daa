/*
 * Turns script text into adapter records by splitting it at ever finer separators: ';' between
 * adapters, '|' between the five fields, ' ' between addresses and '/' between an address and its
 * mask. ParseAdapterScript drives the split and hands the MAC and address fields to their own
 * parsers. Pieces of the wrong shape are dropped without an error, so a mistyped script shows as a
 * shorter list.
 */
#include "fake_adapter_script.h"

#include <cstdlib>

namespace vornix::wine_test {
namespace {

// Empty parts are kept: "a;" gives "a" and "", and empty text gives one empty part, which is why
// the MAC and script parsers return early on empty text.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<ScriptedAddress> ParseAddresses(const std::string& text) {
  std::vector<ScriptedAddress> addresses;
  for (const std::string& pair : Split(text, ' ')) {
    size_t slash = pair.find('/');
    if (slash == std::string::npos) continue;
    addresses.push_back({pair.substr(0, slash), pair.substr(slash + 1)});
  }
  return addresses;
}

}  // namespace

std::vector<uint8_t> ParseMacText(const std::string& text) {
  std::vector<uint8_t> mac;
  if (text.empty()) return mac;
  for (const std::string& pair : Split(text, '-')) {
    mac.push_back(static_cast<uint8_t>(std::strtoul(pair.c_str(), nullptr, 16)));
  }
  return mac;
}

std::vector<ScriptedAdapter> ParseAdapterScript(const std::string& script) {
  std::vector<ScriptedAdapter> adapters;
  if (script.empty()) return adapters;
  for (const std::string& line : Split(script, ';')) {
    std::vector<std::string> fields = Split(line, '|');
    if (fields.size() != 5) continue;
    ScriptedAdapter adapter;
    adapter.type = static_cast<uint32_t>(std::strtoul(fields[0].c_str(), nullptr, 10));
    adapter.mac = ParseMacText(fields[1]);
    adapter.description = fields[2];
    adapter.name = fields[3];
    adapter.addresses = ParseAddresses(fields[4]);
    adapters.push_back(adapter);
  }
  return adapters;
}

}  // namespace vornix::wine_test
