// Force-included into every object of the shipped Linux files in the
// portable build (cmake/portable.cmake), so that they load on glibc 2.17
// and on every later one.
//
// A program linked today asks for the newest version of each C library
// function it calls: dlopen@GLIBC_2.34, since dlopen moved from libdl.so.2
// into libc.so.6 in glibc 2.34. An older glibc has no GLIBC_2.34 and
// refuses to load the file. The .symver directives below make each call
// of a function that moved ask for the version it had before the move,
// which every glibc since 2.17 has (libc.so.6 of today as a compatibility
// version of the same function; before the move its old home, which the
// build names as NEEDED: cmake/portable.cmake).
//
// The list is written out (glibc_moved_symbols.h) rather than generated
// from the build machine's libc.so.6: a generated list would also bind the
// functions whose newer version marks a changed behaviour to their old
// behaviour, and would differ from machine to machine. A function missing
// from it shows up in the policy check (tests/shipping/check_portable.py),
// which names every symbol past GLIBC_2.17.
//
// An unused directive emits nothing, so the list costs no imports.
#ifndef VORNIX_GLIBC_FLOOR_H
#define VORNIX_GLIBC_FLOOR_H

#if !defined(__ASSEMBLER__)

#define VORNIX_BIND_SYMBOL(name, version) __asm__(".symver " #name "," #name "@" version);

// Each architecture's file defines VORNIX_VERSION_BEFORE_MOVE(x86_64_version):
// the version string of a moved function on that architecture.
#if defined(__x86_64__)
#include "glibc_floor_x86_64.h"
#elif defined(__aarch64__)
#include "glibc_floor_aarch64.h"
#else
#error \
    "no glibc symbol versions for this architecture: add common/linux/portable/glibc_floor_<arch>.h"
#endif

#define VORNIX_MOVED(home, name, x86_64_version) \
  VORNIX_BIND_SYMBOL(name, VORNIX_VERSION_BEFORE_MOVE(x86_64_version))
#include "glibc_moved_symbols.h"
#undef VORNIX_MOVED

#endif  // !__ASSEMBLER__

#endif  // VORNIX_GLIBC_FLOOR_H
