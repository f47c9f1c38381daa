#!/usr/bin/env bash
# What a user of the Windows builds gets: each build's installed layout, the
# zip with an x86/ and an x64/ folder, and for each architecture the zip's
# vornix-info.exe and an MSVC-style host linked against the zip's
# VornixDllFun.lib, run under Wine beside the zip's DLLs.
# Usage: tests/shipping/check_windows.sh X86_BUILD_DIR X64_BUILD_DIR
#   (the zip is made by the first build's CPack, which names the second)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
declare -A build=([x86]=$(cd "$1" && pwd) [x64]=$(cd "$2" && pwd))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for arch in x86 x64; do
  prefix="$work/prefix-$arch"
  cmake --install "${build[$arch]}" --prefix "$prefix" >/dev/null
  expect_listing "$here/windows_layout.txt" "$(list_tree "$prefix")" "Windows install ($arch)"
done

# The zip: README.md, LICENSE and csharp/ at the top, each architecture's
# install without them in its folder.
top='LICENSE|README\.md|csharp/.*'
expected_zip() {
  grep -xE "$top" "$here/windows_layout.txt"
  for arch in x86 x64; do
    grep -vxE "$top" "$here/windows_layout.txt" | sed "s|^|$arch/|"
  done
}
cpack --config "${build[x86]}/CPackConfig.cmake" -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G ZIP"; }
zip=$(echo "$work"/package/VornixDllFun-*-windows-x86-x64.zip)
expected_zip | LC_ALL=C sort >"$work/zip_layout.txt"
expect_listing "$work/zip_layout.txt" "$(list_zip "$zip")" "zip contents"
unzip -q "$zip" -d "$work/unzipped"
unpacked=$(echo "$work"/unzipped/VornixDllFun-*-windows-x86-x64)
# The zip's own README, not the project's.
cmp -s "$unpacked/README.md" "$root/doc/zip/README.md" || fail "the zip's README.md is not doc/zip/README.md"
cmp -s "$unpacked/csharp/VornixDllFun.cs" "$root/examples/csharp/VornixDllFun.cs" ||
  fail "the zip's csharp/VornixDllFun.cs is not the example's"

# Each DLL is stripped and names its debug file beside it, which holds its
# DWARF and whose CRC the link records.
for arch in x86 x64; do
  for dll in VornixDllFun.dll diskserial.dll; do
    image=$unpacked/$arch/bin/$dll
    x86_64-w64-mingw32-objdump -h "$image" | grep -q ' \.debug_' && fail "$arch/bin/$dll carries debug sections"
    x86_64-w64-mingw32-objdump -h "$image.debug" | grep -q ' \.debug_info' ||
      fail "$arch/bin/$dll.debug has no .debug_info"
    x86_64-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/debuglink" "$image" "$work/copy.dll"
    link_name=$(tr '\0' '\n' <"$work/debuglink" | head -n 1)
    [ "$link_name" = "$dll.debug" ] || fail "$arch/bin/$dll's debug link names '$link_name'"
    # The CRC-32 of the debug file: the last 4 bytes, little-endian.
    want=$(/usr/bin/python3 -c 'import sys, zlib; print(zlib.crc32(open(sys.argv[1], "rb").read()))' "$image.debug")
    have=$(/usr/bin/python3 -c 'import sys; print(int.from_bytes(open(sys.argv[1], "rb").read()[-4:], "little"))' "$work/debuglink")
    [ "$want" = "$have" ] || fail "$arch/bin/$dll's debug link has CRC $have, the file $want"
  done
done
echo "ok: the DLLs are stripped, each with its debug file and debug link"

msvc=$root/tests/wine/msvc_link
for arch in x86 x64; do
  # The build's own Wine prefix, already set up.
  wine_run() { "$root/cmake/wine-run.sh" "${build[$arch]}/wine-prefix" "$@"; }
  bin=$unpacked/$arch/bin
  wine_run "$bin/vornix-info.exe" --version | tr -d '\r' | grep -qx 'vornix-info [0-9.]*' ||
    fail "the zip's $arch/bin/vornix-info.exe --version"
  echo "ok: the zip's $arch vornix-info.exe runs"

  # The MSVC way: clang for the MSVC target and lld-link (with /safeseh on
  # x86), against the zip's import library, run beside the zip's DLL.
  if [ "$arch" = x86 ]; then
    target=i686-pc-windows-msvc machine=i386 entry=(/safeseh /entry:start@0) def=$msvc/kernel32.def
  else
    target=x86_64-pc-windows-msvc machine=i386:x86-64 entry=(/entry:start) def=$work/kernel32.def
    sed 's/@[0-9]*$//' "$msvc/kernel32.def" >"$def"
  fi
  clang --target=$target -O2 -fno-exceptions -c "$msvc/msvc_host.cc" -o "$work/host-$arch.obj"
  llvm-dlltool -k -m $machine -d "$def" -l "$work/kernel32-$arch.lib"
  lld-link /nologo "${entry[@]}" /nodefaultlib /subsystem:console /out:"$bin/msvc_host.exe" \
    "$work/host-$arch.obj" "$unpacked/$arch/lib/VornixDllFun.lib" "$work/kernel32-$arch.lib"
  wine_run "$bin/msvc_host.exe" || fail "the $arch MSVC-style host linked against the zip's .lib"
  echo "ok: an $arch MSVC-style host links against the zip's VornixDllFun.lib and runs"
  # The same through the zip's CMake package, as an MSVC-ABI CMake project
  # finds it.
  "$root/tests/wine/msvc_package/build_and_run.sh" "$unpacked/$arch" "$target" "${build[$arch]}/wine-prefix" ||
    fail "the $arch MSVC-ABI host built through the zip's CMake package"
done
