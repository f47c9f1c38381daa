/* The public header as a C host compiles it: its layout checks must hold in
   C as they do in C++. Compiled only; a wrong layout stops the build. */
#include "VornixDllFun.h"

int vornix_public_header_check(void) {
  ComputerIDRecord id = {{0}, 0, {0}};
  return (int)sizeof id;
}
