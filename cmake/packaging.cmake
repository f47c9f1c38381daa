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
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME VornixDllFun-${PROJECT_VERSION}-win32)

include(CPack)
