#!/usr/bin/env bash
# The installed runner in a real X session with a system tray: a controller written by hand under a
# temporary HOME; its tray icon embeds in the tray, its output shows in the window, and the tray
# menu (right click, then the keyboard) stops, runs, shows the window and quits.
# Needs DISPLAY (scripts/test starts Xvfb and trayer); skipped (77) without it.
set -euo pipefail

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
for tool in xdotool xwininfo convert import; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
panel=""
for w in $(xdotool search --class trayer 2>/dev/null); do
  [ "$(xdotool getwindowname "$w" 2>/dev/null)" = panel ] && panel=$w
done
[ -n "$panel" ] || { echo "no trayer panel on $DISPLAY: skipped"; exit 77; }

runner="$PREFIX/bin/velvane-qt"
[ -x "$runner" ] || { echo "FAIL: $runner is not installed"; exit 1; }
mkdir -p "$ARTIFACTS"

tmp=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -s "$tmp/tick.pid" ] && xargs kill 2>/dev/null <"$tmp/tick.pid" || true
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- runner log"
  cat "$tmp/log" || true
  import -window root "$ARTIFACTS/runner-failed.png" 2>/dev/null || true
  exit 1
}

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The log's lines without their time stamps.
logged() { sed -E 's|^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9:]{8} ||' "$tmp/log"; }
logged_count() { logged | grep -cxF "$1" || true; }
has_logged() { [ "$(logged_count "$1")" -ge "$2" ]; }

# The tray's icon windows (children of the panel larger than 1x1).
icons() { xwininfo -children -id "$panel" | awk '/^ +0x/ && $0 !~ / 1x1\+/ { print $1 }'; }

visible_runner_windows() { xdotool search --onlyvisible --class velvane-qt 2>/dev/null | sort; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# new_in BEFORE COMMAND...: the first line the command prints now that BEFORE did not hold.
new_in() {
  local before=$1
  shift
  comm -13 <(echo "$before") <("$@" | sort) | head -n 1
}
has_new() { [ -n "$(new_in "$@")" ]; }

# The darkest pixel of the board's inside: text is black on white.
board_has_text() {
  local v
  v=$(import -window "$window" png:- 2>/dev/null |
    convert - -crop 300x120+20+20 -colorspace Gray -format '%[fx:minima]' info:)
  awk -v v="$v" 'BEGIN { exit !(v < 0.5) }'
}

# Opens the tray menu with a right click on the icon, then picks an item with the keyboard.
# The menu is one window, found at the first opening as the runner's newly visible window.
menu_window=""
menu() {
  local before downs=$1
  if [ -z "$menu_window" ]; then
    before=$(visible_runner_windows)
    xdotool mousemove "$icon_x" "$icon_y" click 3
    wait_for 10 has_new "$before" visible_runner_windows || fail "the tray menu did not open"
    menu_window=$(new_in "$before" visible_runner_windows)
  else
    wait_for 10 sh -c "! xwininfo -id $menu_window | grep -q IsViewable" || fail "the menu stays open"
    # A click right after the menu closed can go unanswered: try a few times.
    for _ in 1 2 3; do
      xdotool mousemove "$icon_x" "$icon_y" click 3
      wait_for 3 viewable "$menu_window" && break
    done
    viewable "$menu_window" || fail "the tray menu did not open"
  fi
  [ -n "${2:-}" ] && import -window root "$2"
  for _ in $(seq "$downs"); do xdotool key Down; done
  xdotool key Return
}

# A controller by hand: a program that prints a line every 0.3 s, its config and two icons.
dir="$tmp/config/demo"
mkdir -p "$dir"
prog="$tmp/tick.sh"
printf '#!/bin/sh\necho $$ >"%s"\necho started\ni=0\nwhile :; do i=$((i+1)); echo "tick $i"; sleep 0.3; done\n' \
  "$tmp/tick.pid" >"$prog"
chmod +x "$prog"
printf '{"Exec":"%s","Args":"","Envs":"","Wd":"%s"}' "$prog" "$tmp" >"$dir/app.json"
convert -size 22x22 xc:green "$dir/run.png"
convert -size 22x22 xc:red "$dir/stop.png"

icons_before=$(icons | sort)
HOME="$tmp" "$runner" demo 2>"$tmp/log" &
pid=$!

wait_for 20 has_logged "run $prog" 1 || fail "the first run was not reported"
wait_for 10 has_new "$icons_before" icons || fail "no tray icon embedded in the tray"
icon=$(new_in "$icons_before" icons)
icon_x=$(xwininfo -id "$icon" | awk '/Absolute upper-left X/ { print $4 }')
icon_y=$(xwininfo -id "$icon" | awk '/Absolute upper-left Y/ { print $4 }')
icon_x=$((icon_x + 10))
icon_y=$((icon_y + 10))

window=$(xdotool search --onlyvisible --name "^Controller-" | head -n 1)
[ -n "$window" ] || fail "no window titled Controller-"
[ "$(xdotool getwindowname "$window")" = "Controller-$prog" ] || fail "wrong title"
wait_for 10 board_has_text || fail "no output on the board"

# Stop: Quit, Stop, ShowWindow - the second item.
menu 2
wait_for 10 has_logged "kill $prog" 1 || fail "Stop did not end the run"
has_logged "signal: killed" 1 || fail "Stop did not kill the program"

# Run again.
menu 2
wait_for 10 has_logged "run $prog" 2 || fail "Run did not start a run"

# ShowWindow, with a screenshot of the open menu.
menu 3 "$ARTIFACTS/runner.png"
wait_for 5 viewable "$window" ||
  fail "ShowWindow: the window is not shown"

# Quit: the program is killed and the runner ends at once.
menu 1
status=0
wait_for 10 sh -c "! kill -0 $pid 2>/dev/null" || fail "Quit did not end the runner"
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the runner ended with status $status"
# The runner does not wait to log the program's end; the program itself must be gone.
child=$(cat "$tmp/tick.pid")
wait_for 5 sh -c "! kill -0 $child 2>/dev/null" || fail "Quit did not kill the program"
[ "$(logged_count Quit)" -eq 0 ] || fail "Quit logged on the configured path"
echo "PASS: tray icon, output, Stop, Run, ShowWindow and Quit; screenshot $ARTIFACTS/runner.png"
