# vornix_version_resource(target description): gives a Windows DLL or
# program a version resource (VS_VERSIONINFO) from cmake/version.rc.in: the
# project's version and name, the file's description and name, and the
# copyright line of LICENSE.
if(NOT WIN32)
  function(vornix_version_resource)
  endfunction()
  return()
endif()
enable_language(RC)

# "Copyright (c) 2026 The VornixDllFun developers", as LICENSE has it; the
# holder is what follows the year.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VORNIX_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9, -]+ " "" VORNIX_COPYRIGHT_HOLDER "${VORNIX_COPYRIGHT}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE)

function(vornix_version_resource target description)
  get_target_property(type ${target} TYPE)
  get_target_property(prefix ${target} PREFIX)
  if(type STREQUAL SHARED_LIBRARY)
    set(VORNIX_RC_FILE_TYPE 0x2)
    set(suffix .dll)
  else()
    set(VORNIX_RC_FILE_TYPE 0x1)
    set(suffix .exe)
  endif()
  if(NOT prefix)
    set(prefix "")
  endif()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(VORNIX_RC_NAME ${output_name})
  set(VORNIX_RC_FILE ${prefix}${output_name}${suffix})
  set(VORNIX_RC_DESCRIPTION "${description}")
  set(VORNIX_RC_HOLDER "${VORNIX_COPYRIGHT_HOLDER}")
  set(VORNIX_RC_COPYRIGHT "${VORNIX_COPYRIGHT}")
  set(VORNIX_RC_VERSION_COMMAS
      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
