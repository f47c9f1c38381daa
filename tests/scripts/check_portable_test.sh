#!/usr/bin/env bash
# tests/shipping/check_portable.py on small ELF files built here, each
# breaking one rule: it must fail that file with exactly that one fault, and
# pass a file that keeps every rule (versions below the floor that sort
# above it as text, the old home of a moved function named, run paths of
# $ORIGIN). Then folders and archives as the wheel and the tarball are.
#
# The libraries the fixtures link are stand-ins built here with the names
# and symbol versions of the real ones (a "libc.so.6" that defines
# too_new@GLIBC_2.18), so that each fixture asks for exactly what its case
# needs, whatever the machine's own glibc is.
# Usage: check_portable_test.sh CHECK_PORTABLE_PY
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

stand_in() {  # SONAME VERSION-SCRIPT SYMBOL...
  local soname=$1 script=$2
  shift 2
  for symbol in "$@"; do echo "void $symbol(void) {}"; done > "$soname.c"
  local versions=()
  if [ -n "$script" ]; then
    printf '%s\n' "$script" > "$soname.map"
    versions=(-Wl,--version-script,"$soname.map")
  fi
  cc -shared -fPIC -nostdlib -o "$soname" "$soname.c" -Wl,-soname,"$soname" "${versions[@]}"
}
stand_in libc.so.6 'GLIBC_2.2.5 { global: dlopen; local: *; };
GLIBC_2.3.4 { global: below_floor; } GLIBC_2.2.5;
GLIBC_2.17 { global: at_floor; } GLIBC_2.3.4;
GLIBC_2.18 { global: too_new; } GLIBC_2.17;
GLIBCXX_3.4 { global: cxx_call; };
CXXABI_1.3 { global: abi_call; };' dlopen below_floor at_floor too_new cxx_call abi_call
stand_in libgcc_s.so.1 'GCC_3.0 { global: gcc_old; local: *; };
GCC_4.8.0 { global: gcc_at_floor; } GCC_3.0;
GCC_7.0.0 { global: gcc_too_new; } GCC_4.8.0;' gcc_old gcc_at_floor gcc_too_new
stand_in libdl.so.2 '' dl_placeholder
stand_in libfoo.so.1 '' foo_call
stand_in ld-linux-aarch64.so.1 '' loader_call

fixture() {  # NAME "CALLS" "LIBRARIES" LINK-OPTION...
  local name=$1 calls=$2 libraries=$3
  shift 3
  {
    for call in $calls; do echo "void $call(void);"; done
    echo "void entry(void) {"
    for call in $calls; do echo "  $call();"; done
    echo "}"
  } > "$name.c"
  # shellcheck disable=SC2086 # the libraries are words
  cc -shared -fPIC -nostdlib -o "$name.so" "$name.c" -L. -Wl,--no-as-needed $libraries "$@"
}

# name | calls | libraries | link options | the one fault expected ("" for none)
cases=(
  "ok|below_floor at_floor gcc_old gcc_at_floor|-l:libc.so.6 -l:libgcc_s.so.1|-Wl,--enable-new-dtags -Wl,-rpath,\$ORIGIN/vornix:\$ORIGIN|"
  "old_home_named|dlopen|-l:libc.so.6 -l:libdl.so.2||"
  "needed|foo_call|-l:libfoo.so.1||NEEDED libfoo.so.1: only the C library's files and libgcc_s.so.1 may be"
  "glibc|at_floor too_new|-l:libc.so.6||too_new@GLIBC_2.18: past GLIBC_2.17"
  "gcc|gcc_at_floor gcc_too_new|-l:libgcc_s.so.1||gcc_too_new@GCC_7.0.0: past GCC_4.8.0"
  "glibcxx|cxx_call|-l:libc.so.6||cxx_call@GLIBCXX_3.4: the C++ library"
  "cxxabi|abi_call|-l:libc.so.6||abi_call@CXXABI_1.3: the C++ library"
  "old_home|dlopen|-l:libc.so.6||dlopen@GLIBC_2.2.5: its home before glibc 2.34, libdl.so.2, is not NEEDED"
  "runpath_empty|at_floor|-l:libc.so.6|-Wl,--enable-new-dtags -Wl,-rpath,\$ORIGIN::|RUNPATH '\$ORIGIN::' has an empty entry, which means the current directory"
  "runpath_absolute|at_floor|-l:libc.so.6|-Wl,--enable-new-dtags -Wl,-rpath,\$ORIGIN:/usr/lib|RUNPATH entry '/usr/lib' is not relative to \$ORIGIN"
  "runpath_origin_prefix|at_floor|-l:libc.so.6|-Wl,--enable-new-dtags -Wl,-rpath,\$ORIGINAL|RUNPATH entry '\$ORIGINAL' is not relative to \$ORIGIN"
  "rpath|at_floor|-l:libc.so.6|-Wl,--disable-new-dtags -Wl,-rpath,/opt/x|RPATH entry '/opt/x' is not relative to \$ORIGIN"
  "other_loader|loader_call|-l:ld-linux-aarch64.so.1||NEEDED ld-linux-aarch64.so.1: only the C library's files and libgcc_s.so.1 may be"
)

