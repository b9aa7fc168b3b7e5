#!/usr/bin/env bash
# Installs what is missing, builds everything (Release, in build/) and runs the
# whole test suite; windows are tested on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300
