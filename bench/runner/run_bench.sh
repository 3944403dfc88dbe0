#!/usr/bin/env bash
# The runner's board against xterm on the same flood, side by side in one X session, for two
# floods of 40 MB of base64 text that a child cats: "lines", in 100-character lines, and "long",
# one line without any line end. Prints, for each flood, xterm's time and, for the runner window
# and the board feed on a bare QPlainTextEdit (and, for "lines", QTextEdit): the time to show
# every byte as a ratio of xterm's (goal <= 1.0), the interface thread's largest stall (goal <=
# 100 ms) and the peak memory growth as a multiple of the bytes shown (goal <= 8).
# The flood "endless" runs four programs that write without end through the runner window, each
# for ENDLESS_SECONDS (default 300): yes, base64 of random bytes, one endless line of x, and raw
# random bytes. For each it prints when the board reached its ceiling, the peak resident memory
# (goal <= 1 GiB), how many bytes the program wrote after the ceiling (it is never blocked), the
# largest stall and how long Stop from the menu took.
#   bench/runner/run_bench.sh [BUILD_DIR] [FLOOD...]     (default: build lines long endless)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
shift || true
floods=("$@")
[ ${#floods[@]} -gt 0 ] || floods=(lines long endless)
bench="$build/bench/runner/runner_board_bench"
[ -x "$bench" ] || { echo "no $bench: build first (scripts/build $build)" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
  eval "$(scripts/xsession start)"
  own_session=$XSESSION_PIDS
fi
work=$(mktemp -d)
# Stops only a session started here.
trap 'rm -rf "$work"; [ -n "${own_session:-}" ] && scripts/xsession stop "$own_session"' EXIT

# The endless programs, each a script so that the runner starts it without arguments.
endless() {
  local seconds=${ENDLESS_SECONDS:-300}
  printf 'endless floods, %d s each\n' "$seconds"
  local name cmd line
  while IFS='|' read -r name cmd; do
    printf '#!/bin/sh\nexec %s\n' "$cmd" >"$work/$name"
    chmod +x "$work/$name"
    line=$("$bench" endless "$seconds" "$work/$name" 2>/dev/null) || status=1
    awk -v name="$name" '{
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "  %-7s ceiling at %.1f s   peak memory %.0f MiB   written after the ceiling %.0f MiB   largest stall %d ms (%d ms after the ceiling)   Stop %d ms\n",
        name, v["ceiling_s"], v["peak_rss_bytes"] / 1048576, v["written_after_ceiling_bytes"] / 1048576, v["max_gap_ms"], v["max_gap_after_ceiling_ms"], v["stop_ms"]
    }' <<<"$line"
  done <<'EOF'
yes|yes
base64|base64 /dev/urandom
long|tr '\0' x </dev/zero
raw|cat /dev/urandom
EOF
}

status=0
for flood in "${floods[@]}"; do
  if [ "$flood" = endless ]; then
    endless
    continue
  fi
  file="$work/$flood.txt"
  # 29.7 MB of random bytes give 40 MB of base64 text.
  case "$flood" in
  lines) head -c 29700000 /dev/urandom | base64 -w 100 >"$file"; modes="app plaintext textedit" ;;
  # QTextEdit is left out: it lays the whole paragraph out again on every insert.
  long) head -c 30000000 /dev/urandom | base64 -w 0 >"$file"; modes="app plaintext" ;;
  *) echo "unknown flood $flood (lines, long or endless)" >&2; exit 2 ;;
  esac
  bytes=$(stat -c %s "$file")

  start=$(date +%s.%N)
  xterm -e cat "$file"
  end=$(date +%s.%N)
  xterm_s=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
  printf '%s flood: %d bytes; xterm -e cat: %.2f s\n' "$flood" "$bytes" "$xterm_s"

  for mode in $modes; do
    line=$("$bench" "$mode" "$file" 300 2>/dev/null) || status=1
    s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
    gap=$(sed -n 's/.*max_gap_ms=\([0-9]*\).*/\1/p' <<<"$line")
    grow=$(sed -n 's/.*peak_growth_bytes=\([0-9-]*\).*/\1/p' <<<"$line")
    shown=$(sed -n 's/.*shown_bytes=\([0-9]*\).*/\1/p' <<<"$line")
    printf '  %-9s time %.2f s = %.2fx xterm   largest stall %d ms   memory growth %.1fx bytes shown   shown %d\n' \
      "$mode" "$s" "$(awk -v a="$s" -v b="$xterm_s" 'BEGIN { print a / b }')" "$gap" \
      "$(awk -v a="$grow" -v b="$shown" 'BEGIN { print a / b }')" "$shown"
  done
done
exit $status
