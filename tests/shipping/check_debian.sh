#!/usr/bin/env bash
# The Debian packages as a Debian user gets them: built by dpkg-buildpackage
# from a clean copy of the checkout, held to lintian (pedantic included),
# installed with apt-get, used (vornix-info from PATH, a C host built with
# pkg-config and one with find_package against the -dev package, the
# system Python's module, the C# example with only the runtime package
# installed), then purged without a trace; a second build in another
# folder gives the same bytes. Needs root (apt-get), and
# installs into the system's folders for the few seconds it runs.
# Usage: tests/shipping/check_debian.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
work=$(mktemp -d)
packages=(libvornixdllfun0 libvornixdllfun-dev vornix-info python3-vornix)
trap 'purge "${packages[@]}" || true; rm -rf "$work"' EXIT
# Debian's own tools first: the first python3 on PATH may not be Debian's.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

# A clean checkout: the files git knows (committed or not), nothing built.
mkdir "$work/src"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$root" && git ls-files -co --exclude-standard -z) | (cd "$root" && tar -c --null -T -) |
    tar -x -C "$work/src"
else
  tar -c -C "$root" --exclude=./build --exclude=./.git . | tar -x -C "$work/src"
fi
pristine=$(list_tree "$work/src")

# The tests run from the test command, not inside the package build.
(cd "$work/src" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "dpkg-buildpackage"; }
echo "ok: dpkg-buildpackage -us -uc -b"

# The same packages, byte for byte, from a copy in another folder (its
# path is of another length, so any path that leaks into them shows).
mkdir -p "$work/again/elsewhere"
cp -a "$work/src" "$work/again/elsewhere/vornixdllfun-source"
(cd "$work/again/elsewhere/vornixdllfun-source" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b) \
  >"$work/build-again.log" 2>&1 || { tail -40 "$work/build-again.log"; fail "dpkg-buildpackage, a second time"; }
