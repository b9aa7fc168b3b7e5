#!/usr/bin/env bash
# The web page's tests: its parts under Node, then the page itself in
# Debian's chromium (headless) with the threaded engine on a cross-origin
# isolated page and the single-thread one on a plain page, each result
# against the native dipwb-batch.
#
#   tests/web/run.sh [SITE [NATIVE_DIPWB_BATCH]]
#
# SITE defaults to build-web/site, the batch runner to build/dipwb-batch.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export DIPWB_WEB_SITE=$(realpath "${1:-$root/build-web/site}")
export DIPWB_NATIVE_BATCH=$(realpath "${2:-$root/build/dipwb-batch}")
for needed in "$DIPWB_WEB_SITE/index.html" "$DIPWB_NATIVE_BATCH" /usr/bin/chromium; do
  if [ ! -e "$needed" ]; then
    echo "tests/web/run.sh: $needed is missing" >&2
    exit 1
  fi
done
cd "$here"
# playwright-core as package-lock.json pins it; it downloads no browser.
npm ci --no-audit --no-fund --loglevel=error
node --test --test-concurrency=1 unit.test.mjs page.test.mjs preview.test.mjs compare.test.mjs measure.test.mjs help.test.mjs
