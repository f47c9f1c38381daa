# Puts the stand-in iphlpapi.dll where the program's system directory is in
# a Wine prefix: for a 32-bit program syswow64 in a 64-bit prefix, system32
# in a 32-bit one; for a 64-bit program system32.
# Usage: cmake -DPREFIX=... -DARCH=x86|x64 -DLIBRARY=... -DSTAMP=... -P install_fake_iphlpapi.cmake
set(windows ${PREFIX}/drive_c/windows)
if(ARCH STREQUAL x64)
  set(system ${windows}/system32)
elseif(IS_DIRECTORY ${windows}/syswow64)
  set(system ${windows}/syswow64)
elseif(IS_DIRECTORY ${windows}/system32)
  set(system ${windows}/system32)
else()
  message(FATAL_ERROR "no Wine prefix at ${PREFIX}")
endif()
file(COPY_FILE ${LIBRARY} ${system}/iphlpapi.dll)
file(TOUCH ${STAMP})
