#!/usr/bin/env bash
# zlib for the browser build: Debian's zlib source package (Debian's patches applied), compiled by
# emscripten into a static libz.a with its headers, in the per-machine cache (scripts/deps/lib.sh).
# Emscripten's own zlib port would be downloaded at build time, which a machine without the
# internet cannot do. zlib's configure script is used, not its CMake build: Debian's source lacks
# a file that the CMake build lists.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

command -v emconfigure >/dev/null || { echo "zlib-wasm: emscripten is not installed (./scripts/deps.sh installs it)" >&2; exit 1; }
emversion=$(emcc --version | head -n1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n1)
# Without the epoch: a colon in a folder name upsets search paths.
version=$(dpkg-query -W -f='${Version}' zlib1g 2>/dev/null || echo unknown)
version=${version#*:}
key=$(pk_cache_key "$here/zlib-wasm.sh" "$here/lib.sh" -- "emscripten $emversion" "$version")

build_zlib() {
  local prefix=$1 work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  pk_debian_source zlib "$work"
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'zlib-*' | head -n1)
  [ -n "$src" ] || { echo "zlib-wasm: the source package did not unpack" >&2; return 1; }
  # Debian's emscripten comes with its system libraries built (a frozen cache): nothing is
  # downloaded or built besides zlib.
  (cd "$src" && CFLAGS="-O2" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j"${PK_JOBS:-4}" libz.a >/dev/null &&
    mkdir -p "$prefix/lib" "$prefix/include" &&
    cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/")
}

pk_cached_build zlib-wasm "$version" "$key" build_zlib
