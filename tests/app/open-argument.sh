#!/usr/bin/env bash
# The workbench opens the picture named on its command line (as a file
# manager's "open with" starts it): the open is in the session file.
#   open-argument.sh DIPWB PICTURE
set -euo pipefail
dipwb=$1
picture=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$picture" "$work/named picture.bmp"
cd "$work"
XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
  "$dipwb" "named picture.bmp" >"$work/out.txt" 2>&1 &
pid=$!
expected="open \"$work/named picture.bmp\" fit=no"
for _ in $(seq 1 300); do
  if cat "$work"/data/dipwb/sessions/*.dipwb 2>/dev/null | grep -qxF "$expected"; then
    echo "opened: $expected"
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the workbench ended early:" >&2
    cat "$work/out.txt" >&2
    exit 1
  fi
  sleep 0.1
done
echo "no line \"$expected\" in the session file after 30 s:" >&2
cat "$work"/data/dipwb/sessions/*.dipwb >&2 || true
exit 1
