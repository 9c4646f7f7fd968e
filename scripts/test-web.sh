#!/usr/bin/env bash
# The browser page: builds the core and the page's module with emscripten (the `wasm` preset),
# runs the core's suites and the module's test under Node, then drives the page in Debian's
# Chromium from its folder: every fixture's listing against the native tool's `ls --json`, a
# session of changes against the tool's, a viewed screen against `view --png`.
#   scripts/test-web.sh [NATIVE_PLATTERKIN_CLI]   (default: build/src/cli/platterkin-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/src/cli/platterkin-cli}")
[ -x "$cli" ] || { echo "test-web: no native platterkin-cli at $cli (build the default preset first)" >&2; exit 1; }

cmake --preset wasm >/dev/null
cmake --build --preset wasm
ctest --preset wasm

# The test driver, as the lockfile pins it; puppeteer-core brings no browser of its own.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
CHROMIUM=${CHROMIUM:-/usr/bin/chromium} node tests/web/page_test.cjs build-wasm/web "$cli" tests/fixtures
