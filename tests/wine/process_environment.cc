/*
 * Reads, replaces and extends variables directly in the Win32 process environment, treating an
 * empty value and an unset variable alike.
 */
#include "process_environment.h"

#include <windows.h>

#include <cstring>

namespace vornix::wine_test {

std::string EnvironmentText(const char* name) {
  DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
  if (needed == 0) return "";
  std::string value(needed, '\0');
  DWORD length = GetEnvironmentVariableA(name, value.data(), needed);
  // For "abc" needed is 4, counting the terminator, and length is 3; a value that grew between the
  // calls gives length >= needed and is returned as "".
  value.resize(length < needed ? length : 0);
  return value;
}

void SetEnvironmentText(const char* name, const std::string& value) {
  SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
}

void AppendEnvironmentText(const char* name, const char* text) {
  char value[1024];
  DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  if (length >= sizeof value) return;
  if (length + std::strlen(text) + 1 > sizeof value) return;
  std::strcpy(value + length, text);
  SetEnvironmentVariableA(name, value);
}

}  // namespace vornix::wine_test
