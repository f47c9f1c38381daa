#!/usr/bin/env bash
# Builds the library and runs vornix-info; arguments go to vornix-info.
# Installs only what that needs; the tests are not configured.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tool >&2
cmake --preset tool >/dev/null
cmake --build --preset tool >/dev/null
exec build/tool/lib/vornix-info "$@"
