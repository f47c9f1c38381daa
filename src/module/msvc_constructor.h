// CDllFun's constructor in the shape MSVC-built hosts call it.
//
// MSVC constructors are thiscall (the object in ECX) and return the object
// in EAX; GCC's return nothing. The export at ordinal 1 is therefore this
// function, which constructs the object in place and returns it. GCC takes
// thiscall on class members only, but a thiscall function without stack
// arguments is a fastcall function of one argument: the object in ECX, the
// result in EAX, nothing to pop. The asm label keeps the plain C symbol, so
// the .def file names it undecorated. (GCC's out-of-line operator= already
// has MSVC's shape and is exported as it is.)
#pragma once

#include "VornixDllFun.h"

extern "C" __attribute__((fastcall)) CDllFun* VornixConstructCDllFun(CDllFun* self) __asm__(
    "_VornixConstructCDllFun");
