# Cross build for 64-bit Arm Linux with Debian's aarch64-linux-gnu compilers
# (g++-aarch64-linux-gnu). The target's own libraries, where the build needs
# any, are Debian's multiarch :arm64 packages in /usr/lib/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross C library lives in /usr/aarch64-linux-gnu; the multiarch
# packages under /usr (their files in lib/aarch64-linux-gnu and include/).
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
# CMake packages also from the prefixes a host names (CMAKE_PREFIX_PATH: an
# unpacked aarch64 tarball, say), not only under the roots.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs run under qemu-user (qemu-run.sh), with the target's loader and run-time
# libraries from Debian's multiarch :arm64 packages (/lib/ld-linux-aarch64.so.1,
# /usr/lib/aarch64-linux-gnu). Not with "-L /usr/aarch64-linux-gnu": qemu
# then looks up every absolute path under that folder first, "/" included,
# so a program would list the cross tree as the root folder and the volume
# serial would be read from the wrong filesystem entries.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/qemu-run.sh)
endif()
