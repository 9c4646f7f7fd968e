#!/usr/bin/env bash
# Builds what Windows users install, from the `windows` preset (build-windows/):
#   build-windows/package/platterkin-VERSION-windows-x64.zip   both programs, README, licences;
#                                                               runs from any folder
#   build-windows/package/platterkin-VERSION-setup.exe         the installer (NSIS), per user or
#                                                               for all users
# The programs are linked statically (Qt included) and stripped; the licence texts of everything
# linked in go beside them (licenses/). Needs ./scripts/deps.sh first (Qt for Windows, nsis).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

[ -f build-windows/build.ninja ] || cmake --preset windows >/dev/null
cmake --build --preset windows --target platterkin platterkin-cli
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
qt=$(cat build-windows/qt-dir.txt)
[ -n "$version" ] && [ -d "$qt/licenses" ] || { echo "no version ($version) or no Qt licences in '$qt'" >&2; exit 1; }

out=$root/build-windows/package
name=platterkin-$version-windows-x64
stage=$out/$name
rm -rf "$out"
mkdir -p "$stage/licenses"
x86_64-w64-mingw32-strip -o "$stage/platterkin.exe" build-windows/src/ui/platterkin.exe
x86_64-w64-mingw32-strip -o "$stage/platterkin-cli.exe" build-windows/src/cli/platterkin-cli.exe
sed 's/$/\r/' README.md >"$stage/README.txt"
cp build-windows/src/ui/platterkin-resources/mainicon.ico "$out/mainicon.ico"

# The licences: Qt (LGPL 3, statically linked), zlib, the MinGW-w64 runtime and GCC's runtime
# libraries (with their exception), and a note on what covers what and how to relink.
for text in LGPL-3.0-only GPL-3.0-only GPL-2.0-only BSD-3-Clause MIT; do
  cp "$qt/licenses/$text.txt" "$stage/licenses/Qt-$text.txt"
done
cp "$qt/licenses/debian-copyright" "$stage/licenses/Qt-copyright.txt"
cp /usr/share/doc/libz-mingw-w64/copyright "$stage/licenses/zlib-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/MinGW-w64-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/GCC-runtime-copyright.txt"
sed 's/$/\r/' >"$stage/licenses/README.txt" <<TEXT
SAM Coupé Platterkin $version for 64-bit Windows

platterkin.exe (the window) and platterkin-cli.exe (the command-line tool) are Platterkin's own
programs. Linked into them are:

- Qt $(basename "$qt" | cut -d- -f3) (qtbase: Core, Gui, Widgets), from Debian's source package qt6-base,
  under the GNU Lesser General Public License version 3 (Qt-LGPL-3.0-only.txt, with the GPL it
  builds on, Qt-GPL-3.0-only.txt); the parts of Qt under other licences are listed in
  Qt-copyright.txt. Qt's source: Debian's qt6-base 6.4.2+dfsg (apt-get source qt6-base, or
  https://snapshot.debian.org/package/qt6-base/).
- zlib (zlib-copyright.txt).
- The MinGW-w64 runtime and GCC's runtime libraries (MinGW-w64-copyright.txt,
  GCC-runtime-copyright.txt; GCC's libraries come with the GCC Runtime Library Exception).

Qt is linked statically. To run the program with a Qt of your own (a changed one, or a newer
6.4-compatible one), relink it: Platterkin's source builds with CMake (README.txt, "Windows"),
and its build takes Qt from the folder that scripts/deps/qt-mingw.sh fills, or from any Qt for
MinGW given to CMake; the same build makes platterkin.exe against that Qt.
TEXT

# The zip: one folder, so that unpacking it makes no mess.
(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")

# The installer.
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out/platterkin-$version-setup.exe" \
  -DSIZE_KB="$size_kb" packaging/windows/platterkin.nsi
ls -l "$out/$name.zip" "$out/platterkin-$version-setup.exe" | awk '{print "  " $5 " bytes  " $NF}'
