// Which network namespace the calling thread is in.
#pragma once

#include <cstdint>

namespace vornix::adapters {

// The inode number of the calling thread's network namespace, which names
// it for as long as anything holds it (a socket of ours does); 0 when it
// cannot be told. Read from the thread's own /proc entry, not /proc/self:
// threads of one process may be in different namespaces (setns, unshare).
uint64_t CallingThreadNamespace();

}  // namespace vornix::adapters
