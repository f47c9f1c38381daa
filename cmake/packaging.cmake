# Packages made by CPack from the installed layout: a .deb for Debian 12
# from a Linux build, a zip from the Windows build. Both hold only what
# cmake --install installs, so nothing of the tests.
set(CPACK_PACKAGE_NAME vornixdllfun)
set(CPACK_PACKAGE_VENDOR "The VornixDllFun developers")
set(CPACK_PACKAGE_CONTACT "The VornixDllFun developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Machine identity and network adapters for host applications")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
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
  set(CPACK_VORNIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  # The dependencies come from the binaries themselves (libmnl, libudev,
  # the C and C++ runtimes), as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The providers' private folder is searched only through the module's
  # RUNPATH; dpkg-shlibdeps must know it too.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      ${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux/usr/${CMAKE_INSTALL_LIBDIR})
endif()

include(CPack)