failures=0
mkdir good bad
for case in "${cases[@]}"; do
  IFS='|' read -r name calls libraries options expected <<<"$case"
  # shellcheck disable=SC2086 # the options are words
  fixture "$name" "$calls" "$libraries" $options
  status=0
  output=$("$check" "$name.so" 2>&1) || status=$?
  faults=$(grep '^  ' <<<"$output" | sed 's/^  //' || true)
  if [ -z "$expected" ]; then
    if [ $status -ne 0 ] || [ "$output" != "ok: $name.so" ]; then
      echo "FAIL: $name should pass:"; echo "$output"; failures=$((failures + 1))
    fi
    cp "$name.so" good/
  else
    if [ $status -ne 1 ] || [ "$faults" != "$expected" ] || ! grep -qx "FAIL $name.so" <<<"$output"; then
      echo "FAIL: $name should fail with exactly: $expected"; echo "$output"; failures=$((failures + 1))
    fi
    cp "$name.so" bad/
  fi
done

# An aarch64 file may name the C library's loader there (it holds the stack
# guard), and only that one; built when the aarch64 cross compiler is here.
if command -v aarch64-linux-gnu-gcc >/dev/null; then
  mkdir aarch64
  (cd aarch64 && for soname in ld-linux-aarch64.so.1 libfoo.so.1; do
    echo "void loader_call(void) {} void foo_call(void) {}" > stub.c
    aarch64-linux-gnu-gcc -shared -fPIC -nostdlib -o "$soname" stub.c -Wl,-soname,"$soname"
  done
  for case in "loader ld-linux-aarch64.so.1" "needed libfoo.so.1"; do
    set -- $case
    echo "void loader_call(void); void entry(void) { loader_call(); }" > "$1.c"
    aarch64-linux-gnu-gcc -shared -fPIC -nostdlib -o "$1.so" "$1.c" -L. -Wl,--no-as-needed "-l:$2"
  done)
  status=0
  output=$("$check" aarch64/loader.so 2>&1) || status=$?
  [ $status -eq 0 ] || { echo "FAIL: an aarch64 file that names ld-linux-aarch64.so.1 should pass:"; echo "$output"; failures=$((failures + 1)); }
  status=0
  output=$("$check" aarch64/needed.so 2>&1) || status=$?
  [ $status -eq 1 ] || { echo "FAIL: an aarch64 file that names libfoo.so.1 should fail:"; echo "$output"; failures=$((failures + 1)); }
fi

expect() {  # WHAT STATUS PATTERN -- ARGUMENT...
  local what=$1 want=$2 pattern=$3 status=0
  shift 4
  output=$("$check" "$@" 2>&1) || status=$?
  if [ $status -ne "$want" ] || ! grep -q -- "$pattern" <<<"$output"; then
    echo "FAIL: $what (exit $status, wanted $want and /$pattern/):"; echo "$output"
    failures=$((failures + 1))
  fi
}
# A folder: its ELF files only, links not followed.
echo "not an ELF file" > good/README
ln -s ../bad/glibc.so good/link.so
expect "a folder of good files and others" 0 '^ok: good:ok.so$' -- good
expect "a folder with a bad file" 1 '^FAIL bad:glibc.so$' -- good bad
mkdir empty
expect "a folder without ELF files" 1 '^FAIL empty: holds no ELF file$' -- empty
# Archives, as the tarball and the wheel are.
mkdir -p tree/lib/vornix && cp bad/needed.so tree/lib/vornix/ && cp good/ok.so tree/lib/
tar -czf tree.tar.gz tree
expect "a tarball with a bad file" 1 '^FAIL tree.tar.gz:tree/lib/vornix/needed.so$' -- tree.tar.gz
expect "a tarball names its good file" 1 '^ok: tree.tar.gz:tree/lib/ok.so$' -- tree.tar.gz
(cd good && python3 -c 'import sys, zipfile; zipfile.ZipFile("../wheel.whl", "w").write("ok.so", "vornix/_native/ok.so")')
expect "a wheel of good files" 0 '^ok: wheel.whl:vornix/_native/ok.so$' -- wheel.whl
expect "a missing file" 1 '^FAIL missing.so: no such file or folder$' -- missing.so
expect "no arguments" 2 'Usage' --

[ $failures -eq 0 ] || exit 1
echo "ok: check_portable.py fails each broken rule alone and passes what keeps them"
