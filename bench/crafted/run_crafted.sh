#!/usr/bin/env bash
# Binds every crafted catalogue source, one process each, beside the real catalogue, and prints a
# markdown table of time and peak memory with the bound each row is held to.
#
#   cmake --build BUILD_DIR --target bench_bind make_crafted
#   bench/crafted/run_crafted.sh BUILD_DIR [OUT_DIR]
#
# The sources are written once into OUT_DIR (default /tmp/velvane-crafted) and reused; delete it
# to write them anew. Each bind runs under `timeout 60` and a 6 GiB address-space limit, so a
# runaway shows in the table as a timeout or a failed run instead of stalling or swapping.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
out=${2:-/tmp/velvane-crafted}
bind=$build/bench/crafted/bench_bind
make=$build/bench/crafted/make_crafted
for bin in "$bind" "$make"; do
  if [[ ! -x $bin ]]; then
    echo "missing $bin: cmake --build $build --target bench_bind make_crafted" >&2
    exit 1
  fi
done

if [[ ! -f $out/rows.tsv ]]; then
  echo "writing the crafted sources into $out ..." >&2
  "$make" "$out"
fi

limit_kib=$((6 * 1024 * 1024))

# One bind in a fresh process: prints "ms peak_mib translated", or "- - -" with what went wrong
# in place of the time.
run_one() { # locale path msgid
  local line rc=0
  line=$( (ulimit -v "$limit_kib" && exec timeout 60 "$bind" bench "$1" "$2" "$3") </dev/null 2>/dev/null) || rc=$?
  if [[ $rc -eq 124 ]]; then
    echo "timeout - -"
  elif [[ $rc -ne 0 ]]; then
    echo "failed(rc=$rc) - -"
  else
    sed -E 's/ms=([^ ]+) peak_mib=([^ ]+) translated=([^ ]+)/\1 \2 \3/' <<<"$line"
  fi
}

# Bytes of a source on disk: the archive, or every file under the directory.
disk_bytes() {
  if [[ -d $1 ]]; then
    find "$1" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}'
  else
    stat -c %s "$1"
  fi
}

human() {
  awk -v b="$1" 'BEGIN {
    if (b >= 1048576) printf "%.1f MiB", b / 1048576
    else if (b >= 1024) printf "%.0f kiB", b / 1024
    else printf "%d B", b }'
}

declare -A ms peak translated realms bytes goal ref
names=()
real_msgid=$(awk -F'\t' '$1 == "real" {print $4}' "$out/rows.tsv")
while IFS=$'\t' read -r name path locale msgid g r; do
  names+=("$name")
  goal[$name]=$g
  ref[$name]=$r
  bytes[$name]=$(disk_bytes "$path")
  # The real catalogue runs right before each row, so both see the same machine load.
  read -r "realms[$name]" _ _ < <(run_one ru "$out/real" "$real_msgid")
  read -r "ms[$name]" "peak[$name]" "translated[$name]" < <(run_one "$locale" "$path" "$msgid")
  echo "$name: ${ms[$name]} ms, ${peak[$name]} MiB" >&2
done <"$out/rows.tsv"

src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
echo "Crafted sources, $(date -u '+%Y-%m-%d %H:%M UTC'), $src at $(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo '?') ($type)"
echo
echo "| row | size on disk | time ms | peak MiB | translated | real ms beside | goal | holds |"
echo "|---|---|---|---|---|---|---|---|"
for name in "${names[@]}"; do
  t=${ms[$name]} p=${peak[$name]} b=${bytes[$name]}
  case ${goal[$name]} in
    twin)
      tw=${ms[${ref[$name]}]:-?}
      text="time <= 5 x ${ref[$name]} ($tw ms)"
      holds=$(awk -v t="$t" -v w="$tw" 'BEGIN { print (t ~ /^[0-9.]+$/ && w ~ /^[0-9.]+$/ && t <= 5 * w) ? "yes" : "no" }')
      ;;
    real)
      text="time <= 5 x real + 50 ms"
      holds=$(awk -v t="$t" -v r="${realms[$name]}" 'BEGIN { print (t ~ /^[0-9.]+$/ && r ~ /^[0-9.]+$/ && t <= 5 * r + 50) ? "yes" : "no" }')
      ;;
    memory)
      cap=$(awk -v b="$b" 'BEGIN { printf "%.0f", 160 + 16 * b / 1048576 }')
      text="peak <= $cap MiB"
      holds=$(awk -v p="$p" -v c="$cap" 'BEGIN { print (p ~ /^[0-9.]+$/ && p <= c) ? "yes" : "no" }')
      ;;
  esac
  echo "| $name | $(human "$b") | $t | $p | ${translated[$name]} | ${realms[$name]} | $text | $holds |"
done
