#!/usr/bin/env bash
# Builds the MSVC-ABI host of this folder against the Windows package
# installed at PREFIX, through find_package, and runs it under Wine beside
# PREFIX's DLL. Fails unless the package gave the host the MSVC import
# library and the host ran to success.
# Usage: build_and_run.sh PREFIX TARGET WINE_PREFIX
#   PREFIX: an installed prefix (one architecture's folder of the zip), or
#   a build tree, which is then installed into a folder of its own first;
#   TARGET: i686-pc-windows-msvc or x86_64-pc-windows-msvc
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
target=$2 wine_prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -f "$1/cmake_install.cmake" ]; then
  prefix="$work/prefix"
  cmake --install "$1" --prefix "$prefix" >/dev/null
else
  prefix=$(cd "$1" && pwd)
fi
host="$prefix/bin/vornix_msvc_package_host.exe"
trap 'rm -rf "$work" "$host"' EXIT

cmake -S "$here" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/msvc_abi.cmake" -DVORNIX_MSVC_TARGET="$target" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "FAIL: configure the host ($target)" >&2; exit 1; }
grep -qx -- "-- VornixDllFun import library: $prefix/lib/VornixDllFun.lib" "$work/configure.log" ||
  { grep 'import library' "$work/configure.log"; echo "FAIL: the package gave no MSVC import library" >&2; exit 1; }
cmake --build "$work/host" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; echo "FAIL: build the host ($target)" >&2; exit 1; }
# Beside the DLL, where Windows finds it.
cp "$work/host/vornix_msvc_package_host.exe" "$host"
"$root/cmake/wine-run.sh" "$wine_prefix" "$host" ||
  { echo "FAIL: the host built through find_package ($target) under Wine" >&2; exit 1; }
echo "ok: an MSVC-ABI host ($target) built through find_package runs"
