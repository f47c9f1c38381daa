#!/usr/bin/env bash
# What a user of the Linux build gets: the installed layout (staged with
# DESTDIR and installed to a prefix), the installed vornix-info finding the
# installed module and providers rather than the build tree's, and hosts
# built against the prefix in C, CMake, Python and C# (and one with
# add_subdirectory).
# Usage: tests/shipping/check_linux.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# DESTDIR staging puts the same tree under the staging folder.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/vornix >/dev/null
expect_listing "$here/linux_install.txt" "$(list_tree "$work/stage/opt/vornix")" "DESTDIR install"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
expect_listing "$here/linux_install.txt" "$(list_tree "$prefix")" "prefix install"

# pkg-config: relative to its own folder under a prefix of one's own, plain
# absolute paths under a system prefix; GNUInstallDirs' multiarch library
# folder when configured for /usr.
grep -qx 'prefix=${pcfiledir}/../..' "$prefix/lib/pkgconfig/vornixdllfun.pc" ||
  fail "the .pc under $prefix is not relative to its folder"
for system in /usr /usr/local; do
  DESTDIR="$work/system" cmake --install "$build" --prefix "$system" >/dev/null
  grep -qx "prefix=$system" "$work/system$system/lib/pkgconfig/vornixdllfun.pc" ||
    fail "the .pc installed under $system has no plain prefix=$system"
done
cmake -S "$root" -B "$work/usr-config" -DCMAKE_INSTALL_PREFIX=/usr -DVORNIX_BUILD_TESTS=OFF \
  -DVORNIX_BUILD_BENCH=OFF >/dev/null
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
grep -qx "CMAKE_INSTALL_LIBDIR:PATH=lib/$multiarch" "$work/usr-config/CMakeCache.txt" ||
  fail "configured for /usr, the library folder is not lib/$multiarch"
echo "ok: the .pc file's paths, and lib/$multiarch under /usr"

module="$prefix/lib/libVornixDllFun.so.0.1.0"
readelf -d "$module" | grep -q 'SONAME.*\[libVornixDllFun\.so\.0\]' || fail "SONAME of $module"
readelf -d "$module" | grep -q 'RUNPATH.*\[\$ORIGIN/vornix:\$ORIGIN\]' || fail "RUNPATH of $module"

# The optimised build is hardened: canaries, fortified calls, and
# relocations bound at load time, then made read-only.
for file in "$module" "$prefix/lib/vornix/libiphlpapi.so" "$prefix/lib/vornix/libdiskserial.so" \
  "$prefix/bin/vornix-info"; do
  readelf -d "$file" | grep -q 'FLAGS.*BIND_NOW' || fail "$file is not linked with -z now"
  readelf -lW "$file" | grep -q GNU_RELRO || fail "$file is not linked with -z relro"
  imports=$(nm -D --undefined-only "$file")
  grep -q __stack_chk_fail <<<"$imports" || fail "$file has no stack protector"
  grep -q '__[a-z]*_chk@' <<<"$imports" || fail "$file calls no fortified function"
done
echo "ok: the installed files are hardened"

# The installed tool loads the installed module, which loads the installed
# provider, with no help from the environment.
trace=$(env -u LD_LIBRARY_PATH LD_DEBUG=files "$prefix/bin/vornix-info" id 2>&1 >/dev/null)
grep -q "calling init: $prefix/bin/../lib/libVornixDllFun.so.0$" <<<"$trace" ||
  fail "installed vornix-info did not load $prefix/lib/libVornixDllFun.so.0"
grep -q "calling init: $prefix/bin/../lib/vornix/libdiskserial.so$" <<<"$trace" ||
  fail "installed module did not load $prefix/lib/vornix/libdiskserial.so"
grep -q "$build" <<<"$trace" && fail "installed vornix-info loaded from the build tree"
echo "ok: installed vornix-info uses the installed module and providers"

# Hosts built against the installed prefix only, run without help from the
# environment: plain C through pkg-config, C++ through find_package.
cp -r "$root/examples/c" "$work/c"
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" make -s -C "$work/c" CFLAGS="-O2 -Wall -Wextra -Werror -std=c11"
env -u LD_LIBRARY_PATH "$work/c/vornix_host" >/dev/null || fail "examples/c"
readelf -d "$work/c/vornix_host" | grep -q "NEEDED.*libVornixDllFun.so.0" || fail "examples/c links no SONAME"
readelf -d "$work/c/vornix_host" | grep -q "RUNPATH.*\[$prefix/lib\]" ||
  fail "examples/c has no plain run path to $prefix/lib"
echo "ok: examples/c builds with pkg-config and runs"
cmake -S "$root/examples/cmake" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
env -u LD_LIBRARY_PATH "$work/cmake/vornix_cmake_host" >/dev/null || fail "examples/cmake"
echo "ok: examples/cmake builds with find_package and runs"

# The Python package finds the installed library by its SONAME.
env -u VORNIX_LIBRARY LD_LIBRARY_PATH="$prefix/lib" PYTHONPATH="$root/python" python3 -c \
  'import vornix, sys; sys.exit(len(vornix.computer_id(3)) != 11)' || fail "python finds the installed library"
echo "ok: the Python package finds the installed libVornixDllFun.so.0"

# C# through P/Invoke: the declarations as the assembly Vornix.dll with its
# Mono config beside it, a host referencing it, run by Mono against the prefix.
mkdir "$work/csharp"
mcs -warnaserror -target:library -out:"$work/csharp/Vornix.dll" "$root/examples/csharp/VornixDllFun.cs"
mcs -warnaserror -r:"$work/csharp/Vornix.dll" -out:"$work/csharp/host.exe" "$root/examples/csharp/Program.cs"
cp "$root/examples/csharp/Vornix.dll.config" "$work/csharp/"
env LD_LIBRARY_PATH="$prefix/lib" mono "$work/csharp/host.exe" >/dev/null || fail "examples/csharp"
echo "ok: examples/csharp builds with mcs and runs under Mono"

# add_subdirectory gives the same target, with the include directory.
cmake -S "$root/examples/cmake" -B "$work/subdirectory" -G Ninja -DVORNIX_SOURCE_DIR="$root" >/dev/null
cmake --build "$work/subdirectory" >/dev/null
"$work/subdirectory/vornix_cmake_host" >/dev/null || fail "examples/cmake with add_subdirectory"
for provider in libiphlpapi.so libdiskserial.so; do
  [ -f "$work/subdirectory/lib/$provider" ] || fail "add_subdirectory built no $provider beside the module"
done
echo "ok: examples/cmake builds with add_subdirectory and runs"

# Last, so that a file past the policy does not hide the checks above:
# every installed ELF file needs nothing of the system but the C library
# and the unwinder, on glibc 2.17 and later (the portable build).
"$here/check_portable.py" "$prefix" || fail "the installed files are not portable"
echo "ok: the installed files pass the portable policy check"
# Each provider exports its entry points and nothing else (nothing of the
# C++ runtime linked into it): only names its header declares.
for provider in iphlpapi diskserial; do
  for name in $(nm -D --defined-only "$prefix/lib/vornix/lib$provider.so" | awk '{print $3}'); do
    grep -q "EXPORT.* $name(" "$root/include/vornix/$provider.h" ||
      grep -qx "$name(.*" "$root/include/vornix/$provider.h" ||
      fail "lib$provider.so exports $name, which include/vornix/$provider.h does not declare"
  done
done
echo "ok: the providers export only their entry points"
