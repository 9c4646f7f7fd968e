#!/usr/bin/env bash
# Serves the built page (build-wasm/web, made by `cmake --build --preset wasm`) on this machine
# only, for trying it in a browser: http://127.0.0.1:PORT/ (default 8031). The page needs no
# server at all (open build-wasm/web/index.html from the folder); this is for browsers that
# treat pages opened from files more strictly.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8031}
[ -f build-wasm/web/platterkin.js ] || { echo "serve-web: build the page first: cmake --preset wasm && cmake --build --preset wasm" >&2; exit 1; }
echo "Platterkin's page at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-wasm/web "$port"
