#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, and only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config zlib1g-dev libxxhash-dev xxhash
  # PNG pictures in and out, and the resampler that fits a picture to a screen
  libspng-dev libstb-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's SVG renderer for scripts/icon-sheet.sh only: the program shows PNGs rendered at build time
  qt6-svg-dev
  # The window's translations: lupdate/lrelease with their CMake functions, and Qt's own texts
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev strace
  # JSON for programs (ls --json, check --json, the browser page)
  nlohmann-json3-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  # The options on a freedesktop.org desktop, and the tools that check what they write
  xdg-utils xdg-user-dirs shared-mime-info desktop-file-utils libglib2.0-bin libfile-mimeinfo-perl
  qemu-system-x86 linux-image-amd64 busybox-static cpio
  # The Windows build and its tests under Wine
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev googletest wine64
  librsvg2-bin imagemagick nsis openbox
  # The Debian package and its checks: the package tools, the validators, manual pages, and a
  # display for the window started from its desktop entry
  dpkg-dev lintian appstream man-db file xvfb xauth xdotool x11-utils unzip
  # The browser page: the core compiled to WebAssembly, its tests under Node and in Chromium
  emscripten nodejs chromium faketime
)
# npm for the page test's driver; a Node from elsewhere brings its own, which Debian's would clash with.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Libraries the cross builds and the fuzz builds need, built from Debian's source packages into the per-machine cache
# (each does nothing when the cache already holds its build).
deps=$(cd "$(dirname "$0")" && pwd)/deps
"$deps/libspng-mingw.sh"
"$deps/libspng-fuzz.sh"
"$deps/zlib-wasm.sh"
"$deps/libspng-wasm.sh"
"$deps/qt-mingw.sh"
