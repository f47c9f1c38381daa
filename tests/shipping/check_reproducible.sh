#!/usr/bin/env bash
# Two builds of the same commit in two folders ship the same bytes: builds
# each given preset once more under SECOND_ROOT (what ships only, no tests),
# installs both copies and compares every installed file, then compares
# the Linux tarballs (of each Linux preset) and the Windows zips the two
# sides make.
# Usage: tests/shipping/check_reproducible.sh SECOND_ROOT PRESET...
#   The first copy of each preset is its usual build folder, build/PRESET,
#   already built. VORNIX_KEEP_WORK=1 keeps the installs and zips compared.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
mkdir -p "$1"
second=$(cd "$1" && pwd)
shift
presets=("$@")
work=$(mktemp -d)
trap '[ -n "${VORNIX_KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
cd "$root"

for preset in "${presets[@]}"; do
  echo "=== $preset, a second time in $second/$preset ==="
  options=(-DVORNIX_BUILD_TESTS=OFF -DVORNIX_BUILD_BENCH=OFF)
  # The second Windows builds make their zip of each other.
  [[ $preset != windows-* ]] ||
    options+=(-DVORNIX_ZIP_x86_BUILD_DIR="$second/windows-x86" -DVORNIX_ZIP_x64_BUILD_DIR="$second/windows-x64")
  cmake --preset "$preset" -B "$second/$preset" "${options[@]}" >"$work/configure.log" ||
    { cat "$work/configure.log"; fail "configure $preset in $second"; }
  cmake --build "$second/$preset" >"$work/build.log" || { cat "$work/build.log"; fail "build $preset in $second"; }
  for side in first second; do
    if [ $side = first ]; then build=build/$preset; else build=$second/$preset; fi
    DESTDIR="$work/$side/$preset" cmake --install "$build" --prefix /opt/vornix >/dev/null
  done
  "$here/compare_builds.sh" "$work/first/$preset" "$work/second/$preset"
  # The Linux tarball, as each side's CPack makes it, seconds apart so
  # that any time taken while packaging shows.
  if [[ $preset != windows-* ]]; then
    for side in first second; do
      if [ $side = first ]; then build=build/$preset; else build=$second/$preset; fi
      [ $side = first ] || sleep 2
      cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/tgz-$side/$preset" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G TGZ in $build"; }
      rm -rf "$work/tgz-$side/$preset/_CPack_Packages"
    done
    "$here/compare_builds.sh" "$work/tgz-first/$preset" "$work/tgz-second/$preset" '*.tar.gz'
  fi
done

# The zip of both Windows builds, as each side's CPack makes it.
if [[ " ${presets[*]} " == *" windows-x86 "* ]]; then
  for side in first second; do
    if [ $side = first ]; then build=build/windows-x86; else build=$second/windows-x86; fi
    # Seconds apart, so that any time taken while packaging shows.
    [ $side = first ] || sleep 2
    cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/zip-$side" >"$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log"; fail "cpack -G ZIP in $build"; }
    rm -rf "$work/zip-$side/_CPack_Packages"
  done
  "$here/compare_builds.sh" "$work/zip-first" "$work/zip-second" '*.zip'
fi
