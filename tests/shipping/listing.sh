# Helpers shared by the shipping checks (sourced).

fail() { echo "FAIL: $*" >&2; exit 1; }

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

# Holds every ELF file under a folder to the portable policy (the C library
# only, no symbol version past the floor, run paths relative to $ORIGIN).
hold_to_portable_policy() {
  local check
  for check in "$here/check_portable" "$here/check_portable.sh" "$here/check_portable.py"; do
    if [ -x "$check" ]; then
      "$check" "$1" || fail "$2 breaks the portable policy"
      echo "ok: $2 keeps the portable policy"
      return
    fi
  done
  echo "not checked: no policy check (tests/shipping/check_portable) to hold $2 to"
}
