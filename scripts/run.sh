#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the desktop program and starts it.
# Further arguments are passed on as image files: ./scripts/run.sh game.dsk
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target platterkin
exec ./build-release/src/ui/platterkin "$@"
