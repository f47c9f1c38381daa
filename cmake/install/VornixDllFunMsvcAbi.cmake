# The Windows package has two import libraries of the one DLL, side by side
# in lib/. The exported target names MinGW's libVornixDllFun.dll.a; a host
# built for the MSVC ABI (MSVC, clang-cl, clang for *-windows-msvc) gets
# VornixDllFun.lib instead, which holds the CDllFun members under MSVC's
# decorated names (MinGW's x86 import library puts one underscore too many
# in front of them).
get_filename_component(_vornix_msvc_import_library
                       "${CMAKE_CURRENT_LIST_DIR}/../../VornixDllFun.lib" ABSOLUTE)
set(_vornix_msvc_abi FALSE)
foreach(_vornix_language C CXX)
  if(CMAKE_${_vornix_language}_COMPILER_ID STREQUAL "MSVC" OR
     CMAKE_${_vornix_language}_SIMULATE_ID STREQUAL "MSVC")
    set(_vornix_msvc_abi TRUE)
  endif()
endforeach()
if(_vornix_msvc_abi)
  if(NOT EXISTS "${_vornix_msvc_import_library}")
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
        "the MSVC import library ${_vornix_msvc_import_library} is missing")
  endif()
  get_target_property(_vornix_configurations VornixDllFun::VornixDllFun IMPORTED_CONFIGURATIONS)
  foreach(_vornix_configuration IN LISTS _vornix_configurations)
    set_property(TARGET VornixDllFun::VornixDllFun
                 PROPERTY IMPORTED_IMPLIB_${_vornix_configuration} "${_vornix_msvc_import_library}")
  endforeach()
  set_property(TARGET VornixDllFun::VornixDllFun
               PROPERTY IMPORTED_IMPLIB "${_vornix_msvc_import_library}")
endif()
unset(_vornix_msvc_abi)
unset(_vornix_msvc_import_library)
unset(_vornix_configurations)
unset(_vornix_configuration)
unset(_vornix_language)
