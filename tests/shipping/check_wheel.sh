#!/usr/bin/env bash
# The Python wheel as a pip user gets it: built by Debian's python3-build
# (no download), a platform wheel that carries the library, installed into
# a fresh venv with no network and no system install of the library, and
# the package's tests run against that install.
# Usage: tests/shipping/check_wheel.sh BUILD_DIR   (a Linux build whose
# vornix-info the overview is compared with)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Debian's Python and its tools: the first python3 on PATH may not be Debian's.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

before=$(list_tree "$root/python")
python3 -m build --no-isolation --wheel --outdir "$work/dist" "$root/python" >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; fail "python3 -m build --no-isolation --wheel"; }
# Its working files go to the project's build/python/, none into python/.
expect_listing <(printf '%s\n' "$before") "$(list_tree "$root/python")" "python/ after the wheel's build"
wheel=$(echo "$work"/dist/vornix-*-py3-none-linux_*.whl)
[ -f "$wheel" ] || fail "no platform wheel: $(ls "$work/dist")"
expect_listing "$here/wheel_contents.txt" "$(unzip -Z1 "$wheel" | LC_ALL=C sort)" "wheel contents"

dpkg -s libvornixdllfun0 >/dev/null 2>&1 && fail "libvornixdllfun0 is installed: the wheel must stand alone"
python3 -m venv "$work/venv"
"$work/venv/bin/pip" install -q --no-index "$wheel" || fail "pip install of the wheel"
cd "$work"
env -u VORNIX_LIBRARY -u LD_LIBRARY_PATH venv/bin/python -c 'import vornix; vornix.adapters()' ||
  fail "the wheel's vornix in a fresh venv"
echo "ok: $(basename "$wheel") installs into a fresh venv and lists the adapters"

# The tests, against the installed package: pytest and mypy are Debian's,
# looked up after the venv's own packages.
env -u VORNIX_LIBRARY -u LD_LIBRARY_PATH VORNIX_TEST_INSTALLED=1 VORNIX_INFO="$build/lib/vornix-info" \
  venv/bin/python -c 'import sys; sys.path.append("/usr/lib/python3/dist-packages"); import pytest
sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", "--junitxml", sys.argv[2], sys.argv[1]]))' \
  "$root/python/tests" "$build/pytest-junit.xml"
echo "ok: the package's tests pass against the wheel's install"
