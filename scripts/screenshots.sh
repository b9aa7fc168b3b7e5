#!/usr/bin/env bash
# Renders the main window and every dialog into docs/ at scale 1, on Qt's
# offscreen platform: ./scripts/screenshots.sh (after ./test.sh has built).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target dipwb-screenshots
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 build/dipwb-screenshots docs
