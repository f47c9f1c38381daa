# The Windows zip, made by CPack from the installed layout; it holds only
# what cmake --install installs, so nothing of the tests. The Linux
# packages come from debian/ (dpkg-buildpackage).
if(NOT WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME vornixdllfun)
set(CPACK_PACKAGE_VENDOR "The VornixDllFun developers")
set(CPACK_PACKAGE_CONTACT "The VornixDllFun developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Machine identity and network adapters for host applications")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/doc/zip/README.md)

# One zip for both architectures, whichever Windows build makes it: each
# build installs into its folder (x86/ or x64/: bin/, lib/, include/),
# README.md (doc/zip/README.md), LICENSE and csharp/ go once at the top. A
# build that is missing when cpack runs is left out, with a warning.
set(CPACK_GENERATOR ZIP)
# The Windows images are stripped already (their debug information is in
# files of its own); stripping them again would write the time of
# stripping into their headers.
set(CPACK_STRIP_FILES OFF)
set(CPACK_SYSTEM_NAME windows-x86-x64)
set(CPACK_PACKAGE_FILE_NAME VornixDllFun-${PROJECT_VERSION}-windows-x86-x64)
foreach(arch x86 x64)
  if(arch STREQUAL VORNIX_WINDOWS_ARCH)
    set(VORNIX_ZIP_${arch}_BUILD_DIR ${CMAKE_BINARY_DIR})
  else()
    set(VORNIX_ZIP_${arch}_BUILD_DIR "" CACHE PATH
        "The ${arch} Windows build whose install goes into the zip's ${arch}/ folder")
  endif()
endforeach()
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};vornix_top;/"
    "${VORNIX_ZIP_x86_BUILD_DIR};${PROJECT_NAME};Unspecified;/x86"
    "${VORNIX_ZIP_x64_BUILD_DIR};${PROJECT_NAME};Unspecified;/x64")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/zip_builds.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/sorted_zip.cmake)
set(CPACK_VORNIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
