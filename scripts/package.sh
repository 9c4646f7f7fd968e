#!/usr/bin/env bash
# Builds the Debian package build-deb/platterkin_VERSION_ARCH.deb: an optimised build of the two
# programs and their desktop files (reusing build-deb/ when it exists), installed into a staging
# tree under /usr, with the dependencies computed from the binaries by dpkg-shlibdeps.
# Prints the package's path as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=${PLATTERKIN_DEB_BUILD:-$source/build-deb}

# Debian's hardening and optimisation flags, as a package build would use them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

echo "== configure and build ($build)"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DPLATTERKIN_BUILD_TESTS=OFF -DPLATTERKIN_BUILD_BENCH=OFF -DPLATTERKIN_BUILD_UI=ON >/dev/null
nice cmake --build "$build" -j "${PLATTERKIN_JOBS:-2}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
# The staging tree where dpkg-shlibdeps expects a package's files: debian/PACKAGE beside the
# debian/control it reads the package's name from.
stage=$build/debian/platterkin
rm -rf "$stage"
umask 022
DESTDIR=$stage cmake --install "$build" >/dev/null
# Stripped as dh_strip does it.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage"/usr/bin/*

doc=$stage/usr/share/doc/platterkin
install -m 644 "$source/packaging/debian/copyright" "$doc/copyright"
gzip -9n -c "$build/packaging/changelog" >"$doc/changelog.gz"
gzip -9n "$doc/README.md"
gzip -9n "$stage"/usr/share/man/man1/*.1
chmod -R u=rwX,go=rX "$stage"
chmod 755 "$stage"/usr/bin/*

echo "== dependencies"
mkdir -p "$stage/DEBIAN"
printf 'Source: platterkin\n\nPackage: platterkin\nArchitecture: any\n' >"$build/debian/control"
depends=$(cd "$build" && dpkg-shlibdeps -O -edebian/platterkin/usr/bin/platterkin -edebian/platterkin/usr/bin/platterkin-cli |
  sed -n 's/^shlibs:Depends=//p')
echo "Depends: $depends"

{
  echo "Package: platterkin"
  echo "Version: $version"
  echo "Architecture: $arch"
  echo "Maintainer: The Platterkin developers <maintainers@users.noreply.c-seed-14446584.example>"
  echo "Installed-Size: $(du -sk --apparent-size "$stage/usr" | cut -f1)"
  echo "Depends: $depends"
  echo "Recommends: shared-mime-info, desktop-file-utils, xdg-utils"
  echo "Section: otherosfs"
  echo "Priority: optional"
  echo "Homepage: https://github.com/platterkin/platterkin"
  echo "Description: $(cat "$source/packaging/debian/description")"
} >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

package=$build/platterkin_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
