#!/usr/bin/env bash
# The public headers as hosts and providers compile them: each header on its
# own and all three together, as C89, C99, C11, C++98, C++11 and C++17,
# with -Wall -Wextra -pedantic and every warning an error, by each compiler
# given; and the layout checks are present in every form (the negative
# array typedef where the language has no static assertion).
# Usage: check_public_headers.sh INCLUDE_DIR C_COMPILER[:FLAGS] CXX_COMPILER[:FLAGS] ...
#   A compiler whose name holds "++" compiles C++, any other C; FLAGS,
#   comma-separated, are added to its command line (a target, say).
set -euo pipefail
include=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# One translation unit per header and one with all three; a provider's
# view (VORNIX_BUILDING_PROVIDER) as well as a host's.
units=()
for header in VornixDllFun.h vornix/diskserial.h vornix/iphlpapi.h all; do
  for role in host provider; do
    unit="$work/${header//\//_}-$role"
    {
      [ "$role" = provider ] && echo '#define VORNIX_BUILDING_PROVIDER'
      if [ "$header" = all ]; then
        printf '#include <%s>\n' VornixDllFun.h vornix/diskserial.h vornix/iphlpapi.h
      else
        printf '#include <%s>\n' "$header"
      fi
      # A pedantic C89 compiler refuses an empty translation unit.
      echo 'int vornix_header_unit;'
    } >"$unit"
    units+=("$unit")
  done
done

for entry in "$@"; do
  compiler=${entry%%:*}
  extra=()
  [ "$entry" != "$compiler" ] && IFS=, read -r -a extra <<<"${entry#*:}"
  if [[ "$(basename "$compiler")" == *++* ]]; then
    language=c++ standards=(c++98 c++11 c++17)
  else
    language=c standards=(c89 c99 c11)
  fi
  for standard in "${standards[@]}"; do
    flags=(-x "$language" "-std=$standard" -Wall -Wextra -pedantic -Werror "${extra[@]}" -I"$include")
    for unit in "${units[@]}"; do
      if ! "$compiler" "${flags[@]}" -fsyntax-only "$unit" 2>"$work/errors"; then
        echo "FAIL: $compiler -std=$standard ${extra[*]}: $(basename "$unit")" >&2
        cat "$work/errors" >&2
        failed=1
      fi
    done
    # The eight layout checks, in the form this standard has.
    case $standard in
      c89 | c99 | c++98) form='typedef char vornix_layout_check_' ;;
      c11) form='_Static_assert' ;;
      *) form='static_assert' ;;
    esac
    checks=$("$compiler" "${flags[@]}" -E "$work/VornixDllFun.h-host" | grep -c "$form" || true)
    if [ "$checks" -ne 8 ]; then
      echo "FAIL: $compiler -std=$standard ${extra[*]}: $checks layout checks of the form '$form', expected 8" >&2
      failed=1
    fi
  done
  echo "ok: $compiler ${extra[*]}"
done
exit $failed
