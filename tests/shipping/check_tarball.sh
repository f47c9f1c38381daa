#!/usr/bin/env bash
# The Linux tarball as a user gets it: made by CPack from a release build,
# its listing the committed one, its owners, dates and order fixed, its ELF
# files held to the portable policy; unpacked in one folder and moved to
# another, its vornix-info and hosts built against it with pkg-config and
# find_package run with no help from the environment.
# Usage: tests/shipping/check_tarball.sh BUILD_DIR [OUT_DIR]
#   BUILD_DIR  a Linux build of the release preset
#   OUT_DIR    where to leave the tarball (else a folder removed at the end)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$work/out}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/VornixDllFun-*-linux-*.tar.gz

started=$SECONDS
cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G TGZ"; }
# The build's processor, as its CPack names the tarball (a toolchain file
# sets it for a cross build, where the cache has none).
processor=$(sed -n 's/^set(CPACK_SYSTEM_NAME "linux-\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$processor" ] || processor=$(uname -m)
name=$(cd "$work/package" && echo VornixDllFun-*-linux-"$processor".tar.gz)
# A tarball of another architecture (aarch64) runs under qemu-user, and its
# hosts are built with that build's compilers.
run=() cc=cc cmake_target=() pkg_config=pkg-config
if [ "$processor" != "$(uname -m)" ]; then
  run=("$root/cmake/qemu-run.sh")
  cc=$processor-linux-gnu-gcc pkg_config=$processor-linux-gnu-pkg-config
  cmake_target=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/$processor-linux-gnu.cmake")
fi
[ -f "$work/package/$name" ] || fail "no VornixDllFun-<version>-linux-$processor.tar.gz: $(ls "$work/package")"
tarball=$out/$name
cp "$work/package/$name" "$tarball"
echo "ok: cpack -G TGZ gives $name ($((SECONDS - started)) s)"

# One top folder named as the file; files and links as committed; every
# member owned by 0:0 without names and dated at the same time.
top=${name%.tar.gz}
members=$(tar -tzf "$tarball")
grep -qv "^$top/" <<<"$members" && fail "members outside $top/: $(grep -v "^$top/" <<<"$members")"
listing=$(tar -tzvf "$tarball" --numeric-owner | awk -v top="$top/" '$1 !~ /^d/ {
  name = $6; sub("^" top, "", name); if ($7 == "->") name = name " -> " $8; print name }' | LC_ALL=C sort)
expect_listing "$here/linux_tarball.txt" "$listing" "tarball contents"
python3 - "$tarball" <<'EOF'
import sys, tarfile
with tarfile.open(sys.argv[1]) as archive:
    members = archive.getmembers()
names = [m.name for m in members]
if names != sorted(names):
    sys.exit("the tarball's members are not sorted")
odd = [m.name for m in members if (m.uid, m.gid, m.uname, m.gname) != (0, 0, "", "")]
if odd or len({m.mtime for m in members}) != 1:
    sys.exit(f"owners or dates differ: {odd}")
EOF
echo "ok: the members are sorted, owned by 0:0 and dated alike"

mkdir "$work/first"
tar -xzf "$tarball" -C "$work/first"
hold_to_portable_policy "$work/first/$top" "the tarball"

# Moved after unpacking: everything is relative to where it is.
mkdir "$work/moved"
mv "$work/first/$top" "$work/moved/prefix"
prefix=$work/moved/prefix
env -u LD_LIBRARY_PATH "${run[@]}" "$prefix/bin/vornix-info" --version | grep -qx 'vornix-info [0-9.]*' ||
  fail "the tarball's bin/vornix-info --version"
trace=$(env -u LD_LIBRARY_PATH LD_DEBUG=files "${run[@]}" "$prefix/bin/vornix-info" list 2>&1 >/dev/null)
grep -q "calling init: $prefix/bin/../lib/libVornixDllFun.so.0$" <<<"$trace" ||
  fail "the tarball's vornix-info did not load its own lib/libVornixDllFun.so.0"
grep -q "calling init: $prefix/bin/../lib/vornix/libiphlpapi.so$" <<<"$trace" ||
  fail "the tarball's module did not load its own lib/vornix/libiphlpapi.so"
echo "ok: the tarball's vornix-info runs on its own module and providers, moved after unpacking"

grep -qx 'prefix=${pcfiledir}/../..' "$prefix/lib/pkgconfig/vornixdllfun.pc" ||
  fail "the tarball's .pc is not relative to its folder"
cp -r "$root/examples/c" "$work/c"
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" make -s -C "$work/c" CC="$cc" PKG_CONFIG="$pkg_config" \
  CFLAGS="-O2 -Wall -Wextra -Werror -std=c11"
env -u LD_LIBRARY_PATH "${run[@]}" "$work/c/vornix_host" >/dev/null || fail "examples/c against the tarball"
cmake -S "$root/examples/cmake" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "${cmake_target[@]}" >/dev/null
cmake --build "$work/cmake" >/dev/null
grep -q "VornixDllFun_DIR:PATH=$prefix/lib/cmake/VornixDllFun" "$work/cmake/CMakeCache.txt" ||
  fail "find_package did not find the tarball's CMake package"
env -u LD_LIBRARY_PATH "${run[@]}" "$work/cmake/vornix_cmake_host" >/dev/null || fail "examples/cmake against the tarball"
echo "ok: hosts built with pkg-config and find_package against the moved tarball run"
