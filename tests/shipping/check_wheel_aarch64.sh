#!/usr/bin/env bash
# The 64-bit Arm wheel, checked as check_wheel.sh checks this machine's: built
# by Debian's python3-build from the sdist (VORNIX_PRESET=linux-aarch64-release:
# the carried files cross-built), tagged manylinux2014_aarch64, its contents
# and metadata those of the native wheel, its ELF files AArch64 ones held to
# the portable policy, the carried vornix-info run under qemu-user on the
# carried module and providers, answering as the aarch64 build's does; and
# the same bytes from a wheel of another build folder. The package's pytest
# suite is not run against it: that needs an arm64 Python, which cannot be
# installed beside the system's.
# Usage: tests/shipping/check_wheel_aarch64.sh BUILD_DIR [DIST_DIR]
#   BUILD_DIR  a build of the linux-aarch64-release preset
#   DIST_DIR   where to leave the sdist and the wheel (else a folder removed
#              at the end)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
# Both wheels are dated alike (the last commit's time), as the tarball is.
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
export SOURCE_DATE_EPOCH

dist=${2:-$work/dist}
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
rm -f "$dist"/vornix-*aarch64*.whl "$dist"/vornix-*.tar.gz
started=$SECONDS
VORNIX_PRESET=linux-aarch64-release python3 -m build --no-isolation --outdir "$dist" "$root/python" \
  >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; fail "python3 -m build --no-isolation (aarch64)"; }
grep -q 'Building wheel from sdist\|build-via-sdist' "$work/build.log" || fail "the wheel was not built from the sdist"
echo "ok: the sdist, and the aarch64 wheel built from it ($((SECONDS - started)) s)"

wheel=$dist/vornix-0.1.0-py3-none-manylinux_2_17_aarch64.manylinux2014_aarch64.whl
[ -f "$wheel" ] || fail "no manylinux2014_aarch64 wheel: $(ls "$dist")"
expect_listing "$here/wheel_contents.txt" "$(unzip -Z1 "$wheel" | LC_ALL=C sort)" "wheel contents"
unzip -p "$wheel" vornix-0.1.0.dist-info/LICENSE | cmp -s - "$root/LICENSE" || fail "the wheel's LICENSE"
grep -qx 'Tag: py3-none-manylinux_2_17_aarch64' <(unzip -p "$wheel" vornix-0.1.0.dist-info/WHEEL) ||
  fail "the wheel's WHEEL file has no manylinux_2_17_aarch64 tag"
grep -qx 'Root-Is-Purelib: false' <(unzip -p "$wheel" vornix-0.1.0.dist-info/WHEEL) ||
  fail "the wheel is not a platform wheel"
echo "ok: $(basename "$wheel"): tags, licence"

mkdir "$work/unpacked"
unzip -q "$wheel" -d "$work/unpacked"
native=$work/unpacked/vornix/_native
for elf in "$native"/*; do
  readelf -h "$elf" | grep -q 'Machine: *AArch64' || fail "$elf is not an AArch64 file"
done
hold_to_portable_policy "$work/unpacked" "the wheel"
chmod +x "$native/vornix-info"
carried=$(env -u LD_LIBRARY_PATH "$root/cmake/qemu-run.sh" "$native/vornix-info" --json 2>&1 | sed "s|$native|LIB|g") ||
  fail "the carried vornix-info under qemu-user: $carried"
built=$(env -u LD_LIBRARY_PATH "$root/cmake/qemu-run.sh" "$build/lib/vornix-info" --json 2>&1 | sed -e "s|$build/lib/../lib|LIB|g" -e "s|$build/lib|LIB|g") ||
  true
[ "$carried" = "$built" ] || fail "the carried vornix-info answers otherwise than the aarch64 build's:
  carried: $carried
  built:   $built"
echo "ok: the carried vornix-info runs on the carried module under qemu-user, as the aarch64 build's does"

# The same bytes from the files of another build folder.
mkdir "$work/again"
VORNIX_BUILD_DIR=$build python3 -m build --no-isolation --wheel --outdir "$work/again" "$root/python" \
  >"$work/build-again.log" 2>&1 || { tail -30 "$work/build-again.log"; fail "the wheel from $build"; }
mkdir "$work/first"
cp "$wheel" "$work/first/"
"$here/compare_builds.sh" "$work/first" "$work/again" '*.whl'
