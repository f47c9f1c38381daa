# VornixDllFun.dll, 32-bit or 64-bit: linked with no runtime of the
# compiler's (see cmake/lean_windows_dll.cmake), exports from the .def file
# of its architecture only (nothing is marked dllexport, which would add
# extras to the table), stripped, with its debug information in
# VornixDllFun.dll.debug beside it.
if(VORNIX_WINDOWS_ARCH STREQUAL x64)
  set(VORNIX_MODULE_DEF ${CMAKE_CURRENT_SOURCE_DIR}/VornixDllFun_x64.def)
else()
  set(VORNIX_MODULE_DEF ${CMAKE_CURRENT_SOURCE_DIR}/VornixDllFun.def)
endif()
target_sources(VornixDllFun PRIVATE dll_main.cc msvc_constructor.cc ${VORNIX_MODULE_DEF})
set_target_properties(VornixDllFun PROPERTIES PREFIX "" ARCHIVE_OUTPUT_DIRECTORY ${VORNIX_OUTPUT_DIR})
vornix_lean_windows_dll(VornixDllFun)

# The import library for MSVC linkers, written by llvm-dlltool (binutils'
# import libraries do not link under /safeseh). Its .def names only the
# exports, without the internal names; it is also the .def that ships.
find_program(VORNIX_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 llvm-dlltool-15 REQUIRED)
file(READ ${VORNIX_MODULE_DEF} vornix_def)
string(REGEX REPLACE " = [A-Za-z0-9_]+" "" vornix_import_def "${vornix_def}")
set(vornix_import_def_file ${CMAKE_CURRENT_BINARY_DIR}/VornixDllFun.import.def)
file(WRITE ${vornix_import_def_file} "${vornix_import_def}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORNIX_MODULE_DEF})
set(vornix_msvc_import_lib ${VORNIX_OUTPUT_DIR}/VornixDllFun.lib)
add_custom_command(
  OUTPUT ${vornix_msvc_import_lib}
  COMMAND ${VORNIX_LLVM_DLLTOOL} -m ${VORNIX_DLLTOOL_MACHINE} -D VornixDllFun.dll
          -d ${vornix_import_def_file} -l ${vornix_msvc_import_lib}
  DEPENDS ${vornix_import_def_file}
  COMMENT "MSVC import library VornixDllFun.lib"
  VERBATIM)
add_custom_target(VornixDllFun_msvc_import_lib ALL DEPENDS ${vornix_msvc_import_lib})

vornix_version_resource(VornixDllFun "Machine identity and network adapters for host applications")
