#!/usr/bin/env bash
# Builds and runs the whole test suite: Linux (warnings as errors), the
# sanitizer builds, short runs of the fuzz targets, the 32-bit and 64-bit
# Windows DLLs under Wine, and the 64-bit Arm build under qemu-user; then
# what a user gets: the installed layouts, the Debian packages (also
# cross-built for arm64), the wheel, the Linux tarball (both for x86-64 and
# aarch64) and the zip, hosts built against an installed prefix, the wheel
# and the tarball on Debian 11, the Debian source built with only its
# Build-Depends, the reference pages, and the same bytes from a second
# build of what ships.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh linux windows aarch64

run_preset() {
  echo "=== $1 ==="
  cmake --preset "$@"
  cmake --build --preset "$1"
  ctest --preset "$1" --output-junit "$PWD/build/$1/ctest-junit.xml"
  scripts/check_skips.py "$1" "build/$1/ctest-junit.xml"  # only skips of tests/allowed_skips.txt
}

run_preset ci
echo "=== shipping (Linux) ==="
tests/shipping/check_linux.sh build/ci
echo "=== Debian packages ==="
tests/shipping/check_debian.sh
echo "=== Python wheel ==="
tests/shipping/check_wheel.sh build/ci build/python/dist
scripts/check_skips.py python build/ci/pytest-junit.xml
echo "=== Linux tarball ==="
cmake --preset release
cmake --build --preset release
tests/shipping/check_tarball.sh build/release build/release/dist
echo "=== the wheel and the tarball on Debian 11 ==="
tests/shipping/check_older_system.sh build/python/dist/vornix-*.whl build/release/dist/VornixDllFun-*.tar.gz \
  build/release/older-system-pytest-junit.xml
scripts/check_skips.py older-system build/release/older-system-pytest-junit.xml
echo "=== the Debian source with only its Build-Depends ==="
tests/shipping/check_build_depends.sh
run_preset asan
run_preset tsan
run_preset fuzz
# The Wine namespace tests compare their answers with the Linux build above.
run_preset windows-x86 -DVORNIX_LINUX_BUILD_DIR="$PWD/build/ci"
run_preset windows-x64 -DVORNIX_LINUX_BUILD_DIR="$PWD/build/ci"
# The aarch64 build under qemu-user; its namespace test compares its
# answers with the Linux build above (build/ci, the preset's default).
run_preset linux-aarch64
echo "=== Debian packages (arm64) ==="
tests/shipping/check_debian_arm64.sh
echo "=== Linux tarball (aarch64) ==="
cmake --preset linux-aarch64-release
cmake --build --preset linux-aarch64-release
tests/shipping/check_tarball.sh build/linux-aarch64-release build/linux-aarch64-release/dist
tests/shipping/check_older_system_aarch64.sh build/linux-aarch64-release/dist/VornixDllFun-*-linux-aarch64.tar.gz
echo "=== Python wheel (aarch64) ==="
tests/shipping/check_wheel_aarch64.sh build/linux-aarch64-release
echo "=== shipping (Windows) ==="
tests/shipping/check_windows.sh build/windows-x86 build/windows-x64
echo "=== reference pages ==="
tests/shipping/check_man_pages.sh build/ci build/windows-x86
echo "=== the same bytes from a second build ==="
tests/shipping/check_reproducible.sh build/second ci release windows-x86 windows-x64 linux-aarch64-release
