#!/usr/bin/env bash
# Installs what is missing, builds the workbench (Release, in build/) and starts it.
#
#   ./run.sh --web   builds the web edition's site (build-web/site/) and serves it
#                    on http://localhost:8080, cross-origin isolated (threads on)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
if [ "${1:-}" = "--web" ]; then
  scripts/build-web.sh site
  exec python3 scripts/serve-site.py build-web/site --port 8080
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
exec ./build/dipwb
