#!/usr/bin/env bash
# Fuzzes the image target for a bounded time, then replays every input the run kept under
# AddressSanitizer. The fuzzing itself runs in a build made for speed (clang, libFuzzer,
# UndefinedBehaviorSanitizer), which executes inputs about twice as fast as one under
# AddressSanitizer (bounds-checked standard containers, whose every check libFuzzer traces as a
# comparison, cost a third of the speed again); the replay then puts each input that reached new
# code through the AddressSanitizer and UndefinedBehaviorSanitizer build. Any crash, sanitizer
# report or broken invariant fails the run and leaves the input in build-fuzz/crash-*.
#
#   ./scripts/fuzz.sh            short run (25 s)
#   ./scripts/fuzz.sh 25 fresh   the test command's run: starts from the seeds alone
#   ./scripts/fuzz.sh 3600       an hour; the corpus in build-fuzz/corpus grows across runs
#   ./build-fuzz/tests/fuzz/image_fuzzer build-fuzz/crash-...   replays one input
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
fresh="${2:-}"

for preset in fuzz-fast fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

rm -rf build-fuzz/seeds
[ "$fresh" = fresh ] && rm -rf build-fuzz/corpus
mkdir -p build-fuzz/seeds build-fuzz/corpus
./build-fuzz/tests/fuzz/make_fuzz_seeds build-fuzz/seeds

# New inputs go to the first folder; the seeds are only read.
options=(-max_len=16384 -timeout=60 -rss_limit_mb=4096 -artifact_prefix=build-fuzz/)
echo "fuzz: ${seconds} s in the fast build"
./build-fuzz-fast/tests/fuzz/image_fuzzer -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" \
  build-fuzz/corpus build-fuzz/seeds

echo "fuzz: replaying $(find build-fuzz/corpus build-fuzz/seeds -type f | wc -l) inputs under AddressSanitizer"
if ! ./build-fuzz/tests/fuzz/image_fuzzer -runs=0 "${options[@]}" build-fuzz/corpus build-fuzz/seeds \
  >build-fuzz/replay.log 2>&1; then
  cat build-fuzz/replay.log
  exit 1
fi
grep -E "INITED|DONE" build-fuzz/replay.log
