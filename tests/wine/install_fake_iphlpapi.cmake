# Puts the stand-in iphlpapi.dll where a 32-bit program's system directory
# is in a Wine prefix: syswow64 in a 64-bit prefix, system32 in a 32-bit one.
# Usage: cmake -DPREFIX=... -DLIBRARY=... -DSTAMP=... -P install_fake_iphlpapi.cmake
set(windows ${PREFIX}/drive_c/windows)
if(IS_DIRECTORY ${windows}/syswow64)
  set(system ${windows}/syswow64)
elseif(IS_DIRECTORY ${windows}/system32)
  set(system ${windows}/system32)
else()
  message(FATAL_ERROR "no Wine prefix at ${PREFIX}")
endif()
file(COPY_FILE ${LIBRARY} ${system}/iphlpapi.dll)
file(TOUCH ${STAMP})
