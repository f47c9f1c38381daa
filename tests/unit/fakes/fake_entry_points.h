// The fake libraries' entry points: plain functions that read their script
// from FakePlatform::Current() and log their calls there.
#pragma once

#include <string>

#include "platform/platform.h"

namespace vornix::testing {

// The fake of the entry point named name ("GetAdaptersInfo", "SendARP",
// "GetSerialNumber"), or null for any other name.
EntryPoint FakeEntryPoint(const std::string& name);

}  // namespace vornix::testing
