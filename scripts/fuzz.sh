#!/usr/bin/env bash
# Fuzzes every target for a bounded time in all, then replays every input each run kept under
# AddressSanitizer. The targets: image_fuzzer (the file system and its operations on whole disks),
# imagefile_fuzzer (image files as they circulate), png_fuzzer (the PNG reader), basic_fuzzer
# (BASIC text to program to listing and back) and samfile_fuzzer (.samfile files restored).
# The fuzzing itself runs in a build made for speed (clang, libFuzzer, UndefinedBehaviorSanitizer),
# which executes inputs about twice as fast as one under AddressSanitizer (bounds-checked standard
# containers, whose every check libFuzzer traces as a comparison, cost a third of the speed again;
# so does the pointer-overflow check, left to the replay: it compares every pointer sum thrice);
# the replay then puts each input that reached new code through the AddressSanitizer and
# UndefinedBehaviorSanitizer build. Any crash, sanitizer report or broken invariant fails the run
# and leaves the input in build-fuzz/crash-*.
#
#   ./scripts/fuzz.sh                 short run (25 s in all, shared by the targets)
#   ./scripts/fuzz.sh 25 fresh        the test command's run: starts from the seeds alone
#   ./scripts/fuzz.sh 3600            an hour in all; the corpora in build-fuzz/corpus grow across runs
#   ./scripts/fuzz.sh 600 "" png_fuzzer   one target only
#   ./build-fuzz/tests/fuzz/image_fuzzer build-fuzz/crash-...   replays one input
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
fresh="${2:-}"
targets=("${@:3}")
[ ${#targets[@]} -gt 0 ] || targets=(image_fuzzer imagefile_fuzzer png_fuzzer basic_fuzzer samfile_fuzzer)
each=$(( seconds / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1

for preset in fuzz-fast fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

rm -rf build-fuzz/seeds
[ "$fresh" = fresh ] && rm -rf build-fuzz/corpus
mkdir -p build-fuzz/seeds build-fuzz/corpus
./build-fuzz/tests/fuzz/make_fuzz_seeds build-fuzz/seeds

options=(-max_len=16384 -timeout=60 -rss_limit_mb=4096 -artifact_prefix=build-fuzz/)
for target in "${targets[@]}"; do
  # New inputs go to the first folder; the seeds (made above, and kept in the repository) are only read.
  folders=("build-fuzz/corpus/$target")
  mkdir -p "build-fuzz/corpus/$target"
  [ -d "build-fuzz/seeds/$target" ] && folders+=("build-fuzz/seeds/$target")
  [ -d "tests/fuzz/seeds/$target" ] && folders+=("tests/fuzz/seeds/$target")
  echo "fuzz: $target for ${each} s in the fast build"
  status=0
  ./build-fuzz-fast/tests/fuzz/"$target" -max_total_time="$each" -print_final_stats=1 "${options[@]}" \
    "${folders[@]}" >"build-fuzz/fuzz-$target.log" 2>&1 || status=$?
  grep -E "^#[0-9]+ *(INITED|DONE)|stat::number_of_executed_units|stat::average_exec_per_sec" "build-fuzz/fuzz-$target.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "build-fuzz/fuzz-$target.log"
    echo "fuzz: $target failed; the input is in build-fuzz/ (see above)" >&2
    exit 1
  fi
  echo "fuzz: replaying $(find "${folders[@]}" -type f | wc -l) inputs of $target under AddressSanitizer"
  if ! ./build-fuzz/tests/fuzz/"$target" -runs=0 "${options[@]}" "${folders[@]}" >"build-fuzz/replay-$target.log" 2>&1; then
    cat "build-fuzz/replay-$target.log"
    exit 1
  fi
  grep -E "INITED|DONE" "build-fuzz/replay-$target.log"
done
