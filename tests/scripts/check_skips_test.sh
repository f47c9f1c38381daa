#!/usr/bin/env bash
# scripts/check_skips.py on a small JUnit file: an allowed skip passes, a
# skip whose test or printed reason is not on the list fails the run and is
# named, and an entry without a reason is refused.
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat > "$dir/results.xml" <<'XML'
<testsuite tests="3">
  <testcase name="Suite.Allowed" classname="Suite.Allowed" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>x.cc:1: Skipped
no volume serial known here
[  SKIPPED ] Suite.Allowed</system-out>
  </testcase>
  <testcase name="Suite.Ran" classname="Suite.Ran" status="run"/>
  <testcase name="Suite.OtherReason" classname="Suite.OtherReason" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>x.cc:2: Skipped
needs root</system-out>
  </testcase>
</testsuite>
XML

echo '* Suite.* | no volume serial known here | the root has none' > "$dir/allowed.txt"
if "$check" ci "$dir/results.xml" "$dir/allowed.txt" 2> "$dir/err"; then
  echo "FAIL: a skip that is not allowed passed"; exit 1
fi
grep -q 'Suite.OtherReason: needs root' "$dir/err" || { echo "FAIL: not named"; cat "$dir/err"; exit 1; }
if grep -q 'Suite.Allowed' "$dir/err"; then echo "FAIL: the allowed skip was refused"; exit 1; fi

echo '* Suite.OtherReason | needs root | the test is run as an ordinary user' >> "$dir/allowed.txt"
"$check" ci "$dir/results.xml" "$dir/allowed.txt"
# Another preset's entry does not count.
echo 'asan Suite.* | needs root | only there' > "$dir/other.txt"
echo '* Suite.Allowed | no volume serial | the root has none' >> "$dir/other.txt"
if "$check" ci "$dir/results.xml" "$dir/other.txt" 2>/dev/null; then
  echo "FAIL: another preset's entry was taken"; exit 1
fi
# Every entry needs its reason.
echo '* Suite.* | needs root | ' > "$dir/bad.txt"
status=0
"$check" ci "$dir/results.xml" "$dir/bad.txt" 2>/dev/null || status=$?
[ $status -eq 2 ] || { echo "FAIL: an entry without a reason gave $status"; exit 1; }
# The repository's own list parses (whatever it makes of these skips).
status=0
"$check" ci "$dir/results.xml" "$(dirname "$0")/../allowed_skips.txt" >/dev/null 2>&1 || status=$?
[ $status -ne 2 ] || { echo "FAIL: tests/allowed_skips.txt does not parse"; exit 1; }
echo "ok"
