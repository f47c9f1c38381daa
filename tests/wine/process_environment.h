// The Win32 process environment as plain text values. The C runtime's
// getenv keeps its own copy taken at start-up, so the stand-in libraries and
// the tests that script them both go through these instead.
#pragma once

#include <string>

namespace vornix::wine_test {

// The value, or "" when the variable is unset.
std::string EnvironmentText(const char* name);

// Sets the value; "" removes the variable.
void SetEnvironmentText(const char* name, const std::string& value);

// Appends to the value without allocating from the heap, so it is safe in a
// DLL entry routine. Text that does not fit is dropped.
void AppendEnvironmentText(const char* name, const char* text);

}  // namespace vornix::wine_test
