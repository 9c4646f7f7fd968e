#!/usr/bin/env bash
# libspng for the browser build: the recipe of libspng-mingw.sh with emscripten's compiler, over
# the zlib that zlib-wasm.sh put into the cache (run that first), without x86 SIMD.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
root=$(pk_cache_root)
zlib=$(cat "$root/zlib-wasm.path" 2>/dev/null || true)
[ -n "$zlib" ] && [ -f "$zlib/.complete" ] || { echo "libspng-wasm: zlib-wasm is not in the cache; run scripts/deps/zlib-wasm.sh" >&2; exit 1; }
PK_SPNG_FLAVOUR=wasm PK_SPNG_CC=emcc PK_SPNG_AR=emar PK_SPNG_CFLAGS="-I$zlib/include -DSPNG_DISABLE_OPT" \
  exec "$here/libspng-mingw.sh"
