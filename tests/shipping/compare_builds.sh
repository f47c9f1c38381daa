#!/usr/bin/env bash
# Compares what two builds of the same commit ship, byte for byte.
# Usage: tests/shipping/compare_builds.sh FIRST SECOND [PATTERN...]
#   FIRST, SECOND  two folders holding the same artifacts (install trees,
#                  package folders)
#   PATTERN        files to compare, as shell patterns relative to the
#                  folders ("lib/*.so*", "*.zip"); by default every file.
#                  Each pattern must match in FIRST, and SECOND must hold
#                  exactly the same files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/listing.sh"
first=$(cd "$1" && pwd)
second=$(cd "$2" && pwd)
shift 2
[ $# -gt 0 ] || set -- '*'

# The files under a folder that match the patterns, one a line, sorted.
matching() {
  (cd "$1" && find . -type f -printf '%P\n') | while IFS= read -r file; do
    for pattern in "${@:2}"; do
      # shellcheck disable=SC2053  # the pattern is a pattern
      if [[ $file == $pattern ]]; then echo "$file"; break; fi
    done
  done | LC_ALL=C sort
}

files=$(matching "$first" "$@")
for pattern in "$@"; do
  grep -q . <<<"$(matching "$first" "$pattern")" || fail "nothing in $first matches $pattern"
done
diff -u <(echo "$files") <(matching "$second" "$@") >&2 ||
  fail "the two builds ship different files ($first, $second)"

differing=0
while IFS= read -r file; do
  if ! cmp -s "$first/$file" "$second/$file"; then
    echo "differs: $file" >&2
    sha256sum "$first/$file" "$second/$file" >&2
    differing=$((differing + 1))
  fi
done <<<"$files"
[ $differing -eq 0 ] || fail "$differing of $(wc -l <<<"$files") files differ between the two builds"
echo "ok: $(wc -l <<<"$files") files byte for byte the same ($first, $second)"
