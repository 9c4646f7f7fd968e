#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), checks it with lintian, appstreamcli and
# desktop-file-validate, installs it with apt-get and tries it as a user would: the programs from
# the PATH, the file type of real images with no per-user setup, the manual pages, the bash
# completion and the window started from its desktop entry under Xvfb. Then purges it and checks
# that nothing of it is left. Needs root or sudo; the package is purged again if a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq platterkin >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== build the package"
deb=$(./scripts/package.sh | tail -n 1)
[ -f "$deb" ] || fail "no package at '$deb'"
version=$(dpkg-deb -f "$deb" Version)
echo "$deb: version $version"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
[ "$(basename "$deb")" = "platterkin_${version}_$(dpkg --print-architecture).deb" ] || fail "package name $deb"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"

echo "== lintian"
# No errors and, today, no warnings either; informational tags are shown for the record.
lintian --fail-on error --allow-root --info "$deb" | tee "$work/lintian.txt"
if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi

echo "== the desktop's validators"
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
appstreamcli validate --no-net --pedantic "$work/tree/usr/share/metainfo/io.github.platterkin.Platterkin.metainfo.xml"
desktop-file-validate "$work/tree/usr/share/applications/io.github.platterkin.Platterkin.desktop"
for size in 16 22 24 32 36 48 64 72 96 128 192 256 512; do
  for icon in apps/platterkin mimetypes/application-x-sam-diskimage; do
    png=$work/tree/usr/share/icons/hicolor/${size}x${size}/$icon.png
    [ "$(file -b "$png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')" = "${size}x${size}" ] ||
      fail "$png is not a ${size}x${size} PNG"
  done
done

# Everything on the system before, to compare with after the purge. Only what packages own and
# the desktop's databases; logs, caches of apt and temporary files come and go on their own.
snapshot() {
  # (Folders a user may not read are left out the same way both times.)
  { find /usr /etc /opt /var/lib/dpkg/info -xdev 2>/dev/null || true; } | LC_ALL=C sort
}
snapshot >"$work/before.txt"

echo "== install"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$(realpath "$deb")" >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt"; fail "apt-get install"; }
installed=1
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|; s|/$||' | grep -v '^/$' >"$work/files.txt"

echo "== the programs from the PATH"
[ "$(command -v platterkin-cli)" = /usr/bin/platterkin-cli ] || fail "platterkin-cli is not on the PATH"
[ "$(platterkin-cli --version)" = "platterkin-cli $version" ] || fail "platterkin-cli --version: $(platterkin-cli --version)"
[ "$(platterkin --version)" = "platterkin $version" ] || fail "platterkin --version: $(platterkin --version)"

