# A toolchain for hosts of the MSVC ABI without Visual Studio: clang for
# the MSVC target (VORNIX_MSVC_TARGET: i686-pc-windows-msvc or
# x86_64-pc-windows-msvc) and lld-link. There is no MSVC runtime or SDK
# here, so CMake's checks build static libraries rather than programs, and
# hosts link nothing by default (/nodefaultlib).
set(CMAKE_SYSTEM_NAME Windows)
if(VORNIX_MSVC_TARGET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR X86)
endif()
find_program(CMAKE_C_COMPILER NAMES clang clang-14 clang-15 REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++ clang++-14 clang++-15 REQUIRED)
find_program(CMAKE_LINKER NAMES lld-link lld-link-14 lld-link-15 REQUIRED)
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 llvm-ar-15 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES llvm-rc llvm-rc-14 llvm-rc-15 REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${VORNIX_MSVC_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${VORNIX_MSVC_TARGET})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib")
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
