#!/usr/bin/python3
"""Fails when a test was skipped that the allow-list does not name.

Usage: check_skips.py PRESET RESULTS.xml [ALLOWED]

RESULTS.xml is a JUnit file (ctest --output-junit, pytest --junitxml).
ALLOWED (default tests/allowed_skips.txt) holds one skip a line:

    PRESET TEST | SKIP TEXT | WHY

PRESET and TEST are shell patterns ("*" for every preset); SKIP TEXT must
appear in what the skipped test printed (its reason); WHY says why the skip
is allowed, and must not be empty. '#' starts a comment line.
Exit status: 0 every skip allowed, 1 some not, 2 a malformed list.
"""
import fnmatch
import pathlib
import sys
import xml.etree.ElementTree as ET


def allowed_skips(path):
    entries = []
    for number, raw in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        fields = [field.strip() for field in line.split(" | ")]
        names = fields[0].split(None, 1)
        if len(fields) != 3 or len(names) != 2 or not fields[1] or not fields[2]:
            print(f"{path}:{number}: want 'PRESET TEST | SKIP TEXT | WHY'", file=sys.stderr)
            sys.exit(2)
        entries.append((names[0], names[1], fields[1]))
    return entries


def skipped_tests(path):
    for case in ET.parse(path).getroot().iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None:
            continue
        name = case.get("name", "")
        if case.get("classname") and case.get("classname") != name:
            name = f"{case.get('classname')}.{name}"  # pytest: module.test
        printed = " ".join(
            filter(None, [skipped.get("message"), skipped.text, case.findtext("system-out")]))
        yield name, printed


def reason_of(printed):
    """The line that says why: after gtest's "file:line: Skipped", or a
    script's "SKIP: ...", else the first line."""
    lines = [line.strip() for line in printed.splitlines() if line.strip()]
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines):
            return lines[i + 1]
        if line.startswith("SKIP: "):
            return line
    return lines[0] if lines else "no reason given"


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    preset, results = sys.argv[1], sys.argv[2]
    allowed = allowed_skips(sys.argv[3] if len(sys.argv) == 4 else "tests/allowed_skips.txt")
    unexpected = []
    count = 0
    for name, printed in skipped_tests(results):
        count += 1
        if not any(fnmatch.fnmatchcase(preset, p) and fnmatch.fnmatchcase(name, t) and text in printed
                   for p, t, text in allowed):
            unexpected.append(f"  {name}: {reason_of(printed)}")
    if unexpected:
        print(f"{preset}: {len(unexpected)} skipped test(s) not in the allow-list:", *unexpected,
              sep="\n", file=sys.stderr)
        return 1
    print(f"{preset}: {count} skipped test(s), all allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
