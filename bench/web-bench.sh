#!/usr/bin/env bash
# The engine as WebAssembly under Node against the native build, on this
# machine and the same number of workers: FFT, IFFT, DCT and IDCT of a
# 1024 x 1024 picture, two point and two neighbourhood operations
# (bench/EngineTimings.cpp, the best of R runs after the first), also
# beside the native build on the baseline instruction set (build-baseline/),
# then the size of what a browser downloads, compressed with gzip -9.
#
#   bench/web-bench.sh [WORKERS [RUNS]]     (default: the cores, at most 8; 20 runs)
#
# The threaded WebAssembly build runs on WORKERS workers beside the native
# build on as many; the single-thread build beside the native build on one.
set -euo pipefail
cd "$(dirname "$0")/.."
workers=${1:-$(nproc)}
workers=$((workers > 8 ? 8 : workers))
runs=${2:-20}

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build --target dipwb-engine-timings
# The native build again with its vector loops for the baseline instruction
# set only (128-bit vectors, as WebAssembly's), to tell the width apart.
if [ ! -f build-baseline/CMakeCache.txt ]; then
  cmake -S . -B build-baseline -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-DDIPWB_VECTOR_CLONES=
fi
cmake --build build-baseline --target dipwb-engine-timings
scripts/build-web.sh dipwb-engine-timings dipwb-engine-timings_single site

node=(node --no-experimental-fetch)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/dipwb-engine-timings --workers "$workers" --runs "$runs" > "$work/native-n"
build-baseline/bench/dipwb-engine-timings --workers "$workers" --runs "$runs" > "$work/baseline-n"
build-baseline/bench/dipwb-engine-timings --workers 1 --runs "$runs" > "$work/baseline-1"
"${node[@]}" build-web/src/web/dipwb-engine-timings.js --workers "$workers" --runs "$runs" > "$work/wasm-n"
build/bench/dipwb-engine-timings --workers 1 --runs "$runs" > "$work/native-1"
"${node[@]}" build-web/src/web/dipwb-engine-timings-single.js --runs "$runs" > "$work/wasm-1"

# The best times, by command, side by side, with WebAssembly / native.
python3 - "$work" "$workers" <<'PYTHON'
import re
import sys
work, workers = sys.argv[1], sys.argv[2]

def best(name):
    times = {}
    for line in open(f'{work}/{name}'):
        found = re.match(r'(.+?)\s+first\s+([\d.]+)\s+best\s+([\d.]+)', line)
        if found:
            times[found.group(1)] = (float(found.group(2)), float(found.group(3)))
    return times

native_n, wasm_n, native_1, wasm_1, base_n, base_1 = (best(name) for name in ('native-n', 'wasm-n', 'native-1', 'wasm-1', 'baseline-n', 'baseline-1'))
print(f'best of the runs after the first, in ms (first run in parentheses); {workers} workers and 1')
print(f'| command | native, {workers} | Node, threads, {workers} | ratio | native, 1 | Node, one thread | ratio |')
print('| --- | ---: | ---: | ---: | ---: | ---: | ---: |')
for command in native_n:
    cells = []
    for ours, theirs in ((wasm_n, native_n), (wasm_1, native_1)):
        cells += [f'{theirs[command][1]:.1f} ({theirs[command][0]:.0f})', f'{ours[command][1]:.1f} ({ours[command][0]:.0f})',
                  f'{ours[command][1] / theirs[command][1]:.2f}']
    print(f'| {command} | ' + ' | '.join(cells) + ' |')
print()
print('against the native build on the baseline instruction set only (no AVX), best in ms')
print(f'| command | native baseline, {workers} | ratio, threads | native baseline, 1 | ratio, one thread |')
print('| --- | ---: | ---: | ---: | ---: |')
for command in native_n:
    print(f'| {command} | {base_n[command][1]:.1f} | {wasm_n[command][1] / base_n[command][1]:.2f} | '
          f'{base_1[command][1]:.1f} | {wasm_1[command][1] / base_1[command][1]:.2f} |')
PYTHON

echo
echo "what a browser downloads, gzip -9 (bytes):"
site=build-web/site
size() { local total=0; for file in "$@"; do total=$((total + $(gzip -9 -c "$site/$file" | wc -c))); done; echo "$total"; }
# A page loads its own files and one build of the engine.
page=$(cd "$site" && ls | grep -v '^dipwb-engine')
threaded=$(size $page dipwb-engine.js dipwb-engine.wasm dipwb-engine.worker.js)
single=$(size $page dipwb-engine-single.js dipwb-engine-single.wasm)
everything=$(size $(cd "$site" && ls))
echo "  the page's own files (scripts, styles, texts):          $(size $page)"
echo "  the page with the threaded build (loader, workers, .wasm): $threaded"
echo "  the page with the single-thread build (loader, .wasm):   $single"
echo "  the whole site (both builds, service worker):           $everything"
