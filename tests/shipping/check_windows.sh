#!/usr/bin/env bash
# What a user of the Windows build gets: the installed layout.
# Usage: tests/shipping/check_windows.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/listing.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
expect_listing "$here/windows_install.txt" "$(list_tree "$prefix")" "Windows install"
