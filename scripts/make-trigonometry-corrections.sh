#!/usr/bin/env bash
# Writes src/engine/transforms/TrigonometryCorrections.inc: the angles of the
# transforms' tables whose cosine or sine WebAssembly's C library (musl, in
# Emscripten) rounds otherwise than glibc, with glibc's values, which the
# WebAssembly build uses there (see TransformTrigonometry.h). Run it when the
# Emscripten or the glibc of the build machine changes; the
# TransformTrigonometry tests fail, natively or as WebAssembly, until then.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -ffp-contract=off -Isrc scripts/trigonometry-values.cpp -o "$work/native"
NODE_PATH=/usr/share/nodejs em++ -std=c++20 -O2 -ffp-contract=off -Isrc scripts/trigonometry-values.cpp \
  -o "$work/wasm.js"
"$work/native" > "$work/native.txt"
node --no-experimental-fetch "$work/wasm.js" > "$work/wasm.txt"
out=src/engine/transforms/TrigonometryCorrections.inc
{
  echo "// Written by scripts/make-trigonometry-corrections.sh: angle, glibc's cosine and sine,"
  echo "// for every angle of the transforms' tables where musl's cosine or sine differs."
  # Lines in the native list that the WebAssembly list lacks, in the order of the angles.
  grep -vxF -f "$work/wasm.txt" "$work/native.txt" | awk '{ printf "{%s, %s, %s},\n", $1, $2, $3 }'
} > "$out"
echo "$(($(wc -l < "$out") - 2)) corrections in $out"
