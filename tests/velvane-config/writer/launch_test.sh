#!/usr/bin/env bash
# Launches written desktop launchers for real (gio launch) and checks that velvane-qt, a stand-in
# placed where the launcher points, gets exactly the controller name as its one argument; each
# launcher must also pass desktop-file-validate without an error.
# Usage: launch_test.sh WRITE_LAUNCHER
set -u
writer=$1
for tool in gio desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The program's own directory holds every character the Exec quoting has to take care of.
# ("%" is left out: gio looks for the program under its still escaped name "%%" and refuses such
# a launcher; the launcher's bytes for it are checked by the unit test.)
bin="$tmp/bin dir \$HOME \"q\" \`b\` 's' \\ ;="
mkdir -p "$bin"
cat >"$bin/velvane-qt" <<'EOF'
#!/bin/sh
here=$(dirname "$0")
printf '%s\0' "$@" >"$here/args.part"
mv "$here/args.part" "$here/args"
EOF
chmod +x "$bin/velvane-qt"

names=(
  'plain'
  'with  two spaces'
  'q"uote" and "'
  "single'quote"
  'back\slash\'
  '\\two\\'
  'dollar $HOME ${HOME} $(id)'
  'back`tick` `id`'
  '100% %u %f %% %'
  $'tab\there\t'
  $'line\nfeed\n[Desktop Entry]\nTerminal=true'
  $'cr\rhere'
  'all "`$\% ;=# mixed'
)

failed=0
for name in "${names[@]}"; do
  label=$(printf '%q' "$name")
  home="$tmp/home"
  rm -rf "$home" "$bin/args"
  mkdir -p "$home/.local/share/applications"
  if ! HOME="$home" "$writer" "$bin/velvane-config" "$name" "$tmp/none.png"; then
    echo "FAIL $label: the controller was not written"
    failed=1
    continue
  fi
  launcher="$home/.local/share/applications/$name.desktop"
  if ! report=$(desktop-file-validate "$launcher" 2>&1) || grep -q 'error' <<<"$report"; then
    echo "FAIL $label: desktop-file-validate: $report"
    failed=1
  fi
  if ! HOME="$home" gio launch "$launcher"; then
    echo "FAIL $label: gio launch failed"
    failed=1
    continue
  fi
  for _ in $(seq 100); do
    [ -e "$bin/args" ] && break
    sleep 0.1
  done
  printf '%s\0' "$name" >"$tmp/expected"
  if ! cmp -s "$tmp/expected" "$bin/args"; then
    echo "FAIL $label: velvane-qt got: $(od -c "$bin/args" 2>&1)"
    failed=1
  fi
done
exit $failed
