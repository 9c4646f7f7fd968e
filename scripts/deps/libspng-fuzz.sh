#!/usr/bin/env bash
# libspng for the fuzz builds, from Debian's source package into the per-machine cache: the same
# spng.c that Debian ships, compiled by clang with libFuzzer's coverage, so that the PNG fuzzer
# sees the decoder's own branches (Debian's shared library has none to see, and a fuzzer blind to
# them stops at the picture's outline). One build for each fuzz preset: libspng-fuzz for the fast
# one (UndefinedBehaviorSanitizer) and libspng-fuzz-asan for the replay (AddressSanitizer too).
# cmake/PlatterkinDeps.cmake takes them when the cache has them, Debian's library otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
common="-g -fsanitize=fuzzer-no-link -fno-sanitize-recover=all"
PK_SPNG_FLAVOUR=fuzz PK_SPNG_CC=clang PK_SPNG_AR=llvm-ar \
  PK_SPNG_CFLAGS="$common -fsanitize=undefined -fno-sanitize=pointer-overflow" "$here/libspng-mingw.sh"
PK_SPNG_FLAVOUR=fuzz-asan PK_SPNG_CC=clang PK_SPNG_AR=llvm-ar \
  PK_SPNG_CFLAGS="$common -fsanitize=address,undefined" "$here/libspng-mingw.sh"
