/*
 * Runs the constructor in storage the caller supplies and returns that pointer.
 */
#include "msvc_constructor.h"

#include <new>

CDllFun* VornixConstructCDllFun(CDllFun* self) {
  return ::new (static_cast<void*>(self)) CDllFun();
}
