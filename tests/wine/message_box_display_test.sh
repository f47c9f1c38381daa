#!/usr/bin/env bash
# The module's "library not found" message box, shown for real: Wine on a
# virtual X display (Xvfb), in the zh_CN.UTF-8 locale so that the ANSI code
# page is GBK, with IP Helper disabled for the host program. The box is found
# by its caption "错误" (which only matches if the GBK bytes were decoded as
# such), screenshot into SCREENSHOT and dismissed with Return; the host must
# then end with the call failed and its output untouched, with no second box.
#
# Usage: message_box_display_test.sh WINE_RUN PREFIX HOST_EXE SCREENSHOT
# Exit 77 (skipped) without Xvfb, xdotool, ImageMagick's import, a CJK font
# or the zh_CN.UTF-8 locale. Every wait is bounded.
set -uo pipefail
wine_run=$1 prefix=$2 host=$3 screenshot=$4

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xdotool import fc-list wineserver; do
  command -v "$tool" >/dev/null || skip "needs $tool"
done
locale -a 2>/dev/null | grep -qiE '^zh_CN\.utf-?8$' || skip "needs the zh_CN.UTF-8 locale (locale-gen)"
cjk_font=$(fc-list :lang=zh family | cut -d, -f1 | sort | head -n1)
[ -n "$cjk_font" ] || skip "needs a CJK font (fonts-wqy-microhei)"

work=$(mktemp -d)
xvfb_pid="" host_pid=""
stop_wine() { WINEPREFIX=$prefix timeout 20 wineserver -k >/dev/null 2>&1; WINEPREFIX=$prefix timeout 20 wineserver -w >/dev/null 2>&1; }
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  stop_wine
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(tr -d '\n' <"$work/display")
export DISPLAY
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 VORNIX_WINE_DISPLAY=1

# Wine draws the window captions itself (there is no window manager); the
# Chinese fonts its font links name are replaced by the installed CJK font;
# IP Helper is disabled for the host program only.
cat >"$work/display.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\$(basename "$host")\\DllOverrides]
"iphlpapi"=""

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Decorated"="N"

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"SimSun"="$cjk_font"
"NSimSun"="$cjk_font"
"Microsoft YaHei"="$cjk_font"
"Microsoft YaHei UI"="$cjk_font"
REG
stop_wine  # a session left from the build has no display
timeout 60 "$wine_run" "$prefix" reg import "$(WINEPREFIX=$prefix winepath -w "$work/display.reg")" \
  >/dev/null 2>&1 || fail "reg import"

timeout 90 "$wine_run" "$prefix" "$host" >"$work/host.out" 2>&1 &
host_pid=$!
# Until the box shows, or the host ends without one.
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^错误$' 2>/dev/null | head -n1)
  [ -n "$window" ] || ! kill -0 "$host_pid" 2>/dev/null && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window captioned 错误 appeared; host said: $(cat "$work/host.out")"
sleep 1  # let the box paint
mkdir -p "$(dirname "$screenshot")"
timeout 20 import -window "$window" "$screenshot" || fail "screenshot"
echo "screenshot: $screenshot"

timeout 10 xdotool windowfocus --sync "$window" key Return || fail "could not press Return"
for _ in $(seq 100); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$host_pid" 2>/dev/null; then
  again=$(xdotool search --name '^错误$' 2>/dev/null | head -n1)
  fail "the host did not end after Return${again:+ (a second box is showing)}"
fi
wait "$host_pid"
status=$?
host_pid=""
echo "host: $(tr -d '\r' <"$work/host.out")"
[ "$status" -eq 0 ] || fail "the host exited with $status"
echo "PASS"
