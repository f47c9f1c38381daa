#!/usr/bin/env bash
# Measures which lines and branches of src/, providers/, common/ and tools/
# the tests run: builds the coverage preset (gcc, --coverage), runs its
# CTest suite and the Python package's tests against that build, and prints
# gcovr's figures per file, lines first, then branches. The figures are for
# reading: there is no threshold.
# Usage: scripts/coverage.sh [ctest arguments, e.g. -R VolumeId]
# JOBS (default 4) sets the build's and the tests' parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh linux coverage
jobs=${JOBS:-4}
build=build/coverage

cmake --preset coverage
cmake --build --preset coverage -j"$jobs"
# Counters from an earlier run would add to this one's.
find "$build" -name '*.gcda' -delete

status=0
ctest --preset coverage -j"$jobs" "$@" || status=$?
if [ $# -eq 0 ]; then
  PATH="$PWD/$build/lib:$PATH" PYTHONPATH="$PWD/python" \
    VORNIX_LIBRARY="$PWD/$build/lib/libVornixDllFun.so.0" VORNIX_INFO="$PWD/$build/lib/vornix-info" \
    /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests || status=$?
fi

# Branches that only the C++ runtime's exceptions take are left out: the
# project throws none.
report() {
  gcovr --root . --filter 'src/' --filter 'providers/' --filter 'common/' --filter 'tools/' \
    --exclude-throw-branches --gcov-ignore-parse-errors "$@" --txt -- "$build"
}
echo "=== lines ==="
report
echo "=== branches ==="
report --branches
if [ $status -ne 0 ]; then echo "coverage.sh: some tests failed (status $status); the figures above include their runs" >&2; fi
exit $status
