#!/usr/bin/env bash
# Installs, from Debian's archive, everything the build, the tests and the
# benchmarks need, and what `cpack -G DEB` needs (file, dpkg-dev); ccache lets
# the documented-examples test build the programs again in seconds, and GNU
# parallel runs the README's example of it. The web edition: Emscripten (with
# acorn for its linker), Node to run its programs and tests, GoogleTest's
# sources to build the tests for WebAssembly, Python to serve the site and
# Chromium to load it. Only missing
# packages are installed; nothing is done when everything is present. Uses sudo
# when not run as root.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins qt6-image-formats-plugins
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev nlohmann-json3-dev
  fonts-noto-cjk
  clang libclang-rt-14-dev
  desktop-file-utils groff-base gzip file dpkg-dev
  ccache parallel
  # The web edition: emscripten builds the engine, Node runs its tests, and
  # Debian's browser, driven headless by playwright-core from npm, the page's.
  emscripten node-acorn nodejs googletest python3 chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm comes with some builds of Node.js; Debian's own only where it has none.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run_as_root=()
else
  run_as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -q
"${run_as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
