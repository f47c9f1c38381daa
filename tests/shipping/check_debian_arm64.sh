#!/usr/bin/env bash
# The Debian packages cross-built for arm64, checked as check_debian.sh
# checks the native ones: dpkg-buildpackage -a arm64 from a clean copy of
# the checkout (the architecture-dependent packages: python3-vornix is
# architecture-independent, and the native build makes it), the same bytes
# from a second build in another folder, the tree left as found, lintian
# (pedantic included), the listing, the dependencies that dpkg-shlibdeps
# found among the :arm64 libraries, installed with apt-get beside the
# system's own architecture (multiarch), used under qemu-user (vornix-info,
# a C host cross-built with pkg-config and one with find_package against
# the -dev package), then purged without a trace. Needs root (apt-get) and
# scripts/deps.sh aarch64, and installs into the system's folders for the
# few seconds it runs (waiting for another apt that holds dpkg's lock).
# Usage: tests/shipping/check_debian_arm64.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
work=$(mktemp -d)
packages=(libvornixdllfun0:arm64 libvornixdllfun-dev:arm64 vornix-info:arm64)
trap 'purge "${packages[@]}" || true; rm -rf "$work"' EXIT
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
run() { "$root/cmake/qemu-run.sh" "$@"; }

mkdir "$work/src"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$root" && git ls-files -co --exclude-standard -z) | (cd "$root" && tar -c --null -T -) |
    tar -x -C "$work/src"
else
  tar -c -C "$root" --exclude=./build --exclude=./.git . | tar -x -C "$work/src"
fi
pristine=$(list_tree "$work/src")

started=$SECONDS
build() { DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -a arm64 -us -uc -B; }
(cd "$work/src" && build) >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "dpkg-buildpackage -a arm64"; }
echo "ok: dpkg-buildpackage -a arm64 -us -uc -B ($((SECONDS - started)) s)"

mkdir -p "$work/again/elsewhere"
cp -a "$work/src" "$work/again/elsewhere/vornixdllfun-source"
(cd "$work/again/elsewhere/vornixdllfun-source" && build) >"$work/build-again.log" 2>&1 ||
  { tail -40 "$work/build-again.log"; fail "dpkg-buildpackage -a arm64, a second time"; }
mkdir "$work/again/first"
cp "$work"/*.deb "$work/again/first/"
"$here/compare_builds.sh" "$work/again/first" "$work/again/elsewhere" '*.deb'
rm -rf "$work/again"

(cd "$work/src" && dpkg-architecture -a arm64 -c debian/rules clean) >/dev/null 2>&1 || fail "debian/rules clean"
expect_listing <(printf '%s\n' "$pristine") "$(list_tree "$work/src")" "source tree after the build"

lintian --pedantic --display-info --display-experimental --show-overrides --fail-on error,warning \
  "$work"/vornixdllfun_*_arm64.changes >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/  lintian: /' || true
echo "ok: lintian --pedantic finds no error and no warning"

multiarch=$(dpkg-architecture -a arm64 -qDEB_HOST_MULTIARCH 2>/dev/null)
listing=$(for p in "${packages[@]}"; do
  name=${p%:arm64}
  list_deb "$(echo "$work/${name}"_*_arm64.deb)" | sed "s|^|$name: |"
done)
expect_listing <(sed "s|@MULTIARCH@|$multiarch|g" "$here/debian_packages.txt" | grep -v '^python3-vornix: ') \
  "$listing" "package contents"
for deb in "$work"/libvornixdllfun0_*_arm64.deb "$work"/vornix-info_*_arm64.deb; do
  [ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb is not for arm64"
done
unpacked=$work/unpacked
dpkg-deb -x "$(echo "$work"/libvornixdllfun0_*_arm64.deb)" "$unpacked"
for elf in "$unpacked/usr/lib/$multiarch/libVornixDllFun.so.0.1.0" "$unpacked/usr/lib/$multiarch"/vornix/*.so; do
  readelf -h "$elf" | grep -q 'Machine: *AArch64' || fail "$elf is not an AArch64 file"
done
dpkg-deb -x "$(echo "$work"/vornix-info_*_arm64.deb)" "$unpacked"
readelf -d "$unpacked/usr/bin/vornix-info" | grep -q 'R.*PATH' &&
  fail "the arm64 vornix-info has a run path: $(readelf -d "$unpacked/usr/bin/vornix-info" | grep 'R.*PATH')"
depends=$(dpkg-deb -f "$(echo "$work"/libvornixdllfun0_*_arm64.deb)" Depends)
echo "ok: libvornixdllfun0:arm64 depends on $depends"

debs=()
for p in "${packages[@]}"; do debs+=("$(echo "$work/${p%:arm64}"_*_arm64.deb)"); done
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${debs[@]}" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install of the arm64 packages"; }
owned=$(dpkg -L "${packages[@]}" | grep -vx "/\." | LC_ALL=C sort -u)
echo "ok: apt-get install of ${packages[*]}"

cd "$work"
run /usr/bin/vornix-info --version | grep -qx 'vornix-info [0-9.]*' || fail "vornix-info --version"
env -u LD_LIBRARY_PATH "$root/cmake/qemu-run.sh" /usr/bin/vornix-info list >/dev/null || fail "vornix-info list"
echo "ok: the arm64 vornix-info under qemu-user"

# A host cross-built against the -dev package: the target's pkg-config gives
# plain flags, and the host runs under qemu-user with no run path.
cflags=$(aarch64-linux-gnu-pkg-config --cflags --libs vornixdllfun | xargs)
[ "$cflags" = "-lVornixDllFun" ] || fail "aarch64-linux-gnu-pkg-config gives '$cflags', not just -lVornixDllFun"
cp -r "$root/examples/c" host
make -s -C host CC=aarch64-linux-gnu-gcc PKG_CONFIG=aarch64-linux-gnu-pkg-config \
  CFLAGS="-O2 -Wall -Wextra -Werror -std=c11"
readelf -h host/vornix_host | grep -q 'Machine: *AArch64' || fail "the pkg-config host is not an AArch64 program"
readelf -d host/vornix_host | grep -q 'R.*PATH' && fail "the host built with pkg-config has a run path"
env -u LD_LIBRARY_PATH "$root/cmake/qemu-run.sh" host/vornix_host >/dev/null || fail "the host built with pkg-config"
echo "ok: a host cross-built with pkg-config runs under qemu-user"
cmake -S "$root/examples/cmake" -B cmake-host -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" >/dev/null
grep -q "VornixDllFun_DIR:PATH=/usr/lib/$multiarch/cmake/VornixDllFun" cmake-host/CMakeCache.txt ||
  fail "find_package did not find the arm64 -dev package's CMake files"
cmake --build cmake-host >/dev/null
grep -q " /usr/lib/$multiarch/libVornixDllFun.so.0.1.0" cmake-host/build.ninja ||
  fail "the find_package host does not link /usr/lib/$multiarch/libVornixDllFun.so.0.1.0"
readelf -d cmake-host/vornix_cmake_host | grep -q 'R.*PATH' && fail "the find_package host has a run path"
env -u LD_LIBRARY_PATH "$root/cmake/qemu-run.sh" cmake-host/vornix_cmake_host >/dev/null ||
  fail "the find_package host"
echo "ok: a host cross-built with find_package against the arm64 -dev package runs under qemu-user"

purge "${packages[@]}" || fail "apt-get purge of the arm64 packages"
expect_no_trace "$owned" "/usr/lib/$multiarch/vornix" "/usr/lib/$multiarch/libVornixDllFun.so.0"
