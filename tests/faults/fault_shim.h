// The control interface of the fault shim (libvornix_fault_shim.so), which
// a test host preloads. The host finds these with dlsym(RTLD_DEFAULT, ...)
// so that it also runs, and reports why, without the shim.
#pragma once

#include <stdint.h>

extern "C" {

// What the shim can make fail.
enum VornixFaultKind {
  kVornixFaultAllocation = 0,  // malloc, calloc, realloc, aligned forms, operator new
  kVornixFaultOpen = 1,        // open, openat (and their 64 and fortified forms)
  kVornixFaultSocket = 2,      // socket
  kVornixFaultDlopen = 3,      // dlopen
  kVornixFaultIconvOpen = 4,   // iconv_open
};

// From now on, count the calls of kind and make the nth (1 is the first)
// fail as the system would: null with ENOMEM, -1 with EMFILE, or a thrown
// std::bad_alloc from operator new. nth 0 counts without failing.
typedef void (*VornixFaultArmFn)(int kind, uint64_t nth);
// Stops counting; answers how many calls of the armed kind were made.
typedef uint64_t (*VornixFaultDisarmFn)(void);
// Where the failed call came from (a return address), or null when none
// failed.
typedef void* (*VornixFaultSiteFn)(void);
// What the failed call asked for: the file of an open or dlopen, the
// domain and type of a socket, the source encoding of an iconv_open;
// empty for an allocation or when none failed.
typedef const char* (*VornixFaultDetailFn)(void);
// The blocks handed out by the allocation functions and not yet freed.
typedef int64_t (*VornixFaultLiveBlocksFn)(void);
// dlopen of a name that contains text fails every time (null: none).
typedef void (*VornixFaultRefuseDlopenFn)(const char* text);

}  // extern "C"
