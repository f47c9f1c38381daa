# The shipped Windows DLLs are loaded into a host's process and must bring
# nothing with them but their own code: no C++ runtime, no thread runtime, no
# start-up code, no TLS callbacks that run on every thread of the host.
#
# vornix_lean_code: compile options for every object that ends up in such a
# DLL (the core and the Windows platform layer too). The code throws nothing
# and asks for no type information; release on a hardware fault is the
# module's own SEH frame, so no unwind tables are needed either. (Nor is
# there any printf: in C++ it is MinGW's own, which lives in its static
# runtime.) Attach it PRIVATE, so test programs that link these static
# libraries keep their own exceptions and runtime.
add_library(vornix_lean_code INTERFACE)
if(WIN32)
  target_compile_options(vornix_lean_code INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fno-asynchronous-unwind-tables -fno-unwind-tables)
endif()

# vornix_lean_windows_dll(target): links target without the compiler's start-up
# files and runtime libraries. Its entry point is its own DllMain (stdcall,
# 12 bytes of arguments), it imports only from kernel32, user32 and msvcrt,
# and libgcc gives the few arithmetic and stack-probe helpers the compiler
# calls. Anything that needs more (exceptions, guarded statics, threads,
# operator new) fails to link. Without the start-up code nothing would run
# static constructors, so the link also fails when there are any. There are
# no data imports, so no runtime pseudo-relocation either.
function(vornix_lean_windows_dll target)
  target_link_libraries(${target} PRIVATE vornix_lean_code)
  target_link_options(${target} PRIVATE
    -nostdlib -Wl,--entry=_DllMain@12 -Wl,--disable-auto-import
    -Wl,--disable-runtime-pseudo-reloc
    -Wl,${PROJECT_SOURCE_DIR}/cmake/no_static_constructors.ld
    $<$<CONFIG:Release,MinSizeRel>:-s>)
  target_link_libraries(${target} PRIVATE kernel32 user32 msvcrt gcc)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/cmake/no_static_constructors.ld)
endfunction()
