#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of the build tree.
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]
#
# The prefix is created on first use, under a lock, so that programs started
# in parallel do not race to create it. No debugger starts on a crash, and no
# display is used unless VORNIX_WINE_DISPLAY=1, so that a message box never
# waits for a user.
set -euo pipefail
prefix=$1
shift

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [ "${VORNIX_WINE_DISPLAY:-0}" != 1 ]; then unset DISPLAY WAYLAND_DISPLAY; fi

if [ ! -f "$prefix/.vornix-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.vornix-ready" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    touch "$prefix/.vornix-ready"
  fi
  exec 9>&-
fi

exec wine "$@"
