#!/usr/bin/env bash
# Renders the main window and every dialog into docs/ at scale 1, on Qt's
# offscreen platform with a 1600 x 1200 screen (room for the transfer panels
# beside their dialogs): ./scripts/screenshots.sh (after ./test.sh has built).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target dipwb-screenshots
QT_QPA_PLATFORM=offscreen:configfile=tests/gui/screen-1600x1200.json QT_SCALE_FACTOR=1 build/dipwb-screenshots docs
