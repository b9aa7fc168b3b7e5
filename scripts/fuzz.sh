#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs each one
# for the given number of seconds (default 60), starting from the seed corpora
# in fuzz/corpus/. New inputs go to build-fuzz/corpus/, crashes to
# build-fuzz/crashes/; the run fails on the first finding.
#
#   scripts/fuzz.sh              each target for 60 seconds
#   scripts/fuzz.sh 3600         each target for an hour
#   scripts/fuzz.sh 600 script   one target only (open or script)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
only=${2:-}

./scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIPWB_FUZZ=ON \
  -DDIPWB_BUILD_TESTS=OFF -DDIPWB_BUILD_BENCH=OFF
cmake --build build-fuzz

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for name in open script; do
  if [ -n "$only" ] && [ "$only" != "$name" ]; then
    continue
  fi
  case "$name" in
    open) target=fuzz_open_picture; max_len=70000 ;;
    script) target=fuzz_script; max_len=4096 ;;
  esac
  work=build-fuzz/corpus/$name
  crashes=build-fuzz/crashes/$name
  mkdir -p "$work" "$crashes"
  echo "fuzz: $target for $seconds s" >&2
  "build-fuzz/fuzz/$target" "$work" "fuzz/corpus/$name" -max_total_time="$seconds" -max_len="$max_len" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" -print_final_stats=1
done
