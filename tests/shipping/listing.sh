# Helpers shared by the shipping checks (sourced).

fail() { echo "FAIL: $*" >&2; exit 1; }

# Purges those of the packages that are on the system (apt knows no other),
# waiting for apt's lock when another install holds it.
purge() {
  local present=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 && present+=("$p"); done
  [ ${#present[@]} -eq 0 ] || apt-get -o DPkg::Lock::Timeout=300 purge -y -q "${present[@]}" >/dev/null 2>&1
}

# Fails when a path of owned (dpkg -L of purged packages, one a line) is
# still on disk, but for folders that another package owns too, as they
# should; or when any of the further paths is.
expect_no_trace() {
  local owned=$1 path left
  shift
  left=$(while IFS= read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    echo "$path"
  done <<<"$owned")
  [ -z "$left" ] || fail "left on disk after the purge: $left"
  for path in "$@"; do
    [ ! -e "$path" ] || fail "left on disk after the purge: $path"
  done
  echo "ok: purged without a trace"
}

# The files and links under a folder, one a line, links as "name -> target".
list_tree() {
  (cd "$1" && { find . -type f -printf '%P\n'; find . -type l -printf '%P -> %l\n'; }) |
    LC_ALL=C sort
}

# Fails with a diff when a listing differs from the expected one.
expect_listing() {
  local expected=$1 actual=$2 what=$3
  diff -u "$expected" <(printf '%s\n' "$actual") || fail "$what differs from $expected"
  echo "ok: $what"
}

# The files and links of a .deb, as list_tree gives them (folders left out).
list_deb() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); l = $6; if ($7 == "->") l = l " -> " $8; print l }' |
    LC_ALL=C sort
}

# The files of a zip, without its top folder.
list_zip() {
  unzip -Z1 "$1" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort
}

# Holds every ELF file under a folder (or in a wheel or tarball) to the
# portable policy (check_portable.py): the C library only, no symbol
# version past the floor, run paths relative to $ORIGIN.
# Usage: hold_to_portable_policy PATH WHAT
hold_to_portable_policy() {
  local said
  said=$("$here/check_portable.py" "$1" 2>&1) || { echo "$said" >&2; fail "$2 breaks the portable policy"; }
  echo "ok: $2 keeps the portable policy ($(grep -c '^ok' <<<"$said") files)"
}
