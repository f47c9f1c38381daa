#!/usr/bin/env bash
# What a user of the Windows build gets: the installed layout, the zip, and
# an MSVC-style host linked against the zip's VornixDllFun.lib, run under
# Wine beside the zip's DLLs.
# Usage: tests/shipping/check_windows.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
expect_listing "$here/windows_layout.txt" "$(list_tree "$prefix")" "Windows install"

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G ZIP"; }
zip=$(echo "$work"/package/VornixDllFun-*-win32.zip)
expect_listing "$here/windows_layout.txt" "$(list_zip "$zip")" "zip contents"
unzip -q "$zip" -d "$work/unzipped"
unpacked=$(echo "$work"/unzipped/VornixDllFun-*-win32)

# The build's own Wine prefix, already set up.
wine_run() { "$root/cmake/wine-run.sh" "$build/wine-prefix" "$@"; }
wine_run "$unpacked/bin/vornix-info.exe" --version | tr -d '\r' | grep -qx 'vornix-info [0-9.]*' ||
  fail "the zip's vornix-info.exe --version"
echo "ok: the zip's vornix-info.exe runs"

# The MSVC way: clang for i686-pc-windows-msvc and lld-link with /safeseh,
# against the zip's import library, run beside the zip's DLL.
msvc=$root/tests/wine/msvc_link
clang --target=i686-pc-windows-msvc -O2 -fno-exceptions -c "$msvc/msvc_host.cc" -o "$work/host.obj"
llvm-dlltool -k -m i386 -d "$msvc/kernel32.def" -l "$work/kernel32.lib"
lld-link /nologo /safeseh /nodefaultlib /entry:start@0 /subsystem:console \
  /out:"$unpacked/bin/msvc_host.exe" "$work/host.obj" "$unpacked/lib/VornixDllFun.lib" \
  "$work/kernel32.lib"
wine_run "$unpacked/bin/msvc_host.exe" || fail "the MSVC-style host linked against the zip's .lib"
echo "ok: an MSVC-style host links against the zip's VornixDllFun.lib and runs"
