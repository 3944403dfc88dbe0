#!/usr/bin/env bash
# The runner's board against xterm on the same flood, side by side in one X session, for two
# floods of 40 MB of base64 text that a child cats: "lines", in 100-character lines, and "long",
# one line without any line end. Prints, for each flood, xterm's time and, for the runner window
# and the board feed on a bare QPlainTextEdit (and, for "lines", QTextEdit): the time to show
# every byte as a ratio of xterm's (goal <= 1.0), the interface thread's largest stall (goal <=
# 100 ms) and the peak memory growth as a multiple of the bytes shown (goal <= 8).
#   bench/runner/run_bench.sh [BUILD_DIR] [FLOOD...]     (default: build lines long)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
shift || true
floods=("$@")
[ ${#floods[@]} -gt 0 ] || floods=(lines long)
bench="$build/bench/runner/runner_board_bench"
[ -x "$bench" ] || { echo "no $bench: build first (scripts/build $build)" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
  eval "$(scripts/xsession start)"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${XSESSION_PIDS:-}" ] && scripts/xsession stop "$XSESSION_PIDS"' EXIT

status=0
for flood in "${floods[@]}"; do
  file="$work/$flood.txt"
  # 29.7 MB of random bytes give 40 MB of base64 text.
  case "$flood" in
  lines) head -c 29700000 /dev/urandom | base64 -w 100 >"$file"; modes="app plaintext textedit" ;;
  # QTextEdit is left out: it lays the whole paragraph out again on every insert.
  long) head -c 30000000 /dev/urandom | base64 -w 0 >"$file"; modes="app plaintext" ;;
  *) echo "unknown flood $flood (lines or long)" >&2; exit 2 ;;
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