mkdir "$work/again/first"
cp "$work"/*.deb "$work/again/first/"
"$here/compare_builds.sh" "$work/again/first" "$work/again/elsewhere" '*.deb'
rm -rf "$work/again"

# The package build leaves the tree as it found it once cleaned.
(cd "$work/src" && debian/rules clean) >/dev/null 2>&1 || fail "debian/rules clean"
expect_listing <(printf '%s\n' "$pristine") "$(list_tree "$work/src")" "source tree after the build"

# lintian, on the binary packages and on the source package made from the
# cleaned tree: no error and no warning; what else it says is printed.
(cd "$work" && dpkg-source -b src) >"$work/source.log" 2>&1 || { cat "$work/source.log"; fail "dpkg-source -b"; }
# (Not --show-overrides: this lintian then counts the overridden tags too;
# the overrides are in debian/source/lintian-overrides, each with its why.)
lintian --pedantic --display-info --display-experimental --fail-on error,warning \
  "$work"/vornixdllfun_*.changes "$work"/vornixdllfun_*.dsc >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/  lintian: /' || true
echo "ok: lintian --pedantic finds no error and no warning"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
listing=$(for p in "${packages[@]}"; do
  list_deb "$(echo "$work/${p}"_*.deb)" | sed "s|^|$p: |"
done)
expect_listing <(sed "s|@MULTIARCH@|$multiarch|g" "$here/debian_packages.txt") "$listing" "package contents"
# The tool finds the library in the system's folder with no run path; the
# library's names only its own folder and the providers' beside it.
mkdir "$work/unpacked"
for p in libvornixdllfun0 vornix-info; do dpkg-deb -x "$(echo "$work/${p}"_*.deb)" "$work/unpacked"; done
readelf -d "$work/unpacked/usr/bin/vornix-info" | grep -q 'R.*PATH' &&
  fail "the Debian vornix-info has a run path: $(readelf -d "$work/unpacked/usr/bin/vornix-info" | grep 'R.*PATH')"
readelf -d "$work/unpacked/usr/lib/$multiarch/libVornixDllFun.so.0.1.0" |
  grep -q 'RUNPATH.*\[\$ORIGIN/vornix:\$ORIGIN\]$' || fail "the Debian library's run path"
rm -rf "$work/unpacked"
echo "ok: no run path into the system's folders"
depends=$(dpkg-deb -f "$(echo "$work"/libvornixdllfun0_*.deb)" Depends)
# The providers link no system library but libc: libudev is loaded at call
# time when the system has it.
for library in libmnl0 libudev1; do
  ! grep -q "$library" <<<"$depends" || fail "libvornixdllfun0 depends on $library: $depends"
done

debs=()
for p in "${packages[@]}"; do debs+=("$(echo "$work/${p}"_*.deb)"); done
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[@]}" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install of the packages"; }
owned=$(dpkg -L "${packages[@]}" | grep -vx "/\." | LC_ALL=C sort -u)
echo "ok: apt-get install of ${packages[*]}"

cd "$work"
[ "$(command -v vornix-info)" = /usr/bin/vornix-info ] || fail "vornix-info is not /usr/bin/vornix-info"
env -u LD_LIBRARY_PATH vornix-info --version | grep -qx 'vornix-info [0-9.]*' || fail "vornix-info --version"
env -u LD_LIBRARY_PATH vornix-info list >/dev/null || fail "vornix-info list"
# The module, found without a run path (through the loader's cache, which
# may name /lib for /usr/lib), loads its providers from its own folder,
# which the tool shows as it is (not /usr/bin/../lib/...).
provider=$(env -u LD_LIBRARY_PATH vornix-info --json serial |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["disk"]["provider"])')
[[ $provider != */../* ]] && [ "$(readlink -f "$provider")" = "/usr/lib/$multiarch/vornix/libdiskserial.so" ] ||
  fail "vornix-info shows the disk-serial provider as '$provider'"
echo "ok: vornix-info from PATH"

# A host of its own against the -dev package: plain paths, no run path, and
# dpkg-shlibdeps finds the library package through the symbols file.
cflags=$(echo $(pkg-config --cflags --libs vornixdllfun))
[ "$cflags" = "-lVornixDllFun" ] || fail "pkg-config under /usr gives '$cflags', not just -lVornixDllFun"
cp -r "$root/examples/c" host
make -s -C host CFLAGS="-O2 -Wall -Wextra -Werror -std=c11"
readelf -d host/vornix_host | grep -q 'R.*PATH' && fail "the host built with pkg-config has a run path"
env -u LD_LIBRARY_PATH host/vornix_host >/dev/null || fail "the host built with pkg-config"
mkdir host/debian
printf 'Source: host\n\nPackage: host\nArchitecture: any\n' >host/debian/control
shlibs=$(cd host && dpkg-shlibdeps -O vornix_host 2>/dev/null)
grep -q 'libvornixdllfun0 (>= 0\.1\.0)' <<<"$shlibs" || fail "dpkg-shlibdeps on the host: $shlibs"
echo "ok: a host built with pkg-config depends on libvornixdllfun0: ${shlibs#shlibs:Depends=}"
cmake -S "$root/examples/cmake" -B cmake-host -G Ninja >/dev/null
grep -q "VornixDllFun_DIR:PATH=/usr/lib/$multiarch/cmake/VornixDllFun" cmake-host/CMakeCache.txt ||
  fail "find_package did not find the -dev package's CMake files"
cmake --build cmake-host >/dev/null
grep -q " /usr/lib/$multiarch/libVornixDllFun.so.0.1.0" cmake-host/build.ninja ||
  fail "the find_package host does not link /usr/lib/$multiarch/libVornixDllFun.so.0.1.0"
grep -q '/\.\./' cmake-host/build.ninja && fail "the find_package host's build names a path with /../"
readelf -d cmake-host/vornix_cmake_host | grep -q 'R.*PATH' && fail "the find_package host has a run path"
env -u LD_LIBRARY_PATH cmake-host/vornix_cmake_host >/dev/null || fail "the find_package host"
echo "ok: a host built with find_package against the -dev package"

# The system's Python, from a folder without the source package.
env -u VORNIX_LIBRARY -u PYTHONPATH /usr/bin/python3 -c 'import vornix; vornix.adapters()' ||
  fail "/usr/bin/python3 -c 'import vornix; vornix.adapters()'"
[ "$(env -u VORNIX_LIBRARY /usr/bin/python3 -m vornix --json)" = "$(vornix-info --json)" ] ||
  fail "python3 -m vornix --json does not print what vornix-info --json prints"
echo "ok: the system Python imports vornix and lists the adapters; python3 -m vornix is vornix-info"

# C# with only the runtime package: Vornix.dll.config maps DllImport's
# "VornixDllFun" to libVornixDllFun.so.0, as no development link is there;
# without the config Mono finds nothing.
purge libvornixdllfun-dev vornix-info python3-vornix || fail "apt-get purge of all but the runtime package"
[ ! -e "/usr/lib/$multiarch/libVornixDllFun.so" ] || fail "the development link outlived the -dev package"
mkdir csharp
mcs -warnaserror -target:library -out:csharp/Vornix.dll "$root/examples/csharp/VornixDllFun.cs"
mcs -warnaserror -r:csharp/Vornix.dll -out:csharp/host.exe "$root/examples/csharp/Program.cs"
env -u LD_LIBRARY_PATH mono csharp/host.exe >/dev/null 2>&1 && fail "Mono found the library without the config"
cp "$root/examples/csharp/Vornix.dll.config" csharp/
env -u LD_LIBRARY_PATH mono csharp/host.exe >/dev/null || fail "the C# host with only libvornixdllfun0"
echo "ok: the C# host runs with only libvornixdllfun0 installed, through Vornix.dll.config"

purge "${packages[@]}" || fail "apt-get purge of the packages"
expect_no_trace "$owned" /usr/lib/python3/dist-packages/vornix "/usr/lib/$multiarch/vornix" /usr/include/vornix
