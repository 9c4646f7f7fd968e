#!/usr/bin/env bash
# Builds qtbase for 64-bit Windows (static, MinGW-w64) from Debian's source package into the
# per-machine cache, for the `windows` preset's desktop program and its window tests under Wine.
# Does nothing when the cache already holds a complete build of this recipe.
#
# Debian's own host tools of the same version (moc, rcc, uic from qt6-base-dev-tools) are used,
# so only the target libraries and plugins are built. The build directory lives beside the
# cache, not in it, and is removed afterwards.
#   PLATTERKIN_QT_JOBS   parallel jobs (default: half the cores, at least 2)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

qt_version=6.4.2

# Static and lean. tabletevent is off because Debian's +dfsg tarball has no src/3rdparty/wintab;
# OpenGL stays on (6.4's Windows platform plugin does not build without it); FreeType and
# HarfBuzz stay on, since without FreeType there is no `offscreen` platform plugin, which the
# window's tests run on. The system zlib of libz-mingw-w64-dev is found by itself.
qt_options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF -DFEATURE_tabletevent=OFF -DFEATURE_testlib=ON
)

# A toolchain of its own, so that the project's toolchain file can change without rebuilding Qt.
# (qtbase refuses a toolchain file whose name ends in "qt.toolchain.cmake".)
write_toolchain() {
  cat >"$1" <<'CMAKE'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER /usr/bin/x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZLIB_USE_STATIC_LIBS ON)
# Without interprocedural register allocation: a call to an inline function that the program
# defines too (std::mt19937's, say) may land on the program's copy, which uses other registers.
set(CMAKE_C_FLAGS_INIT -fno-ipa-ra)
set(CMAKE_CXX_FLAGS_INIT -fno-ipa-ra)
CMAKE
}

build_qt() {
  local prefix=$1 final=$2 work
  work=$(pk_cache_root)/qt-mingw-build.$$
  rm -rf "$work"
  mkdir -p "$work"
  # The build folder goes however the build ends (the function runs in a subshell of its own).
  trap "rm -rf '$work'" EXIT
  write_toolchain "$work/mingw64.cmake"
  pk_debian_source qt6-base "$work/src"
  local src
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
  [ -n "$src" ] || { echo "qt6-base's source did not unpack into $work/src" >&2; return 1; }
  grep -q "$qt_version" "$src/.cmake.conf" ||
    { echo "qt6-base's source is not $qt_version: $(grep QT_REPO_MODULE_VERSION "$src/.cmake.conf")" >&2; return 1; }
  local jobs=${PLATTERKIN_QT_JOBS:-$(( $(nproc) / 2 > 2 ? $(nproc) / 2 : 2 ))}
  cmake -S "$src" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw64.cmake" -DCMAKE_INSTALL_PREFIX="$final" "${qt_options[@]}" \
    >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; return 1; }
  nice cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { grep -B2 -A20 -m3 'FAILED:' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; return 1; }
  # Qt records its prefix (qmake's files, the font folder): configured for the cache folder it
  # ends up in, installed through a staging folder into the temporary one.
  DESTDIR=$work/stage cmake --install "$work/build" >"$work/install.log" 2>&1 ||
    { tail -n 40 "$work/install.log" >&2; return 1; }
  mv "$work/stage$final"/* "$prefix"/
  # The same licence texts that the Windows packages ship beside the programs.
  mkdir -p "$prefix/licenses"
  cp "$src"/LICENSES/*.txt "$prefix/licenses/" 2>/dev/null || true
  cp "$src/debian/copyright" "$prefix/licenses/debian-copyright" 2>/dev/null || true
}

# The key is the recipe itself (the functions' bodies and the options), so that a comment
# edited here does not cost a machine a new build.
key=$(pk_cache_key <(declare -f write_toolchain build_qt) -- "${qt_options[@]}")
pk_cached_build qt-mingw "$qt_version" "$key" build_qt
