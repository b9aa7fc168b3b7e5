#!/usr/bin/env bash
# What only the WebAssembly dipwb-batch as a program shows, under Node: a run
# over many pictures in its one process, a picture of another kind refused
# naming it, a script from standard input, the exit statuses.
#
#   batch-program.sh BATCH.js FOLDER
set -euo pipefail
batch=$1 folder=$2
run() { node --no-experimental-fetch "$batch" "$@"; }
fail() { echo "batch-program: $*" >&2; exit 1; }
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"

# Two bitmaps from the built-in picture, written by the program itself.
printf 'save a.bmp\nresize width=3 height=2\nsave "b c.bmp"\n' | run - || fail "the script from standard input failed"
printf '\x89PNG\r\n\x1a\n' > photo.png
printf 'open {input}\ndesaturate\nsave out/{stem}-gray.bmp\n' > gray.txt

status=0
run gray.txt --each a.bmp "b c.bmp" photo.png 2> each.err || status=$?
[ "$status" -eq 1 ] || fail "--each with a PNG among the pictures ended with status $status, not 1"
[ -s out/a-gray.bmp ] && [ -s "out/b c-gray.bmp" ] || fail "--each did not write every picture's result"
[ ! -e out/photo-gray.bmp ] || fail "the PNG gave a result"
grep -qF 'dipwb-batch: photo.png: line 1: Cannot open "photo.png": the PNG picture cannot be decoded (PNG pictures are read by the desktop workbench and the web page' each.err ||
  fail "the PNG's refusal does not name it: $(cat each.err)"
grep -qF '3/3 pictures, 1 failed, done in' each.err || fail "no summary line: $(cat each.err)"
! grep -q $'\r' each.err || fail "a progress bar was drawn into a file"

# The same result as a run of its own.
run gray.txt --each a.bmp 2> /dev/null
printf 'open a.bmp\ndesaturate\nsave alone.bmp\n' | run -
cmp -s out/a-gray.bmp alone.bmp || fail "a picture of --each differs from the same picture run alone"

status=0
printf 'fft\nsave x.png\n' | run - 2> save.err || status=$?
[ "$status" -eq 1 ] && [ ! -e x.png ] || fail "saving a PNG ended with status $status"
grep -qF 'line 2: Cannot save "x.png": PNG files are written by the desktop workbench and the web page' save.err ||
  fail "the PNG save's refusal: $(cat save.err)"

status=0
printf 'frobnicate\n' | run - 2> /dev/null || status=$?
[ "$status" -eq 2 ] || fail "a script error ended with status $status, not 2"
cd /
rm -rf "$folder"
