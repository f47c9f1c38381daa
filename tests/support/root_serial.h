// The volume serial of "/", as a tool apart from the library shows it, for
// tests that need to know what it must give on this machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vornix::testing {

// The serial of an ext2/3/4 or btrfs root: the first word of its
// filesystem ID, read from coreutils' `stat -f --format='%t %i' /` (which
// prints the ID's words first word first). nullopt on any other root, such
// as the tmpfs or overlay root of a container, or without stat(1).
std::optional<uint32_t> RootSerialByFsid();

// Why RootSerialByFsid has no answer here, for a skip message.
std::string NoRootSerialReason();

}  // namespace vornix::testing
