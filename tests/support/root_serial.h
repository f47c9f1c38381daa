// The volume serial of "/", worked out apart from the library, for tests
// that need to know what it must give on this machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vornix::testing {

// The serial by the f_fsid rule (ext2/3/4 and btrfs: the first word of
// statfs's f_fsid); nullopt on any other root, such as the tmpfs or overlay
// root of a container, or one whose rule this helper does not know.
std::optional<uint32_t> RootSerialByFsid();

// Why RootSerialByFsid has no answer here, for a skip message.
std::string NoRootSerialReason();

}  // namespace vornix::testing
