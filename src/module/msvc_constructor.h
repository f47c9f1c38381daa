// CDllFun's constructor in the shape MSVC-built hosts call it.
//
// MSVC constructors return the object; GCC's return nothing. The export at
// ordinal 1 is therefore this function, which constructs the object in place
// and returns it. (GCC's out-of-line operator= already has MSVC's shape and
// is exported as it is.)
//
// 32-bit: MSVC constructors are thiscall (the object in ECX) and return the
// object in EAX. GCC takes thiscall on class members only, but a thiscall
// function without stack arguments is a fastcall function of one argument:
// the object in ECX, the result in EAX, nothing to pop. The asm label keeps
// the plain C symbol, so the .def file names it undecorated.
//
// 64-bit: one calling convention for members and functions alike, the
// object in RCX and the result in RAX, which a plain function has.
#pragma once

#include "VornixDllFun.h"

#if defined(__i386__)
extern "C" __attribute__((fastcall)) CDllFun* VornixConstructCDllFun(CDllFun* self) __asm__(
    "_VornixConstructCDllFun");
#else
extern "C" CDllFun* VornixConstructCDllFun(CDllFun* self);
#endif
