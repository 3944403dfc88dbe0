#!/usr/bin/env bash
# The runner's board against xterm on the same flood, side by side in one X session: a child that
# cats 40 MB of base64 text in 100-character lines. Prints, for the runner window and for the
# board feed on a bare QPlainTextEdit and QTextEdit: the time to show every byte as a ratio of
# xterm's (goal <= 1.0), the interface thread's largest stall (goal <= 100 ms) and the peak memory
# growth as a multiple of the bytes shown (goal <= 8).
#   bench/runner/run_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
bench="$build/bench/runner/runner_board_bench"
[ -x "$bench" ] || { echo "no $bench: build first (scripts/build $build)" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
  eval "$(scripts/xsession start)"
  trap 'scripts/xsession stop "$XSESSION_PIDS"' EXIT
fi

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${XSESSION_PIDS:-}" ] && scripts/xsession stop "$XSESSION_PIDS"' EXIT
flood="$work/flood.txt"
# 29.7 MB of random bytes give 40 MB of base64 text in 100-character lines.
head -c 29700000 /dev/urandom | base64 -w 100 >"$flood"
bytes=$(stat -c %s "$flood")

start=$(date +%s.%N)
xterm -e cat "$flood"
end=$(date +%s.%N)
xterm_s=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
printf 'flood: %d bytes; xterm -e cat: %.2f s\n' "$bytes" "$xterm_s"

status=0
for mode in app plaintext textedit; do
  line=$("$bench" "$mode" "$flood" 300 2>/dev/null) || status=1
  s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
  gap=$(sed -n 's/.*max_gap_ms=\([0-9]*\).*/\1/p' <<<"$line")
  grow=$(sed -n 's/.*peak_growth_bytes=\([0-9-]*\).*/\1/p' <<<"$line")
  shown=$(sed -n 's/.*shown_bytes=\([0-9]*\).*/\1/p' <<<"$line")
  printf '%-9s time %.2f s = %.2fx xterm   largest stall %d ms   memory growth %.1fx bytes shown   shown %d of %d\n' \
    "$mode" "$s" "$(awk -v a="$s" -v b="$xterm_s" 'BEGIN { print a / b }')" "$gap" \
    "$(awk -v a="$grow" -v b="$shown" 'BEGIN { print a / b }')" "$shown" "$bytes"
done
exit $status