# A user who has never run the program: an empty home, no XDG variables.
home=$work/home
mkdir -p "$home"
fresh() { env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"; }
images=$work/images
mkdir "$images"
cp "$source"/tests/fixtures/*.gz "$images"/
gunzip -c "$images/screens.mgt.gz" >"$images/screens.mgt"
gunzip -c "$images/screens.sad.gz" >"$images/screens.sad"
cp "$images/screens.mgt" "$images/SCREENS.DSK"

echo "== file type with no per-user setup"
for image in "$images"/*.gz "$images/screens.mgt" "$images/screens.sad" "$images/SCREENS.DSK"; do
  for desktop in "" GNOME; do
    type=$(fresh XDG_CURRENT_DESKTOP="$desktop" xdg-mime query filetype "$image")
    [ "$type" = application/x-sam-diskimage ] || fail "xdg-mime (${desktop:-generic}) gives $image the type '$type'"
  done
done
[ -z "$(ls -A "$home")" ] || fail "the file type query wrote into the home folder"

echo "== manual pages"
# Rendered by man, and saying what the installed programs' --help texts say.
for program in platterkin platterkin-cli; do
  fresh sh "$source/packaging/check-manpage.sh" "/usr/bin/$program" "/usr/share/man/man1/$program.1.gz" ||
    fail "man $program"
done

echo "== bash completion"
completion=/usr/share/bash-completion/completions/platterkin-cli
# complete WORDS...: what the completion offers for the last word, one per line.
complete_words() {
  fresh bash -c 'source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _platterkin_cli; printf "%s\n" "${COMPREPLY[@]}"' \
    "$completion" "$@"
}
[ "$(complete_words platterkin-cli con)" = convert ] || fail "completing 'con' gives '$(complete_words platterkin-cli con)'"
[ "$(complete_words platterkin-cli view "$images/screens.sad" --p)" = --png ] || fail "completing the option --png"
offered=$(cd "$images" && complete_words platterkin-cli get "$images/screens.mgt.gz" m3 | LC_ALL=C sort | tr '\n' ' ')
[ "$offered" = "m3_sm1 m3_sm2 m3_sm3 " ] || fail "completing file names in screens.mgt.gz gives '$offered'"
offered=$(cd "$images" && complete_words platterkin-cli rm screens.s | LC_ALL=C sort | tr '\n' ' ')
[ "$offered" = "screens.sad screens.sad.gz " ] || fail "completing image files gives '$offered'"
# Every verb has its entries, copy and set too, and only options the verb takes.
offered=$(cd "$images" && complete_words platterkin-cli copy screens.mgt.gz M4 | LC_ALL=C sort | tr '\n' ' ')
[ "$offered" = "m4_sm1 m4_sm2 m4_sm3 " ] || fail "completing copy's FILE gives '$offered'"
[ "$(complete_words platterkin-cli set "$images/screens.sad" --ty)" = --type ] || fail "completing set's --type"
offered=$(complete_words platterkin-cli put --with; complete_words platterkin-cli boot --a; complete_words platterkin-cli set --j)
[ -z "$offered" ] || fail "completion offers options the verbs do not take: '$offered'"
# A name that needs quoting: the offered word, read back by the shell, names the file.
odd=$work/odd
mkdir "$odd"
printf 'odd bytes\n' >"$odd/a'b \"\$c"
fresh platterkin-cli new "$images/odd disk.mgt" >/dev/null
fresh platterkin-cli put "$images/odd disk.mgt" "$odd/a'b \"\$c" >/dev/null
# And one with a control character and a letter beyond ASCII, which the listing escapes. put
# makes such a PC name one the SAM can show, but disks written elsewhere hold such names: the
# name bytes are poked into a whole file taken out with its header, which put restores as it is.
control=$(printf 'x\303\251\001z')
printf 'control\n' >"$odd/xyzw"
fresh platterkin-cli put "$images/odd disk.mgt" "$odd/xyzw" >/dev/null
fresh platterkin-cli get --with-header "$images/odd disk.mgt" xyzw "$odd/xyzw.samfile"
printf 'x\351\001z' | dd of="$odd/xyzw.samfile" bs=1 seek=10 conv=notrunc status=none  # entry byte 1 on
fresh platterkin-cli rm "$images/odd disk.mgt" xyzw
fresh platterkin-cli put "$images/odd disk.mgt" "$odd/xyzw.samfile" >/dev/null
for name in "a'b \"\$c" "$control"; do
  offered=$(complete_words platterkin-cli get "$images/odd\\ disk.mgt" "${name:0:1}")
  [ "$(wc -l <<<"$offered")" -eq 1 ] || fail "completing the odd name $name gives '$offered'"
  eval "set -- $offered"
  [ "$1" = "$name" ] || fail "the completed odd name reads back as '$1'"
  fresh platterkin-cli get "$images/odd disk.mgt" "$1" - >/dev/null || fail "get with the completed name $offered"
done

echo "== the window from its desktop entry (Xvfb)"
entry=/usr/share/applications/io.github.platterkin.Platterkin.desktop
title="SAM Coupé Platterkin - screens.mgt.gz"
# gio reads the entry's Exec line as a desktop would and starts the program with the image;
# the window's title shows that it started and loaded it. The wait is bounded but generous.
fresh xvfb-run -a bash -c '
  gio launch "$0" "$1" || exit 1
  for _ in $(seq 1 600); do
    window=$(xdotool search --name "^$2\$" 2>/dev/null | head -n 1)
    if [ -n "$window" ]; then
      kill "$(xdotool getwindowpid "$window")"
      exit 0
    fi
    sleep 0.2
  done
  exit 1' "$entry" "$images/screens.mgt.gz" "$title" || fail "no window titled '$title' appeared"

echo "== purge"
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq platterkin >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt"; fail "apt-get purge"; }
installed=""
dpkg-query -W platterkin >/dev/null 2>&1 && fail "platterkin is still known to dpkg"
while IFS= read -r file; do
  [ -d "$file" ] && continue # folders that other packages share
  [ -e "$file" ] && fail "$file is left after the purge"
done <"$work/files.txt"
snapshot >"$work/after.txt"
# The desktop's databases that the install made may stay when they did not exist before, but
# must not mention the program.
left=$(LC_ALL=C comm -13 "$work/before.txt" "$work/after.txt")
for path in $left; do
  case $path in
    /usr/share/applications/mimeinfo.cache | /usr/share/icons/hicolor/icon-theme.cache) ;;
    *) fail "$path appeared with the package and stayed after the purge" ;;
  esac
done
if grep -rlsI -e platterkin -e sam-diskimage /usr/share/mime /usr/share/applications /usr/share/icons/hicolor \
  /usr/share/metainfo /usr/share/bash-completion /usr/share/man/man1 /usr/share/doc /usr/bin 2>/dev/null; then
  fail "the files above still mention the program"
fi
type=$(fresh xdg-mime query filetype "$images/screens.mgt")
[ "$type" != application/x-sam-diskimage ] || fail "the file type outlives the package"

echo "Package tests passed."
