#!/usr/bin/env bash
# The golden outputs through the WebAssembly batch runner under Node: the
# files of every case's script, byte for byte the ones the native program
# writes (the same fixture).
#
#   golden-outputs.sh TOOL.js BATCH.js FIXTURE FOLDER
set -euo pipefail
tool=$1 batch=$2 fixture=$3 folder=$4
node=(node --no-experimental-fetch)
rm -rf "$folder"
mkdir -p "$folder"
"${node[@]}" "$tool" prepare "$folder"
for script in "$folder"/*.script; do
  if ! "${node[@]}" "$batch" "$script"; then
    echo "golden-outputs: $(basename "$batch") failed on $(basename "$script")" >&2
    exit 1
  fi
done
"${node[@]}" "$tool" compare "$folder" "$fixture"
rm -rf "$folder"
