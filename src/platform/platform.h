// The one seam between the portable core and the operating system.
//
// Every outside access of the core goes through a Platform: a constant
// record of plain function pointers, chosen once per build (HostPlatform())
// or substituted by tests. Each function gets the record's context first, so
// a test platform can keep its script and its call log there.
//
// A platform layer gives three things, and nothing else reaches the core:
//   1. the functions of the record below (src/platform/os.h declares them;
//      the layer of the build defines them);
//   2. ReleaseGuard, in the layer's own release_guard.h, which the core
//      includes as "release_guard.h" through the layer's include folder. It
//      is a class, not a record member, because it must live in the guarded
//      call's own stack frame: on 32-bit Windows it links an SEH
//      registration record there, on 64-bit Windows it names an unwind
//      handler for that frame, so that a hardware fault passing on to the
//      host still releases. Its shape is checked at the end of this file;
//   3. entry points that keep the library interface's signature, even when
//      the library itself was built another way (see resolve).
//
// In return the core writes into memory the caller owns (records, buffers,
// counts) only through CopyToCaller (core/caller_memory.h), inside the
// scope of the ReleaseGuard of what the call holds: the stores of the
// module's own code, never a C library call, so that a fault in such a
// write (an invalid pointer from the host) passes on to the host through
// frames that release on the way, on Windows through the guard's SEH
// record and on Linux through the unwind tables of -fnon-call-exceptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vornix {

using LibraryHandle = void*;
using SearchHandle = void*;
using FileHandle = void*;
using EntryPoint = void (*)();

// Message box styles, with the platform's values.
inline constexpr unsigned kStyleOk = 0x00;         // MB_OK
inline constexpr unsigned kStyleIconError = 0x10;  // MB_ICONERROR

// File attribute bit that marks a directory in a search entry.
inline constexpr uint32_t kAttributeDirectory = 0x10;

// What a directory search delivers for one entry.
struct SearchEntry {
  uint32_t attributes;  // kAttributeDirectory for directories
  char name[260];       // NUL-terminated file name, no directory part
};

struct Platform {
  void* context;

  // Loads the library with this file name ("iphlpapi.dll" or
  // "diskserial.dll"), from the places the layer allows for that name only;
  // null when it cannot be loaded. Every non-null handle is paired with one
  // release_library; nothing else is promised about the order of calls.
  LibraryHandle (*load_library)(void* context, const char* file_name);
  // The entry point of that name in a loaded library, or null when the
  // library has none. The caller casts it to the interface's type (the
  // headers in include/vornix/) and calls it only while the library is
  // loaded. The layer may hand out a stand-in of the same type that calls
  // the library's entry point: the Windows layer returns, for
  // "GetSerialNumber" of its own diskserial.dll, a thunk that keeps the
  // stack balanced whether that library was built cdecl or stdcall. So the
  // pointer is only ever called, never compared or kept past the release.
  EntryPoint (*resolve)(void* context, LibraryHandle library, const char* name);
  // Gives back one load_library success. The handle and every entry point
  // resolved through it are dead afterwards; other loads of the same file
  // keep theirs.
  void (*release_library)(void* context, LibraryHandle library);

  // Shows text in a modal box with this caption and style, and waits until
  // it is dismissed. Texts are 8-bit, in the GBK code page. It always
  // returns, and never reports whether the user saw the box: a layer that
  // cannot show one reaches the user another way.
  void (*show_message)(void* context, const char* text, const char* caption, unsigned style);

  // Starts a search over pattern ("c:\*"); null when it cannot start,
  // otherwise the first entry is in *entry. Paired with close_search.
  SearchHandle (*find_first)(void* context, const char* pattern, SearchEntry* entry);
  // The next entry into *entry; false at the end of the search, with *entry
  // then unspecified.
  bool (*find_next)(void* context, SearchHandle search, SearchEntry* entry);
  // Ends a search that find_first started; the handle is dead afterwards.
  void (*close_search)(void* context, SearchHandle search);

  // Opens path for queries only: no read or write rights, shared for read
  // and write, existing files only. Null when it cannot be opened. Paired
  // with close_file.
  FileHandle (*open_for_query)(void* context, const char* path);
  // The serial number of the volume that holds the file into *serial; false
  // on failure, with *serial untouched.
  bool (*volume_serial)(void* context, FileHandle file, uint32_t* serial);
  // Closes a handle of open_for_query; the handle is dead afterwards.
  void (*close_file)(void* context, FileHandle file);

  // size bytes of heap memory for the adapter list (also when size is 0);
  // null when they cannot be had. Paired with release_memory.
  void* (*allocate)(void* context, size_t size);
  // Frees memory that allocate gave; the memory is dead afterwards.
  void (*release_memory)(void* context, void* memory);
};

// The constant record of the platform this module was built for.
const Platform& HostPlatform();

}  // namespace vornix

// The layer's ReleaseGuard: built from a release function and its state,
// which it calls exactly once when the guarded scope is left, by return or
// by a fault passing through; never copied.
#include "release_guard.h"

static_assert(std::is_constructible_v<vornix::ReleaseGuard, void (*)(void*), void*>);
static_assert(!std::is_copy_constructible_v<vornix::ReleaseGuard>);
static_assert(!std::is_copy_assignable_v<vornix::ReleaseGuard>);
