#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test: once in a normal
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer. Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

echo "== build and test (debug)"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

echo "== the browser page: WebAssembly module under Node, the page in Chromium"
./scripts/test-web.sh build/src/cli/platterkin-cli

echo "== floppy transfer through the real Linux floppy driver (QEMU)"
./scripts/test-floppy-vm.sh build/src/cli/platterkin-cli

echo "== build and test (address and undefined-behaviour sanitizers)"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

echo "== Windows build (MinGW-w64) and its tests under Wine"
./scripts/test-windows.sh

echo "== Debian package: build, check, install, use and purge"
./scripts/test-package.sh

# A short bounded fuzz run; a longer one is ./scripts/fuzz.sh SECONDS (see that script).
echo "== fuzz the image parser and file operations (clang, libFuzzer)"
./scripts/fuzz.sh 25 fresh

echo "All tests passed."
