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
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_PACKAGE_FILE_NAME VornixDllFun-${PROJECT_VERSION}-win32)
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
