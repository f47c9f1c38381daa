# The portable form of the shipped Linux files (the module, its providers
# and vornix-info): each needs nothing of the system but the C library and
# the unwinder, on glibc 2.17 and every later one, whatever the build
# machine's glibc and GCC are.
# - NEEDED: libc.so.6, libgcc_s.so.1 (the unwinder, which the release on a
#   fault needs), and the old homes of the functions that moved into libc
#   (libdl.so.2, libpthread.so.0, librt.so.1), each named where the file
#   calls one of them.
# - No C++ library: libsupc++ (operator new, the exception machinery) is
#   linked in statically and hidden; the few out-of-line parts of libstdc++
#   that the C++ headers call come from common/linux/portable/cxx_*.cc.
#   (Not -static-libstdc++: all of libstdc++ brings calls of a recent glibc
#   with it, such as arc4random, getentropy and __libc_single_threaded.)
# - No symbol version past GLIBC_2.17 or GCC_4.8.0: every object is
#   compiled with common/linux/portable/glibc_floor.h force-included, which
#   binds the functions that moved to their old versions; vornix-info has a
#   start routine of its own (common/linux/portable/start_<arch>.S).
# tests/shipping/check_portable.py holds every shipped file to these rules.
#
# This is the only form of the shipped files in every build but the
# sanitizer builds, whose runtimes need the C++ library (their tests link
# the same static parts with the normal runtime, as every test does).
if(WIN32)
  return()
endif()

if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(vornix_portable_default OFF)
else()
  set(vornix_portable_default ON)
endif()
option(VORNIX_PORTABLE "Link the shipped Linux files for any glibc from 2.17 on, without the C++ library"
       ${vornix_portable_default})

set(VORNIX_PORTABLE_DIR ${PROJECT_SOURCE_DIR}/common/linux/portable)

# vornix_portable_elf(TARGET [UNLOADED] [OLD_HOMES libdl|libpthread|librt ...]):
# TARGET, a shipped shared library or program, in the portable form.
# UNLOADED: hosts unload it again (the module), so it gives back what its
# C++ runtime took as it was loaded (cxx_pool_release.cc).
# OLD_HOMES names the libraries that held, before glibc 2.34, the functions
# it calls that have moved into libc (glibc_moved_symbols.h); the policy
# check tells when one is missing.
function(vornix_portable_elf target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UNLOADED" "" "OLD_HOMES")
  if(NOT VORNIX_PORTABLE)
    return()
  endif()
  # Objects, not archive members: they stand in for parts of libsupc++
  # that its own members would otherwise pull in.
  target_sources(${target} PRIVATE ${VORNIX_PORTABLE_DIR}/cxx_exception_globals.cc)
  if(arg_UNLOADED)
    target_sources(${target} PRIVATE ${VORNIX_PORTABLE_DIR}/cxx_pool_release.cc)
  endif()
  set_target_properties(${target} PROPERTIES VORNIX_PORTABLE_ELF ON)
  target_link_libraries(${target} PRIVATE vornix_glibc_floor vornix_cxx_runtime)
  # The compiler's default libraries would bring libstdc++.so; the runtime
  # that replaces them comes last on the link line (vornix_cxx_runtime).
  # Whatever a static part brings (libsupc++ too) stays inside the file.
  target_link_options(${target} PRIVATE -nodefaultlibs LINKER:--exclude-libs,ALL)
  set(soname_libdl libdl.so.2)
  set(soname_libpthread libpthread.so.0)
  set(soname_librt librt.so.1)
  foreach(home IN LISTS arg_OLD_HOMES)
    if(NOT DEFINED soname_${home})
      message(FATAL_ERROR "vornix_portable_elf(${target}): no old home ${home}")
    endif()
    # NEEDED though the build machine's copy is an empty stub: an older
    # glibc finds the old versions there.
    target_link_options(${target} PRIVATE
      "LINKER:--push-state,--no-as-needed,-l:${soname_${home}},--pop-state")
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE vornix_program_start)
    target_link_options(${target} PRIVATE -nostartfiles)
  endif()
endfunction()

if(NOT VORNIX_PORTABLE)
  return()
endif()

enable_language(ASM)

# Every object of a shipped file: the moved functions at their old versions.
# (Through vornix_module_flags, which all code of the shipped libraries
# carries; tests that link those static parts get it too, which binds them
# to the same functions.)
add_library(vornix_glibc_floor INTERFACE)
target_compile_options(vornix_glibc_floor INTERFACE
  "$<$<COMPILE_LANGUAGE:C,CXX>:SHELL:-include ${VORNIX_PORTABLE_DIR}/glibc_floor.h>")
target_link_libraries(vornix_module_flags INTERFACE vornix_glibc_floor)

# What of libstdc++.so the headers still call: the out-of-line helpers and
# the extern instantiations.
add_library(vornix_cxx_support STATIC ${VORNIX_PORTABLE_DIR}/cxx_throw_helpers.cc
                                      ${VORNIX_PORTABLE_DIR}/cxx_instantiations.cc)
target_compile_options(vornix_cxx_support PRIVATE -fvisibility=hidden)
target_link_libraries(vornix_cxx_support PRIVATE vornix_warnings vornix_glibc_floor)

# The C++ runtime of a portable file, after everything that needs it: every
# static part of the shipped files links vornix_module_flags, which links
# this, so CMake places it after each of them. It is empty for any target
# but a portable file (tests keep the compiler's own runtime).
set(vornix_head_is_portable "$<BOOL:$<TARGET_PROPERTY:VORNIX_PORTABLE_ELF>>")
add_library(vornix_cxx_runtime INTERFACE)
target_link_libraries(vornix_cxx_runtime INTERFACE
  "$<${vornix_head_is_portable}:vornix_cxx_support>"
  "$<${vornix_head_is_portable}:-l:libsupc++.a>"
  "$<${vornix_head_is_portable}:-lgcc_s>"
  "$<${vornix_head_is_portable}:-lgcc>"
  "$<${vornix_head_is_portable}:-lc>")
target_link_libraries(vornix_module_flags INTERFACE vornix_cxx_runtime)

# The start of a portable program (linked without the C library's start
# files).
if(NOT EXISTS ${VORNIX_PORTABLE_DIR}/start_${CMAKE_SYSTEM_PROCESSOR}.S)
  message(FATAL_ERROR "no start routine for ${CMAKE_SYSTEM_PROCESSOR}: "
                      "add common/linux/portable/start_${CMAKE_SYSTEM_PROCESSOR}.S")
endif()
add_library(vornix_program_start OBJECT ${VORNIX_PORTABLE_DIR}/start_${CMAKE_SYSTEM_PROCESSOR}.S
                                        ${VORNIX_PORTABLE_DIR}/program_init.c)
target_link_libraries(vornix_program_start PRIVATE vornix_warnings)
