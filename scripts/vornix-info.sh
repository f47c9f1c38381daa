#!/usr/bin/env bash
# Builds the library and runs vornix-info; arguments go to vornix-info.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh linux >&2
cmake --preset default >/dev/null
cmake --build --preset default --target vornix-info VornixDllFun iphlpapi diskserial >/dev/null
exec build/default/lib/vornix-info "$@"
