# vornix_warnings: the project's warning level, attached to every target.
add_library(vornix_warnings INTERFACE)
target_compile_options(vornix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(VORNIX_WERROR)
  target_compile_options(vornix_warnings INTERFACE -Werror)
endif()

# vornix_module_flags: code that ends up inside a shipped shared library.
# Hidden by default, so only marked symbols are exported; no STB_GNU_UNIQUE
# symbols, which would make the library impossible to unload; unwind tables
# for every instruction.
add_library(vornix_module_flags INTERFACE)
if(NOT WIN32)
  target_compile_options(vornix_module_flags INTERFACE
    -fvisibility=hidden -fvisibility-inlines-hidden $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>
    -fasynchronous-unwind-tables)
endif()

# vornix_fault_unwinding: the module's own code, which a host's fault turned
# into a C++ exception travels through: landing pads at every instruction
# that can fault, so that our scope guards still run. Not for the
# providers, which catch std::bad_alloc at their C boundary and need no
# more: there GCC 12 at -O2 gave a call's landing pad values loaded before
# the call, so a vector that the callee had filled, and then threw from,
# was never freed.
add_library(vornix_fault_unwinding INTERFACE)
if(NOT WIN32)
  target_compile_options(vornix_fault_unwinding INTERFACE -fnon-call-exceptions)
endif()
