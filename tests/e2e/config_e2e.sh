#!/usr/bin/env bash
# The installed velvane-config in a real X session, in Chinese: a screenshot of the dialog, the
# fields typed with xdotool, "OK" pressed. The controller and its launcher must be written and the
# program must end; the launcher, started with gio, must run velvane-qt with its tray icon.
# Needs DISPLAY (the X session of scripts/test, with the trayer tray); skips (77) without it.
set -u
[ -n "${DISPLAY:-}" ] || { echo "skip: no DISPLAY"; exit 77; }
for tool in xdotool import gio xwininfo; do
  command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done
config="$PREFIX/bin/velvane-config"
[ -x "$config" ] || { echo "FAIL: $config is not installed"; exit 1; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

wait_gone() {  # pid seconds
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

export HOME="$tmp/home"
mkdir -p "$HOME/.local/share/applications" "$tmp/bin" "${ARTIFACTS:=$tmp}"
# The locale the catalogue library detects comes from the `locale` command found on PATH.
printf '#!/bin/sh\necho LANG=zh_CN.UTF-8\necho LC_ALL=\n' >"$tmp/bin/locale"
chmod +x "$tmp/bin/locale"

PATH="$tmp/bin:$PATH" "$config" >"$tmp/config.log" 2>&1 &
pid=$!
pids+=("$pid")
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window of velvane-config: $(cat "$tmp/config.log")"
sleep 0.5
import -window "$wid" "$ARTIFACTS/config-zh_CN.png" || fail "no screenshot"

# There is no window manager: give the window the input focus and click into the name field (the
# 300-pixel field at the right of row 1), so Qt takes the window as active; then type into the
# fields in focus order (name, Exec, Args, Envs, Wd, RunIcon, StopIcon) and press Return for "OK".
icons="$PREFIX/share/velvane/icons"
fields=("  e2e tool  " "sleep" "60" "E2E=1" "$tmp" "$icons/run.png" "$icons/stop.png")
xdotool windowfocus --sync "$wid" || fail "cannot focus the dialog"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH - 100)) 46 click 1
sleep 0.3
for i in "${!fields[@]}"; do
  [ "$i" -gt 0 ] && xdotool key Tab
  xdotool type --delay 5 -- "${fields[$i]}"
done
xdotool key Return
wait_gone "$pid" 10 || fail "velvane-config did not end after OK: $(cat "$tmp/config.log")"

dir="$HOME/config/e2e tool"
expected='{"Exec":"sleep","Args":"60","Envs":"E2E=1","Wd":"'"$tmp"'"}'
[ "$(cat "$dir/app.json" 2>/dev/null)" = "$expected" ] ||
  fail "app.json: $(cat "$dir/app.json" 2>&1), expected $expected"
cmp -s "$dir/run.png" "$icons/run.png" || fail "run.png differs"
cmp -s "$dir/stop.png" "$icons/stop.png" || fail "stop.png differs"
launcher="$HOME/.local/share/applications/e2e tool.desktop"
grep -qxF "Exec=\"$PREFIX/bin/velvane-qt\" \"e2e tool\"" "$launcher" ||
  fail "launcher: $(cat "$launcher" 2>&1)"

# The launcher starts velvane-qt for the controller, whose tray icon embeds in trayer's panel: a
# window of velvane-qt's class inside the tree of one of trayer's windows.
qt="$PREFIX/bin/velvane-qt"
[ -x "$qt" ] || fail "$qt is not installed"
in_tray() {
  for w in $(xdotool search --class trayer); do
    xwininfo -tree -id "$w" | grep -q '("velvane-qt" "velvane-qt")' && return 0
  done
  return 1
}
[ -n "$(xdotool search --class trayer)" ] || fail "no trayer window"
in_tray && fail "a velvane-qt tray icon is there before the launch"
gio launch "$launcher" >"$tmp/gio.log" 2>&1 || fail "gio launch: $(cat "$tmp/gio.log")"
qtpid=""
for _ in $(seq 100); do
  qtpid=$(pgrep -n -x -f "$qt e2e tool")
  [ -n "$qtpid" ] && break
  sleep 0.1
done
[ -n "$qtpid" ] || fail "velvane-qt did not start"
pids+=("$qtpid")
child=""
for _ in $(seq 100); do
  [ -z "$child" ] && child=$(pgrep -P "$qtpid" -x sleep) && pids=("$child" "${pids[@]}")
  [ -n "$child" ] && in_tray && break
  sleep 0.1
done
[ -n "$child" ] || fail "velvane-qt did not run the controller's program"
in_tray || fail "no tray icon of velvane-qt"
echo "velvane-config wrote the controller; velvane-qt runs it with a tray icon"
exit 0
