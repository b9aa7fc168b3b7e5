#!/usr/bin/env bash
# The first press against the later presses, as a user meets them: for each
# command, fresh dipwb-batch processes that open a 1024 x 1024 BMP six times and
# then press the command six times (a command behind a gate gets its transform
# before every press). Prints a Markdown table: the medians over the processes
# of the first open, the later opens, the first press and the later presses.
#
#   bench/first-press.sh [BUILD_DIR] [PROCESSES]     (defaults: build, 3)
set -euo pipefail
build=${1:-build}
processes=${2:-3}
batch="$build/dipwb-batch"
picture=$(mktemp --suffix=.bmp)
script=$(mktemp)
trap 'rm -f "$picture" "$script"' EXIT

# A photo-like 1024 x 1024 test picture, written by the batch runner itself.
printf 'resize width=1024 height=1024\nsave %s\n' "$picture" >"$script"
"$batch" "$script" >/dev/null

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# name | the lines before each press | the press
cases=(
  "fft||fft"
  "ifft|fft|ifft"
  "dct||dct"
  "idct|dct|idct"
  "walsh||walsh"
  "frequency-filter (Butterworth)|fft|frequency-filter filter=butterworth"
  "frequency-pseudo-colour|fft|frequency-pseudo-colour"
  "desaturate||desaturate"
  "gray-pseudo-colour||gray-pseudo-colour"
  "linear||linear"
  "nonlinear||nonlinear curve=log a=0 b=1 c=2 d=32"
  "equalize||equalize"
  "smooth||smooth"
  "sharpen||sharpen"
  "gradient||gradient"
  "laplacian||laplacian"
  "emboss||emboss"
  "resize (to 1024 x 1024)||resize width=1024 height=1024"
  "diffuse||diffuse"
)

echo "| command | first open | later opens | first press | later presses |"
echo "|---|---|---|---|---|"
for entry in "${cases[@]}"; do
  IFS='|' read -r name before press <<<"$entry"
  firstOpens=() laterOpens=() firsts=() laters=()
  for ((p = 0; p < processes; p++)); do
    {
      for i in 1 2 3 4 5 6; do echo "open $picture"; done
      for i in 1 2 3 4 5 6; do
        [ -n "$before" ] && echo "$before"
        echo "$press"
      done
    } >"$script"
    # "line N: command: T ms", one per line; the presses are the lines of `press`.
    mapfile -t times < <("$batch" --timings "$script" 2>&1 >/dev/null | awk -v w="${press%% *}" -F': ' \
      '$2 == "open" {print "open", $3+0} $2 == w {print "press", $3+0}')
    opens=() presses=()
    for t in "${times[@]}"; do
      case "$t" in open*) opens+=("${t#open }") ;; press*) presses+=("${t#press }") ;; esac
    done
    firstOpens+=("${opens[0]}")
    laterOpens+=("$(printf '%s\n' "${opens[@]:1}" | median)")
    firsts+=("${presses[0]}")
    laters+=("$(printf '%s\n' "${presses[@]:1}" | median)")
  done
  printf '| %s | %s ms | %s ms | %s ms | %s ms |\n' "$name" \
    "$(printf '%s\n' "${firstOpens[@]}" | median)" "$(printf '%s\n' "${laterOpens[@]}" | median)" \
    "$(printf '%s\n' "${firsts[@]}" | median)" "$(printf '%s\n' "${laters[@]}" | median)"
done
