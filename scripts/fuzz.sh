#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs each one
# for the given number of seconds (default 60), starting from the seed corpora
# in fuzz/corpus/ (the BMP decoder also from the BMP Suite in ../shared/bmpsuite,
# when it is there; the picture loader from the pictures the build writes into
# build-fuzz/seeds/picture). New inputs go to build-fuzz/corpus/, crashes to
# build-fuzz/crashes/; the run fails on the first finding. At the end it says
# how many inputs each target ran a second.
#
#   scripts/fuzz.sh              each target for 60 seconds
#   scripts/fuzz.sh 3600         each target for an hour
#   scripts/fuzz.sh 600 bmp      one target only (open, picture, bmp or script)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
only=${2:-}

./scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIPWB_FUZZ=ON \
  -DDIPWB_BUILD_TESTS=OFF -DDIPWB_BUILD_BENCH=OFF
cmake --build build-fuzz

# intercept_tls_get_addr=0: as in test.sh --sanitize, the leak checker would
# misread the thread-local blocks of the libraries Qt loads for picture kinds.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
summary=()
for name in open picture bmp script; do
  if [ -n "$only" ] && [ "$only" != "$name" ]; then
    continue
  fi
  case "$name" in
    open) target=fuzz_open_picture; max_len=70000 ;;
    picture) target=fuzz_load_picture; max_len=70000 ;;
    bmp) target=fuzz_bmp; max_len=70000 ;;
    script) target=fuzz_script; max_len=4096 ;;
  esac
  seeds=("fuzz/corpus/$name")
  if [ "$name" = picture ]; then
    # Every kind the loader reads, bitmaps among them.
    seeds=(build-fuzz/seeds/picture fuzz/corpus/open)
  fi
  if [ "$name" = bmp ]; then
    # The decoder's seeds: the open target's files and the whole BMP Suite.
    seeds=(fuzz/corpus/open)
    for kind in g q b; do
      if [ -d "../shared/bmpsuite/$kind" ]; then
        seeds+=("../shared/bmpsuite/$kind")
      fi
    done
  fi
  asan=$ASAN_OPTIONS
  if [ "$name" = bmp ]; then
    # Each input allocates a picture of up to 4 MiB and frees it before the
    # next; the decoder keeps no pointer across inputs, so a use after free
    # cannot arise, and holding freed pictures in quarantine halves the speed.
    asan=$asan:quarantine_size_mb=0
  fi
  work=build-fuzz/corpus/$name
  crashes=build-fuzz/crashes/$name
  log=build-fuzz/$name.log
  mkdir -p "$work" "$crashes"
  echo "fuzz: $target for $seconds s" >&2
  ASAN_OPTIONS=$asan "build-fuzz/fuzz/$target" "$work" "${seeds[@]}" -max_total_time="$seconds" -max_len="$max_len" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" -print_final_stats=1 2>&1 | tee "$log" >&2
  # libFuzzer ends with "Done N runs in S second(s)".
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "$log" | tail -n 1)
  if [ -n "$runs" ]; then
    read -r count spent <<<"$runs"
    summary+=("$(printf '%-8s %9d inputs/s (%d inputs in %d s)' "$name" $((count / (spent > 0 ? spent : 1))) "$count" "$spent")")
  fi
done
echo "fuzz: inputs per second" >&2
for line in "${summary[@]}"; do
  echo "  $line" >&2
done
