#!/usr/bin/env bash
# What a user of the Linux build gets: the installed layout (staged with
# DESTDIR and installed to a prefix), and the installed vornix-info finding
# the installed module and providers rather than the build tree's.
# Usage: tests/shipping/check_linux.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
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

module="$prefix/lib/libVornixDllFun.so.0.1.0"
readelf -d "$module" | grep -q 'SONAME.*\[libVornixDllFun\.so\.0\]' || fail "SONAME of $module"
readelf -d "$module" | grep -q 'RUNPATH.*\[\$ORIGIN/vornix:\$ORIGIN\]' || fail "RUNPATH of $module"

# The installed tool loads the installed module, which loads the installed
# provider, with no help from the environment.
trace=$(env -u LD_LIBRARY_PATH LD_DEBUG=files "$prefix/bin/vornix-info" id 2>&1 >/dev/null)
grep -q "calling init: $prefix/bin/../lib/libVornixDllFun.so.0$" <<<"$trace" ||
  fail "installed vornix-info did not load $prefix/lib/libVornixDllFun.so.0"
grep -q "calling init: $prefix/bin/../lib/vornix/libdiskserial.so$" <<<"$trace" ||
  fail "installed module did not load $prefix/lib/vornix/libdiskserial.so"
grep -q "$build" <<<"$trace" && fail "installed vornix-info loaded from the build tree"
echo "ok: installed vornix-info uses the installed module and providers"
