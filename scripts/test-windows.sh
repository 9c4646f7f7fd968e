#!/usr/bin/env bash
# Cross-builds the core, its test suites and platterkin-cli.exe for 64-bit Windows (MinGW-w64,
# preset "windows", build-windows/) and tests them under Wine:
#   - the programs link no DLL beyond those that come with Windows;
#   - the test suites pass under Wine (ctest runs them through wine64);
#   - the command-line session of README gives the same images, byte for byte, the same listings
#     and the same extracted files as the Linux build on the same inputs.
# Wine runs in a throwaway prefix in a temporary folder, booted once per run; nothing is kept
# outside the build folders. Run by ./scripts/test.sh; on its own it needs ./scripts/deps.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS

echo "== build for Windows (MinGW-w64)"
cmake --preset windows >/dev/null
cmake --build --preset windows

echo "== the Windows programs need only the DLLs of Windows itself"
# Windows' own DLLs; anything else (libstdc++-6.dll, libwinpthread-1.dll, zlib1.dll...) would
# have to ship beside the program.
system_dlls='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|comctl32|msvcrt|ucrtbase|api-ms-win-.*|shlwapi|uuid|version|winmm|ws2_32)\.dll$'
for exe in build-windows/src/cli/platterkin-cli.exe build-windows/tests/*.exe; do
  while read -r dll; do
    if ! grep -qiE "$system_dlls" <<<"$dll"; then
      echo "$exe needs $dll, which Windows does not have" >&2
      exit 1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done

work=$(mktemp -d "${TMPDIR:-/tmp}/platterkin-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
# No .NET or HTML engine to install, and no menu entries or desktop files for the host: Wine
# would copy the shortcuts the tests make into the user's own desktop and menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine links the prefix's Desktop, Documents... to the user's folders: a home of its own keeps
# everything the tests write inside the temporary folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== boot a fresh Wine prefix"
mkdir -p "$WINEPREFIX"
# One server for the whole run: each program then starts in a fraction of a second.
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1

echo "== test suites under Wine"
ctest --preset windows -j2

echo "== README's command-line session: Linux and Windows builds side by side"
[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target platterkin-cli
linux_cli=$root/build/src/cli/platterkin-cli
windows_cli=$root/build-windows/src/cli/platterkin-cli.exe

# The same input files for both: slices of the real disks among the test fixtures.
inputs=$work/inputs
mkdir -p "$inputs"
gzip -dc tests/fixtures/screens.sad.gz >"$inputs/disk"
head -c 30000 "$inputs/disk" >"$inputs/loader.bin"
tail -c 6912 "$inputs/disk" >"$inputs/screen.scr"
head -c 600000 "$inputs/disk" | tail -c 590000 >"$inputs/music.dat"
rm "$inputs/disk"

# Both sides read the clock in the same zone, so their date stamps agree unless a minute ends
# between the two runs; the comparison below allows exactly that and nothing else.
export TZ=UTC0
session() {  # session FOLDER CLI [RUNNER]: runs the session in FOLDER, one output file per step
  local dir=$1
  shift
  mkdir -p "$dir"
  cp "$inputs"/* "$dir"/
  (
    cd "$dir"
    step() {  # step NAME ARGS...: the tool's standard output, error and exit status
      local name=$1
      shift
      local status=0
      "$@" >"$name.out" 2>"$name.err" || status=$?
      echo "$status" >"$name.status"
    }
    step new "$@" new games.dsk --format masterdos --name GAMES
    step put "$@" put games.dsk loader.bin screen.scr music.dat
    step ren "$@" ren games.dsk screen.scr TITLE
    step ls "$@" ls games.dsk
    step get "$@" get games.dsk 3 music.out
    step convert "$@" convert games.dsk games.sad
    step lsjson "$@" ls --json games.sad
    step check "$@" check games.sad
    step getall "$@" get --all games.sad extracted/
    step missing "$@" ls missing.dsk
  )
}
session "$work/linux" "$linux_cli"
session "$work/windows" "$wine" "$windows_cli"

# Where the two images may differ: the five date-stamp bytes (+245..249) of the directory
# entries, which lie in tracks 0 to 3 of side 0 of this MasterDOS disk.
stamp_bytes_only() {  # stamp_bytes_only A B CONTAINER
  cmp -l "$1" "$2" | awk -v sad=$([ "$3" = sad ] && echo 1 || echo 0) '
    { p = $1 - 1
      if (sad) { q = p - 22 } else { k = int(p / 5120); q = (k % 2) * 409600 + int(k / 2) * 5120 + p % 5120 }
      if (q < 0 || q >= 4 * 5120 || q % 256 < 245 || q % 256 > 249) { print "byte " p " differs"; bad = 1 }
    }
    END { exit bad }'
}
# Dates in the listings, as minutes since the epoch; both sides' must be within one minute.
listing_minutes() {
  grep -oE '[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}' "$1" |
    while read -r d t; do date -u -d "${d:6:4}-${d:3:2}-${d:0:2} $t" +%s; done | sort -u
}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
L=$work/linux
W=$work/windows
for step in new put ren ls get convert lsjson check getall missing; do
  cmp -s "$L/$step.status" "$W/$step.status" || fail "$step: exit status $(cat "$L/$step.status") on Linux, $(cat "$W/$step.status") on Windows"
done
for step in new put ren get convert check getall; do
  cmp -s "$L/$step.out" "$W/$step.out" || fail "$step: standard output differs"
  cmp -s "$L/$step.err" "$W/$step.err" || fail "$step: standard error differs"
done
for step in ls lsjson; do
  a=$(listing_minutes "$L/$step.out")
  b=$(listing_minutes "$W/$step.out")
  [ -n "$a" ] || fail "$step: no dates in the listing"
  for x in $a; do for y in $b; do
    [ $((x > y ? x - y : y - x)) -le 60 ] || fail "$step: dates differ by more than a minute"
  done; done
  diff <(sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}/DATE/g' "$L/$step.out") \
    <(sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}/DATE/g' "$W/$step.out") || fail "$step: listings differ"
done
for image in games.dsk games.sad; do
  if ! cmp -s "$L/$image" "$W/$image"; then
    stamp_bytes_only "$L/$image" "$W/$image" "${image##*.}" || fail "$image differs beyond the date stamps"
    echo "  $image: the same apart from the date stamps (a minute ended between the runs)"
  fi
done
cmp -s "$L/music.out" "$W/music.out" && cmp -s "$L/music.out" "$inputs/music.dat" || fail "get: music.out is not music.dat"
diff -r "$L/extracted" "$W/extracted" >/dev/null || fail "get --all: the extracted files differ"
[ "$(ls "$W/extracted" | wc -l)" -eq 3 ] || fail "get --all: not three files"
# A missing image is reported in the system's own words on each side.
grep -q "^platterkin-cli: cannot open missing.dsk: " "$W/missing.err" || fail "missing image: $(cat "$W/missing.err")"
[ "$failures" -eq 0 ] || exit 1
echo "  same images, listings, extracted files and exit statuses"

echo "== floppies: drive A: through VWIN32, and image files standing in for drives"
# Wine is of the NT family (platform id 2), which has no VWIN32 device: the default drive A:
# fails at its first track and says why; nothing is written.
F=$work/floppy
mkdir -p "$F"
cp "$L/games.dsk" "$F/"
pushd "$F" >/dev/null
status=0
"$wine" "$windows_cli" fdread a.dsk >fdread.out 2>fdread.err || status=$?
[ "$status" = 1 ] || fail "fdread on drive A: gave status $status"
[ "$(tr -d '\r' <fdread.err)" = "platterkin-cli: Disk Loading Error at cylinder 0 head 0: This version of Windows has no VWIN32 device for the floppy drive" ] ||
  fail "fdread on drive A: said: $(cat fdread.err)"
[ ! -e a.dsk ] || fail "fdread on drive A: wrote a.dsk"
status=0
"$wine" "$windows_cli" fdwrite games.dsk >fdwrite.out 2>fdwrite.err || status=$?
[ "$status" = 1 ] && grep -q "Disk write Error at cylinder 0 head 0 sector 1: .*VWIN32" fdwrite.err ||
  fail "fdwrite on drive A: gave status $status: $(cat fdwrite.err)"
status=0
"$wine" "$windows_cli" fdread --device nosuch.dsk b.dsk >/dev/null 2>nosuch.err || status=$?
[ "$status" = 1 ] && grep -q "nosuch.dsk is neither drive A: nor an image file" nosuch.err ||
  fail "fdread from a missing drive file gave status $status: $(cat nosuch.err)"
# An image file as the drive: both builds read and write the same bytes.
cp games.dsk drive-linux.dsk
cp games.dsk drive-windows.dsk
"$linux_cli" fdread --device drive-linux.dsk linux.sad
"$wine" "$windows_cli" fdread --device drive-windows.dsk windows.sad
cmp -s linux.sad windows.sad || fail "fdread from a drive file: the images differ"
"$linux_cli" convert linux.sad linux.dsk
cmp -s linux.dsk games.dsk || fail "fdread from a drive file: not the drive's content"
head -c 819200 /dev/zero >drive-linux.dsk
head -c 819200 /dev/zero >drive-windows.dsk
"$linux_cli" fdwrite linux.sad --device drive-linux.dsk
"$wine" "$windows_cli" fdwrite windows.sad --device drive-windows.dsk
cmp -s drive-linux.dsk drive-windows.dsk && cmp -s drive-windows.dsk games.dsk ||
  fail "fdwrite onto a drive file: the drives differ"
popd >/dev/null
[ "$failures" -eq 0 ] || exit 1
echo "  drive A: refused with the reason; drive files read and written alike"

echo "== the options against Wine's registry, shell folders and shell links"
# The probe runs the options dialog's logic without a window: it checks the boxes it is given,
# presses OK and prints what the dialog shows next time ("name=value" lines). What OK left
# behind is then read with Wine's own reg and the shell link object.
probe=$root/build-windows/tests/platterkin-options-probe.exe
# Wine's notes on the probe's standard error (such as volume labels it cannot read) are kept
# aside and shown if anything fails.
probe() { "$wine" "$probe" "$@" 2>>"$work/probe.err" | tr -d '\r'; }
field() { sed -n "s/^$1=//p" <<<"$2"; }
default_value() {  # default_value KEY: the key's default value as reg query prints it; fails without the key
  "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p' | grep .
}
unix_path() {  # a path on Wine's drive C: as a path of this machine
  case $1 in [Cc]:\\*) ;; *) echo "not on drive C: $1" >&2 && return 1 ;; esac
  local rest=${1:3}
  echo "$WINEPREFIX/drive_c/${rest//\\//}"
}
present() { local p && p=$(unix_path "$1") && [ -e "$p" ]; }
absent() { local p && p=$(unix_path "$1") && [ ! -e "$p" ]; }
# Another program's type on .sad: unchecking SAD must leave it alone.
"$wine" reg add 'HKCR\.sad' /ve /d otherprogram.sad /f >/dev/null 2>&1
shown=$(probe apply dsk desktop startmenu group icon=1)
program=$(field program "$shown")
[ -n "$program" ] || fail "the probe did not run: $shown"
[ "$(field dsk "$shown")$(field sad "$shown")$(field icon "$shown")" = 101 ] || fail "options read back: $shown"
[ "$(default_value 'HKCR\.dsk')" = diskimage ] || fail "HKCR\.dsk does not read diskimage"
[ "$(default_value 'HKCR\.sad')" = otherprogram.sad ] || fail "HKCR\.sad was changed"
[ "$(default_value 'HKCR\diskimage\Shell\open\command')" = "\"$program\" \"%1\"" ] || fail "open command"
[ "$(default_value 'HKCR\diskimage\DefaultIcon')" = "$program,1" ] || fail "DefaultIcon"
# The type's name has a non-ASCII letter: read it from an export, which is UTF-16.
"$wine" reg export 'HKCR\diskimage' 'C:\diskimage.reg' /y >/dev/null 2>&1
iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/diskimage.reg" | tr -d '\r' | grep -qx '@="SAM Coupé diskimage"' ||
  fail "HKCR\diskimage does not read \"SAM Coupé diskimage\""
for place in desktop startmenu group; do
  link=$(field $place.link "$shown")
  [ "$(field $place.checked "$shown")" = 1 ] && present "$link" || fail "$place: no shortcut $link"
  target=$(probe link "$link")
  [ "$(field path "$target")" = "$program" ] || fail "$place: the shortcut starts '$(field path "$target")'"
  [ "$(field folder "$target")" = "${program%\\*}\\" ] || fail "$place: the shortcut's folder is '$(field folder "$target")'"
done
[ "$(field sendto.checked "$shown")" = 0 ] && absent "$(field sendto.link "$shown")" || fail "send-to shortcut made"
# Wine has no quick launch folder: the box is greyed and nothing is written for it.
[ "$(field quicklaunch.enabled "$shown")" = 0 ] || fail "quick launch box enabled"

# Everything unchecked: the associations and shortcuts go, another program's .sad stays.
links=$(for place in desktop startmenu group; do field $place.link "$shown"; done)
group_folder=$(field groupfolder "$shown")
shown=$(probe apply)
[ "$(field dsk "$shown")$(field sad "$shown")" = 00 ] || fail "options read back after unchecking: $shown"
! default_value 'HKCR\.dsk' >/dev/null || fail "HKCR\.dsk is still there"
! "$wine" reg query 'HKCR\diskimage' >/dev/null 2>&1 || fail "HKCR\diskimage is still there"
[ "$(default_value 'HKCR\.sad')" = otherprogram.sad ] || fail "HKCR\.sad was removed"
while read -r link; do absent "$link" || fail "$link is still there"; done <<<"$links"
absent "$group_folder" || fail "the empty program group folder is still there"
if [ "$failures" -ne 0 ]; then
  cat "$work/probe.err" >&2
  exit 1
fi
echo "  associations and shortcuts made and removed as the boxes say"

echo "Windows build and Wine tests passed in $((SECONDS - started)) s."
