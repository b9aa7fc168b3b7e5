#!/usr/bin/env bash
# Configures (once) and builds the web edition in build-web/ with Debian's
# Emscripten: the engine, its tests and dipwb-batch for Node, and the site in
# build-web/site/. Arguments are build targets (default: everything), e.g.
#
#   scripts/build-web.sh site      the site alone (what ./run.sh --web serves)
#
# Emscripten's linker loads acorn from Debian's node modules (NODE_PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIPWB_BUILD_BENCH=OFF
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build build-web "${targets[@]}"
