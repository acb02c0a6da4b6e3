#!/usr/bin/env bash
# The real program as a person starts it: with no display it fails with status
# 101 and says why; on a virtual display it opens one window with the product's
# title at 1280x800, and closing that window ends the program with status 0.
# Usage: window_smoke.sh PATH_TO_ORVELLINE
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
title='Orvelline Engine (Modular Mode)'

fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ ${2:-} != --on-display ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export HOME=$work XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
  export XDG_STATE_HOME=$work/state GSETTINGS_BACKEND=memory
  # GTK and WebKit keep caches to the end of the process; a sanitizer build
  # would report them as leaks at exit.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" 2>"$work/no-display.err" >/dev/null || status=$?
  [[ $status == 101 ]] || fail "without a display the status was $status, not 101"
  [[ -s $work/no-display.err ]] || fail "without a display nothing was said on stderr"
  echo "ok: no display -> 101: $(head -1 "$work/no-display.err")"

  xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$program" --on-display
  exit
fi

log=$(mktemp)
"$program" >"$log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT

# A window that closes while xdotool walks the window tree makes it die of an
# X error, so look again until the window shows or a minute has passed.
window=
for _ in $(seq 600); do
  window=$(xdotool search --name "^${title//[()]/\\&}\$" 2>/dev/null | head -1) || true
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no window titled \"$title\" appeared"
name=$(xdotool getwindowname "$window")
[[ $name == "$title" ]] || fail "the title is \"$name\""
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $WIDTH == 1280 && $HEIGHT == 800 ]] || fail "the window is ${WIDTH}x${HEIGHT}, not 1280x800"
count=$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
[[ $count == 1 ]] || fail "the program shows $count windows, not 1"
echo "ok: one window \"$name\" at ${WIDTH}x${HEIGHT}"

python3 "$here/close_window.py" "$window"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "closing the window did not end the program"
status=0
wait "$pid" || status=$?
[[ $status == 0 ]] || { cat "$log" >&2; fail "after closing the window the status was $status"; }
echo "ok: closing the window ended the program with status 0"
echo "1 passed, 0 failed"
