# vornix_warnings: the project's warning level, attached to every target.
add_library(vornix_warnings INTERFACE)
target_compile_options(vornix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(VORNIX_WERROR)
  target_compile_options(vornix_warnings INTERFACE -Werror)
endif()

# vornix_module_flags: code that ends up inside a shipped shared library.
# Hidden by default, so only marked symbols are exported; no STB_GNU_UNIQUE
# symbols, which would make the library impossible to unload; unwind tables
# that cover every instruction, so a host that turns a fault into a C++
# exception still runs our scope guards.
add_library(vornix_module_flags INTERFACE)
if(NOT WIN32)
  target_compile_options(vornix_module_flags INTERFACE
    -fvisibility=hidden -fvisibility-inlines-hidden $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>
    -fnon-call-exceptions -fasynchronous-unwind-tables)
endif()
