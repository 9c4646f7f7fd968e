# Shared by the scripts that build a dependency from Debian's source package into the per-machine
# cache (sourced, not run). Each built dependency lives in its own folder
#   $(pk_cache_root)/NAME-VERSION-KEY/
# where KEY is a hash of the script that builds it and its options, so a changed recipe builds
# anew beside the old one. A folder counts only once its stamp `.complete` exists: the build goes
# into a temporary sibling, is renamed into place, and the stamp is written last, so a build that
# was stopped half-way is never taken for a whole one. `NAME.path` in the cache root names the
# current folder for the build system (cmake/PlatterkinDeps.cmake reads it).

pk_cache_root() {
  echo "${PLATTERKIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/platterkin}"
}

# pk_cache_key FILE... [-- OPTION...]: a short hash of the files' contents and the options.
pk_cache_key() {
  local files=() opts=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do files+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  opts=("$@")
  { cat "${files[@]}"; printf '%s\n' "${opts[@]}"; } | sha256sum | cut -c1-12
}

# pk_cached_build NAME VERSION KEY BUILD_FUNCTION: runs BUILD_FUNCTION PREFIX FINAL unless the
# cache already holds a complete build; prints nothing when it does. BUILD_FUNCTION installs into
# PREFIX (a temporary folder, renamed to FINAL afterwards; a build that records its prefix
# configures with FINAL and stages its install into PREFIX) and must fail on any error.
pk_cached_build() {
  local name=$1 version=$2 key=$3 build=$4
  local root dir tmp
  root=$(pk_cache_root)
  dir=$root/$name-$version-$key
  mkdir -p "$root"
  if [ -f "$dir/.complete" ]; then
    [ "$(cat "$root/$name.path" 2>/dev/null)" = "$dir" ] || { echo "$dir" >"$root/$name.path.tmp" && mv "$root/$name.path.tmp" "$root/$name.path"; }
    return 0
  fi
  rm -rf "$dir" "$dir".tmp.*
  tmp=$dir.tmp.$$
  mkdir -p "$tmp"
  echo "== building $name $version into the cache ($dir)"
  local started=$SECONDS
  # A subshell, so that a failing step stops the build without leaving the caller's state changed.
  if ! ( set -euo pipefail; "$build" "$tmp" "$dir" ); then
    echo "building $name failed; nothing was put into the cache" >&2
    rm -rf "$tmp"
    return 1
  fi
  mv "$tmp" "$dir"
  date -u +%FT%TZ >"$dir/.complete"
  echo "$dir" >"$root/$name.path.tmp" && mv "$root/$name.path.tmp" "$root/$name.path"
  echo "   $name built in $((SECONDS - started)) s"
}

# pk_debian_source PACKAGE DEST: unpacks Debian's source package (Debian's patches applied) into
# DEST/<package>-<version>, through an apt configuration of our own with deb-src lines for the
# machine's own mirror; the machine's apt sources are left as they are.
pk_debian_source() {
  local package=$1 dest=$2
  local aptdir uri
  aptdir=$(pk_cache_root)/apt-src
  mkdir -p "$aptdir/lists/partial" "$dest"
  uri=$(grep -hoE '^URIs: *[^ ]+/debian$|^deb +(\[[^]]*\] +)?[^ ]+/debian +' \
      /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    sed -E 's/^URIs: *//; s/^deb +(\[[^]]*\] +)?//; s/ +$//' | head -n1)
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  cat >"$aptdir/sources.list" <<LIST
deb-src $uri bookworm main
deb-src ${uri%/debian}/debian-security bookworm-security main
LIST
  local opts=(-o "Dir::Etc::sourcelist=$aptdir/sources.list" -o "Dir::Etc::sourceparts=-"
    -o "Dir::State::Lists=$aptdir/lists" -o "APT::Get::List-Cleanup=0" -o "APT::Sandbox::User=root")
  # One list update a day is plenty for a source package of a stable release.
  if [ -z "$(find "$aptdir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null | head -n1)" ]; then
    apt-get "${opts[@]}" update -qq
  fi
  (cd "$dest" && apt-get "${opts[@]}" source --download-only -qq "$package" &&
    dpkg-source -x "$(ls -t ./*.dsc | head -n1)" >/dev/null 2>&1)
}
