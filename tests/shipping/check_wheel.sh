#!/usr/bin/env bash
# The Python wheel as a pip user gets it: built by Debian's python3-build
# (no download) from the sdist, which carries the CMake project; a
# manylinux wheel that carries the library, with its licence, home page and
# vornix-info command, held to the portable policy; installed into a fresh
# venv with no network and no system install of the library, and the
# package's tests run against that install.
# Usage: tests/shipping/check_wheel.sh BUILD_DIR [DIST_DIR]
#   BUILD_DIR  a Linux build whose vornix-info the overview is compared with
#   DIST_DIR   where to leave the sdist and the wheel (else a folder removed
#              at the end)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Debian's Python and its tools: the first python3 on PATH may not be Debian's.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

dist=${2:-$work/dist}
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
rm -f "$dist"/vornix-*.whl "$dist"/vornix-*.tar.gz
before=$(list_tree "$root/python")
started=$SECONDS
python3 -m build --no-isolation --outdir "$dist" "$root/python" >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; fail "python3 -m build --no-isolation (the sdist, then the wheel from it)"; }
grep -q 'Building wheel from sdist\|build-via-sdist' "$work/build.log" || fail "the wheel was not built from the sdist"
echo "ok: the sdist, and the wheel built from it ($((SECONDS - started)) s)"
# Its working files go to the project's build/python/, none into python/.
expect_listing <(printf '%s\n' "$before") "$(list_tree "$root/python")" "python/ after the wheel's build"

# The sdist carries the CMake project that a release build reads, as git has it.
sdist=$(echo "$dist"/vornix-*.tar.gz)
[ -f "$sdist" ] || fail "no sdist: $(ls "$dist")"
project=$(cd "$root" && git ls-files CMakeLists.txt CMakePresets.json LICENSE README.md cmake common doc \
  include providers src tools | LC_ALL=C sort)
carried=$(tar -tzf "$sdist" | sed -n 's|^[^/]*/vornixdllfun/||p' | grep -v '/$' | grep . | LC_ALL=C sort)
expect_listing <(printf '%s\n' "$project") "$carried" "the CMake project in the sdist"

# A manylinux wheel for this machine's processor (what the wheel's files are
# held to is checked below), with the licence and the home page.
machine=$(python3 -c 'import sysconfig; print(sysconfig.get_platform().split("-", 1)[1])')
wheel=$dist/vornix-0.1.0-py3-none-manylinux_2_17_$machine.manylinux2014_$machine.whl
[ -f "$wheel" ] || fail "no manylinux2014 wheel for $machine: $(ls "$dist")"
expect_listing "$here/wheel_contents.txt" "$(unzip -Z1 "$wheel" | LC_ALL=C sort)" "wheel contents"
unzip -p "$wheel" vornix-0.1.0.dist-info/LICENSE | cmp -s - "$root/LICENSE" || fail "the wheel's LICENSE"
metadata=$(unzip -p "$wheel" vornix-0.1.0.dist-info/METADATA)
homepage=$(sed -n 's/^Homepage: //p' "$root/debian/control")
grep -qx "Project-URL: Homepage, $homepage" <<<"$metadata" || fail "the wheel's home page is not $homepage"
grep -qx 'License: MIT' <<<"$metadata" || fail "the wheel's licence is not named MIT"
grep -qx 'vornix-info = vornix.command:main' <(unzip -p "$wheel" vornix-0.1.0.dist-info/entry_points.txt) ||
  fail "the wheel has no vornix-info command"
echo "ok: $(basename "$wheel"): licence, home page, the vornix-info command"
mkdir "$work/unpacked"
unzip -q "$wheel" -d "$work/unpacked"
hold_to_portable_policy "$work/unpacked" "the wheel"

dpkg -s libvornixdllfun0 >/dev/null 2>&1 && fail "libvornixdllfun0 is installed: the wheel must stand alone"
python3 -m venv "$work/venv"
"$work/venv/bin/pip" install -q --no-index "$wheel" || fail "pip install of the wheel"
cd "$work"
env -u VORNIX_LIBRARY -u LD_LIBRARY_PATH venv/bin/python -c 'import vornix; vornix.adapters()' ||
  fail "the wheel's vornix in a fresh venv"
# The venv's vornix-info is the carried one, on the carried library.
[ "$(env -u LD_LIBRARY_PATH venv/bin/vornix-info --version)" = "$("$build/lib/vornix-info" --version)" ] ||
  fail "venv/bin/vornix-info --version"
[ "$(env -u LD_LIBRARY_PATH venv/bin/vornix-info --json)" = "$(env -u VORNIX_LIBRARY venv/bin/python -m vornix --json)" ] ||
  fail "venv/bin/vornix-info --json does not print what python -m vornix --json prints"
env -u LD_LIBRARY_PATH venv/bin/vornix-info list >/dev/full 2>/dev/null && fail "venv/bin/vornix-info list >/dev/full exits 0"
echo "ok: $(basename "$wheel") installs into a fresh venv and lists the adapters; its vornix-info runs"

# pip installs the sdist too, building the library from the project it
# carries (no index; Debian's setuptools and wheel, seen through the venv).
python3 -m venv --system-site-packages "$work/sdist-venv"
"$work/sdist-venv/bin/pip" install -q --no-index --no-build-isolation "$sdist" >"$work/sdist.log" 2>&1 ||
  { tail -30 "$work/sdist.log"; fail "pip install of the sdist"; }
[ "$(env -u LD_LIBRARY_PATH "$work/sdist-venv/bin/vornix-info" --version)" = "$("$build/lib/vornix-info" --version)" ] ||
  fail "vornix-info of the sdist's install"
echo "ok: pip installs $(basename "$sdist"), building the library it carries"

# The tests, against the installed package: pytest and mypy are Debian's,
# looked up after the venv's own packages.
env -u VORNIX_LIBRARY -u LD_LIBRARY_PATH VORNIX_TEST_INSTALLED=1 VORNIX_INFO="$build/lib/vornix-info" \
  venv/bin/python -c 'import sys; sys.path.append("/usr/lib/python3/dist-packages"); import pytest
sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", "--junitxml", sys.argv[2], sys.argv[1]]))' \
  "$root/python/tests" "$build/pytest-junit.xml"
echo "ok: the package's tests pass against the wheel's install"
