// A call of the disk-serial library that tolerates either calling
// convention.
//
// GetSerialNumber is declared cdecl, but a drop-in diskserial.dll built as
// stdcall pops its own two arguments, which would leave the caller's stack
// pointer 8 bytes off. The module therefore calls the entry point through a
// cdecl thunk that restores the stack pointer after the call, whatever the
// callee popped. (64-bit Windows has one calling convention; there the thunk
// just calls.)
#pragma once

#include "platform/platform.h"

namespace vornix::win32 {

// True when name is "GetSerialNumber" of the disk-serial library that this
// module loaded from its own folder.
bool IsDiskSerialEntry(LibraryHandle library, const char* name);

// The thunk, as the entry point handed to the core. It finds the library
// again (the module keeps no state) and calls its GetSerialNumber.
EntryPoint DiskSerialCallThunk();

}  // namespace vornix::win32
