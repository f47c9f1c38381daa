# The shipped Windows DLLs are loaded into a host's process and must bring
# nothing with them but their own code: no C++ runtime, no thread runtime, no
# start-up code, no TLS callbacks that run on every thread of the host.
#
# vornix_lean_code: compile options for every object that ends up in such a
# DLL (the core and the Windows platform layer too). The code throws nothing
# and asks for no type information. (Nor is there any printf: in C++ it is
# MinGW's own, which lives in its static runtime.) Attach it PRIVATE, so test
# programs that link these static libraries keep their own exceptions and
# runtime.
#
# On 32-bit Windows the release on a hardware fault is the module's own SEH
# frame, so no unwind tables are needed either. 64-bit Windows unwinds every
# frame through its function table (.pdata), which the compiler writes with
# the unwind tables; a function without an entry would be taken for a leaf
# and end the unwinding, so there they stay.
add_library(vornix_lean_code INTERFACE)
if(WIN32)
  # With DWARF debug information in every build: the link splits it into
  # a file of its own beside the image (vornix_lean_windows_dll). -g does
  # not change the code.
  target_compile_options(vornix_lean_code INTERFACE -g
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_options(vornix_lean_code INTERFACE -fno-asynchronous-unwind-tables -fno-unwind-tables)
  else()
    # A function stays in one piece, so the unwind handler a ReleaseGuard
    # registers covers all of its code (a part moved to .text.unlikely has
    # unwind information of its own).
    target_compile_options(vornix_lean_code INTERFACE -fno-reorder-blocks-and-partition)
  endif()
endif()

# The Windows architecture being built: x86 or x64, as the zip's folders and
# MSVC's tools name it.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VORNIX_WINDOWS_ARCH x64)
  set(VORNIX_DLLTOOL_MACHINE i386:x86-64)
else()
  set(VORNIX_WINDOWS_ARCH x86)
  set(VORNIX_DLLTOOL_MACHINE i386)
endif()

# vornix_arch_def(def_file out_var): the export definitions in def_file for
# the architecture being built. 32-bit stdcall symbols carry their argument
# size (Name@8); 64-bit Windows has one calling convention and no such
# suffix, so there out_var names a copy without the suffixes.
function(vornix_arch_def def_file out_var)
  if(NOT IS_ABSOLUTE ${def_file})
    set(def_file ${CMAKE_CURRENT_SOURCE_DIR}/${def_file})
  endif()
  if(VORNIX_WINDOWS_ARCH STREQUAL x86)
    set(${out_var} ${def_file} PARENT_SCOPE)
    return()
  endif()
  file(READ ${def_file} text)
  string(REGEX REPLACE "@[0-9]+" "" text "${text}")
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${def_file})
  set(x64_def ${PROJECT_BINARY_DIR}/x64_def/${name})
  file(WRITE ${x64_def} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_file})
  set(${out_var} ${x64_def} PARENT_SCOPE)
endfunction()

# vornix_windows_def(target def_file): links target with those definitions.
function(vornix_windows_def target def_file)
  vornix_arch_def(${def_file} arch_def)
  target_sources(${target} PRIVATE ${arch_def})
endfunction()

# vornix_lean_windows_dll(target): links target without the compiler's start-up
# files and runtime libraries. Its entry point is its own DllMain (on x86
# stdcall, 12 bytes of arguments), it imports only from kernel32, user32 and msvcrt,
# and libgcc gives the few arithmetic and stack-probe helpers the compiler
# calls. Anything that needs more (exceptions, guarded statics, threads,
# operator new) fails to link. Without the start-up code nothing would run
# static constructors, so the link also fails when there are any. There are
# no data imports, so no runtime pseudo-relocation either.
function(vornix_lean_windows_dll target)
  if(VORNIX_WINDOWS_ARCH STREQUAL x64)
    set(no_static_constructors ${PROJECT_SOURCE_DIR}/cmake/no_static_constructors_x64.ld)
  else()
    set(no_static_constructors ${PROJECT_SOURCE_DIR}/cmake/no_static_constructors.ld)
  endif()
  target_link_libraries(${target} PRIVATE vornix_lean_code)
  target_link_options(${target} PRIVATE
    -nostdlib -Wl,--entry=$<IF:$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>,DllMain,_DllMain@12>
    -Wl,--disable-auto-import
    -Wl,--disable-runtime-pseudo-reloc
    -Wl,${no_static_constructors})
  target_link_libraries(${target} PRIVATE kernel32 user32 msvcrt gcc)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${no_static_constructors})
  # The image ships stripped; its DWARF goes to NAME.dll.debug beside it,
  # which the image's .gnu_debuglink section names (with its CRC), where
  # gdb looks for it. objcopy writes the time into the image's header
  # unless SOURCE_DATE_EPOCH says otherwise: 0, as the link wrote it
  # (--no-insert-timestamp).
  set(image $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --only-keep-debug ${image} ${image}.debug
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${image}.debug ${image}
    VERBATIM)
endfunction()
