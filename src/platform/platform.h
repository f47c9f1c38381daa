// The one seam between the portable core and the operating system.
//
// Every outside access of the core goes through a Platform: a constant
// record of plain function pointers, chosen once per build (HostPlatform())
// or substituted by tests. Each function gets the record's context first, so
// a test platform can keep its script and its call log there.
#pragma once

#include <cstddef>
#include <cstdint>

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

  // Loads the library with this file name ("iphlpapi.dll"); null when it
  // cannot be loaded. Every success is paired with one release_library.
  LibraryHandle (*load_library)(void* context, const char* file_name);
  // The entry point of that name, or null when the library has none.
  EntryPoint (*resolve)(void* context, LibraryHandle library, const char* name);
  void (*release_library)(void* context, LibraryHandle library);

  // Shows text in a modal box with this caption and style, and waits until
  // it is dismissed. Texts are 8-bit, in the GBK code page.
  void (*show_message)(void* context, const char* text, const char* caption, unsigned style);

  // Starts a search over pattern ("c:\*"); null when it cannot start,
  // otherwise the first entry is in *entry. Paired with close_search.
  SearchHandle (*find_first)(void* context, const char* pattern, SearchEntry* entry);
  // The next entry into *entry; false at the end of the search.
  bool (*find_next)(void* context, SearchHandle search, SearchEntry* entry);
  void (*close_search)(void* context, SearchHandle search);

  // Opens path for queries only: no read or write rights, shared for read
  // and write, existing files only. Null when it cannot be opened.
  FileHandle (*open_for_query)(void* context, const char* path);
  // The serial number of the volume that holds the file; false on failure.
  bool (*volume_serial)(void* context, FileHandle file, uint32_t* serial);
  void (*close_file)(void* context, FileHandle file);

  // Heap memory for the adapter list; null when it cannot be had.
  void* (*allocate)(void* context, size_t size);
  void (*release_memory)(void* context, void* memory);
};

// The constant record of the platform this module was built for.
const Platform& HostPlatform();

}  // namespace vornix
