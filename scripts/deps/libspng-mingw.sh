#!/usr/bin/env bash
# libspng for the cross builds, from Debian's source package into the per-machine cache
# (scripts/deps/lib.sh): the library is one C file, spng.c, over zlib, built here as a static
# libspng.a with spng.h beside it; cmake/PlatterkinDeps.cmake finds it as libspng-<flavour>.
#
# By default it builds for the Windows build with Debian's MinGW-w64 and the MinGW zlib
# (libz-mingw-w64-dev). Another toolchain reuses the same recipe by setting, before running it:
#   PK_SPNG_FLAVOUR  the cache name's tail (mingw; e.g. wasm)
#   PK_SPNG_CC       the C compiler (x86_64-w64-mingw32-gcc-posix)
#   PK_SPNG_AR       the archiver (x86_64-w64-mingw32-ar)
#   PK_SPNG_CFLAGS   extra compiler flags: where zlib.h is, SPNG_DISABLE_OPT for a target without
#                    x86 SIMD (-I/usr/x86_64-w64-mingw32/include)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

flavour=${PK_SPNG_FLAVOUR:-mingw}
cc=${PK_SPNG_CC:-x86_64-w64-mingw32-gcc-posix}
ar=${PK_SPNG_AR:-x86_64-w64-mingw32-ar}
cflags=${PK_SPNG_CFLAGS:--I/usr/x86_64-w64-mingw32/include}

command -v "$cc" >/dev/null || { echo "libspng-$flavour: the compiler $cc is not installed" >&2; exit 1; }

build() {
  local prefix=$1 work src
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  pk_debian_source libspng "$work"
  src=$(find "$work" -maxdepth 1 -type d -name 'libspng-*' | head -n1)
  [ -f "$src/spng/spng.c" ] || { echo "libspng: no spng/spng.c in Debian's source package" >&2; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib" "$prefix/share/doc/libspng"
  # shellcheck disable=SC2086  # the flags are words
  "$cc" -std=c99 -O2 -DSPNG_STATIC $cflags -c "$src/spng/spng.c" -o "$work/spng.o"
  "$ar" rcs "$prefix/lib/libspng.a" "$work/spng.o"
  cp "$src/spng/spng.h" "$prefix/include/"
  cp "$src/LICENSE" "$prefix/share/doc/libspng/"
  basename "$src" | sed 's/^libspng-//' >"$prefix/share/doc/libspng/VERSION"
}

# The binary package's version names the source package's (Debian 12: 0.7.3-3).
version=$(apt-cache show --no-all-versions libspng0 2>/dev/null | sed -n 's/^Version: //p' | head -n1)
pk_cached_build "libspng-$flavour" "${version:-0.7.3}" \
  "$(pk_cache_key "$0" "$here/lib.sh" -- "$cc" "$ar" "$cflags")" build
