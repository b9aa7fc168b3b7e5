#!/usr/bin/env bash
# Installs what is missing, builds everything (Release, in build/) and runs the
# whole test suite; windows are tested on Qt's offscreen platform.
#
#   ./test.sh              the plain suite
#   ./test.sh --sanitize   the whole suite built with AddressSanitizer and
#                          UndefinedBehaviorSanitizer, in build-sanitize/; the
#                          first report fails the run
#   ./test.sh --tsan       the core and batch suite built with ThreadSanitizer
#                          (clang), in build-tsan/; the first report fails the run
#   ./test.sh --engine-only  the engine and its tests alone, configured without
#                          looking for Qt (no Qt header on any include path), in
#                          build-engine/
#   ./test.sh --web        the web edition's suite alone (the plain suite runs it
#                          too), in build-web/: the engine's and the batch
#                          runner's tests as WebAssembly under Node, the golden
#                          outputs through both WebAssembly dipwb-batch builds,
#                          the site in a headless Chromium, and the page's
#                          tests (tests/web/run.sh) against the native runner
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

sanitize=0
tsan=0
engine_only=0
web=0
for argument in "$@"; do
  case "$argument" in
    --sanitize) sanitize=1 ;;
    --tsan) tsan=1 ;;
    --engine-only) engine_only=1 ;;
    --web) web=1 ;;
    *) echo "usage: ./test.sh [--sanitize | --tsan | --engine-only | --web]" >&2; exit 2 ;;
  esac
done

./scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

web_suite() {
  scripts/build-web.sh
  (cd build-web && ctest --output-on-failure --timeout 300)
  # The page in Chromium, each result against the native batch runner's.
  tests/web/run.sh build-web/site build/dipwb-batch
}

if [ "$web" -eq 1 ]; then
  # The page's tests compare with the native batch runner: it is built first.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build build --target dipwb-batch
  web_suite
  exit 0
fi

if [ "$engine_only" -eq 1 ]; then
  cmake -S . -B build-engine -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIPWB_ENGINE_ONLY=ON -DDIPWB_BUILD_BENCH=OFF
  cmake --build build-engine
  cd build-engine
  ctest --output-on-failure --timeout 300
  exit 0
fi

if [ "$tsan" -eq 1 ]; then
  CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIPWB_TSAN=ON \
    -DDIPWB_BUILD_BENCH=OFF
  cmake --build build-tsan
  cd build-tsan
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt
  # The random sequences are there for the races, not for coverage: a few do.
  export DIPWB_SEQUENCES=${DIPWB_SEQUENCES:-60}
  # The sanitizer of clang 14 fails inside the clone() with which QProcess
  # starts a child, so the tests that start the batch runner are left out here;
  # the batch runner itself runs every kind of command below instead.
  ctest --output-on-failure --timeout 1200 -j2 -E '^(BatchProgram|BatchEach|BatchFileFaults|GoldenOutputs)\.'
  ./dipwb-batch - <<'SCRIPT'
fft
ifft
frequency-filter filter=butterworth operation=smooth d0=20 d1=60 n=2
fft
frequency-pseudo-colour red=low green=high blue=band
dct
idct
walsh
iwalsh
desaturate
equalize
smooth
gradient operator=roberts method=3 t=30 lg=250 lb=10
laplacian result=f-v2f
diffuse
resize width=300 height=200
SCRIPT
  exit 0
fi

if [ "$sanitize" -eq 0 ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build build
  (cd build && ctest --output-on-failure --timeout 300)
  web_suite
  exit 0
fi

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIPWB_SANITIZE=ON -DDIPWB_BUILD_BENCH=OFF
cmake --build build-sanitize
cd build-sanitize
# The leak checker's tracking of thread-local blocks made at run time (those of
# the libraries Qt loads for picture kinds) misreads this glibc's blocks and
# crashes at exit; with it off, the thread-local storage the program and its
# libraries declare is still scanned.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks inside the system's font and display libraries are theirs, not ours.
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0
ctest --output-on-failure --timeout 1200
