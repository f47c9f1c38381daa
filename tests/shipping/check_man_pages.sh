#!/usr/bin/env bash
# The reference pages in doc/ and vornix-info(1): each renders through
# man-db and groff without a warning and passes mandoc's lint; every page
# they refer to of our own exists; and the code in them compiles against the
# header: the example host of VornixDllFun(3) is linked and run against the
# build tree's library, the other pages' examples are compiled, and the
# example provider of vornix-providers(7) is built and answers through
# GetComputerID.
# Given a Windows build as well, the example host is also built with that
# build's compiler against its import library and run under Wine beside its
# DLL.
# Usage: tests/shipping/check_man_pages.sh BUILD_DIR [WINDOWS_BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
windows_build=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^project(VornixDllFun VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
pages=("$root"/doc/*.[37] "$root/tools/vornix-info/vornix-info.1")
[ ${#pages[@]} -ge 7 ] || fail "expected the reference pages in doc/, found ${#pages[@]}"
ours=" "
for page in "${pages[@]}"; do
  name=$(basename "$page")
  ours+="${name%.*}(${name##*.}) "
done

for page in "${pages[@]}"; do
  name=$(basename "$page")
  # groff through man-db, as a reader's man shows it, with every warning.
  warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) || fail "man -l $name"
  [ -z "$warnings" ] || fail "man --warnings=w -l $name:"$'\n'"$warnings"
  # groff does not warn about literal lines that run past the page's width.
  width=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx | wc -L)
  [ "$width" -le 80 ] || fail "$name has lines of $width columns in an 80-column terminal"
  # The footer names the project and its version (.Os, or .TH's source).
  MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx | grep . | tail -n 1 | grep -q "VornixDllFun $version" ||
    fail "the footer of $name does not name VornixDllFun $version"
  # mandoc at every level. Only the pages it cannot look up are let through
  # (ours are not installed here, the system's may not be): ours are
  # checked below; and the named .Os, which mandoc would leave to the
  # system reading the page, where ours name the project and its version
  # (checked next).
  lint=$(mandoc -T lint "$page" 2>&1 |
    grep -v -e 'STYLE: referenced manual not found' -e 'outdated mandoc.db' \
      -e 'STYLE: operating system explicitly specified: Os VornixDllFun ' || true)
  [ -z "$lint" ] || fail "mandoc -T lint $name:"$'\n'"$lint"
  while read -r target section; do
    case "$target" in
      VornixDllFun | Get* | vornix-*)
        [[ "$ours" == *" $target($section) "* ]] || fail "$name refers to $target($section), which is not ours"
        ;;
    esac
  done < <(sed -n 's/^\.Xr \([^ ]*\) \([0-9]\).*/\1 \2/p' "$page")
done
echo "ok: ${#pages[@]} pages render without warnings from groff and mandoc"

# The code between "example*-begin" and "-end" comment lines, with the
# mdoc escapes that literal blocks need turned back into C. Any other escape
# would change the code as the reader sees it, so it fails.
extract() {
  local page=$1 marker=$2
  awk -v begin=".\\\\\" $marker-begin" -v end=".\\\\\" $marker-end" '
    $0 == begin { inside = 1; next }
    $0 == end { inside = 0; next }
    inside && /^\./ { next }
    inside {
      line = $0
      gsub(/\\e/, "\001", line); gsub(/\\&/, "", line); gsub(/\\-/, "-", line)
      if (line ~ /\\/) { print "unknown escape: " $0 > "/dev/stderr"; exit 1 }
      gsub(/\001/, "\\", line)
      print line
    }' "$page"
}

cc_flags=(-std=c11 -Wall -Wextra -Wpedantic -Werror -I"$root/include")

extract "$root/doc/VornixDllFun.3" example-host > "$work/host.c" || fail "VornixDllFun.3's example host"
[ -s "$work/host.c" ] || fail "no example host in VornixDllFun.3"
cc "${cc_flags[@]}" -o "$work/host" "$work/host.c" -L"$build/lib" -lVornixDllFun \
  -Wl,-rpath,"$build/lib" || fail "the example host of VornixDllFun.3 does not build"
# No display: a message would be a line on stderr, never a dialog. No
# argument: no ARP request.
env -u DISPLAY -u WAYLAND_DISPLAY "$work/host" >"$work/host.out" 2>/dev/null ||
  fail "the example host of VornixDllFun.3 failed"
grep -q '^identity (' "$work/host.out" || fail "the example host printed no identity"
echo "ok: the example host of VornixDllFun.3 builds and runs"

examples=0
for page in "${pages[@]}"; do
  name=$(basename "$page")
  extract "$page" example > "$work/$name.c" || fail "the example of $name"
  [ -s "$work/$name.c" ] || continue
  cc "${cc_flags[@]}" -c -o "$work/$name.o" "$work/$name.c" || fail "the example of $name does not compile"
  examples=$((examples + 1))
done
[ $examples -ge 4 ] || fail "expected the examples of the four function pages, compiled $examples"
echo "ok: the examples of $examples pages compile"

# The example provider stands in for the disk-serial provider: the loader
# finds it through LD_LIBRARY_PATH before the module's own folders.
extract "$root/doc/vornix-providers.7" example-provider > "$work/provider.c" ||
  fail "the example provider of vornix-providers.7"
mkdir "$work/provider"
cc "${cc_flags[@]}" -shared -fPIC -o "$work/provider/libdiskserial.so" "$work/provider.c" ||
  fail "the example provider of vornix-providers.7 does not build"
identity=$(env -u DISPLAY -u WAYLAND_DISPLAY LD_LIBRARY_PATH="$work/provider" "$work/host" |
  grep '^identity')
[ "$identity" = "identity (answered): d2 04 00 00 07 00 00 00 00 00 00" ] ||
  fail "the host with the example provider printed: $identity"
echo "ok: the example provider of vornix-providers.7 answers through GetComputerID"

[ -n "$windows_build" ] || exit 0
# The compiler that the build's toolchain chose, as CMake recorded it.
compiler=$(sed -n 's/^set(CMAKE_C_COMPILER "\(.*\)")$/\1/p' "$windows_build"/CMakeFiles/*/CMakeCCompiler.cmake | head -n 1)
[ -n "$compiler" ] || fail "no C compiler recorded in $windows_build"
# Beside the DLL, where Windows looks first; removed with the work folder.
host_exe="$windows_build/lib/vornix_doc_host_$$.exe"
trap 'rm -rf "$work" "$host_exe"' EXIT
"$compiler" "${cc_flags[@]}" -o "$host_exe" "$work/host.c" -L"$windows_build/lib" -lVornixDllFun ||
  fail "the example host of VornixDllFun.3 does not build for Windows"
"$root/cmake/wine-run.sh" "$windows_build/wine-prefix" "$host_exe" >"$work/host_exe.out" 2>/dev/null ||
  fail "the example host of VornixDllFun.3 failed under Wine"
tr -d '\r' <"$work/host_exe.out" | grep -q '^identity (' || fail "the Windows example host printed no identity"
echo "ok: the example host of VornixDllFun.3 builds for Windows and runs under Wine"
