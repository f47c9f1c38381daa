# The Windows zip and the Linux tarball, made by CPack from the installed
# layout; they hold only what cmake --install installs, so nothing of the
# tests. The Debian packages come from debian/ (dpkg-buildpackage).
set(CPACK_PACKAGE_NAME vornixdllfun)
set(CPACK_PACKAGE_VENDOR "The VornixDllFun developers")
set(CPACK_PACKAGE_CONTACT "The VornixDllFun developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Machine identity and network adapters for host applications")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_VORNIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})

if(NOT WIN32)
  # VornixDllFun-<version>-linux-<processor>.tar.gz: one top folder holding
  # the install of this build to a prefix of its own (bin/, include/, lib/
  # with vornix/, share/), which works wherever it is unpacked: the run
  # paths, the pkg-config file and the CMake package are all relative.
  # The binaries go in as built: stripping would write them anew.
  set(CPACK_GENERATOR TGZ)
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_PACKAGE_FILE_NAME VornixDllFun-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/sorted_tarball.cmake)
  include(CPack)
  return()
endif()

# One zip for both architectures, whichever Windows build makes it: each
# build installs into its folder (x86/ or x64/: bin/, lib/, include/),
# README.md and LICENSE go once at the top. A build that is missing when
# cpack runs is left out, with a warning.
set(CPACK_GENERATOR ZIP)
# The Windows images are linked stripped already (Release); stripping
# them again would write the time of stripping into their headers.
set(CPACK_STRIP_FILES OFF)
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME VornixDllFun-${PROJECT_VERSION}-win32)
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

include(CPack)
