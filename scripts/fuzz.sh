#!/usr/bin/env bash
# Builds the image fuzzer (clang, libFuzzer, address and undefined-behaviour sanitizers), writes
# its seed corpus and runs it for a bounded time. Any crash, sanitizer report or broken
# invariant fails the run and leaves the input in build-fuzz/crash-*.
#
#   ./scripts/fuzz.sh            short run (25 s)
#   ./scripts/fuzz.sh 25 fresh   the test command's run: starts from the seeds alone
#   ./scripts/fuzz.sh 3600       an hour; the corpus in build-fuzz/corpus grows across runs
#   ./build-fuzz/tests/fuzz/image_fuzzer build-fuzz/crash-...   replays one input
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
fresh="${2:-}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

rm -rf build-fuzz/seeds
[ "$fresh" = fresh ] && rm -rf build-fuzz/corpus
mkdir -p build-fuzz/seeds build-fuzz/corpus
./build-fuzz/tests/fuzz/make_fuzz_seeds build-fuzz/seeds

# New inputs go to the first folder; the seeds are only read.
./build-fuzz/tests/fuzz/image_fuzzer -max_total_time="$seconds" -max_len=16384 -timeout=60 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
  build-fuzz/corpus build-fuzz/seeds
