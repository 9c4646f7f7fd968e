#!/usr/bin/env bash
# Cross-builds the core, its test suites, platterkin.exe and platterkin-cli.exe for 64-bit Windows
# (MinGW-w64, preset "windows", build-windows/; Qt for Windows comes from the per-machine cache
# that ./scripts/deps.sh fills) and tests them under Wine:
#   - the programs link no DLL beyond those that come with Windows;
#   - the test suites pass under Wine (ctest runs them through wine64), the window's suites on
#     Qt's offscreen platform;
#   - the command-line session of README gives the same images, byte for byte, the same listings
#     and the same extracted files as the Linux build on the same inputs;
#   - the options against Wine's registry and shell links;
#   - the real platterkin.exe on a display (Xvfb, openbox): opens a real disk, the Options dialog
#     driven from the keyboard, what it wrote read back, a screenshot (WINDOWS_SCREENSHOT=file
#     keeps it);
#   - the zip and the installer (scripts/package-windows.sh): a silent install, the installed
#     program started, a silent uninstall that leaves nothing behind.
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
# Qt's Windows platform adds the display, font, theme and session DLLs (Direct3D, DirectWrite,
# DWM, UxTheme, WTS...), all of which Windows 10 has.
system_dlls='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|comctl32|msvcrt|ucrtbase|api-ms-win-.*|shlwapi|uuid|version|winmm|ws2_32|authz|d3d9|d3d11|dwmapi|dwrite|dxgi|imm32|netapi32|shcore|userenv|uxtheme|wtsapi32)\.dll$'
for exe in build-windows/src/ui/platterkin.exe build-windows/src/cli/platterkin-cli.exe build-windows/tests/*.exe build-windows/tests/ui/*.exe; do
  [ -f "$exe" ] || { echo "FAIL: $exe was not built" >&2; exit 1; }
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  [ -n "$dlls" ] || { echo "FAIL: objdump read no imports from $exe" >&2; exit 1; }
  while read -r dll; do
    if ! grep -qiE "$system_dlls" <<<"$dll"; then
      echo "FAIL: $exe needs $dll, which Windows does not have; it imports: $(tr '\n' ' ' <<<"$dlls")" >&2
      exit 1
    fi
  done <<<"$dlls"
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
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
# wineboot returns while the prefix's set-up (registry, shell folders, services) still runs in
# processes of its own: wait until every one of them, and the server, has ended, so that nothing
# the tests write can race with it.
"$wineserver" -w
[ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/user.reg" ] ||
  { echo "FAIL: the prefix has no registry after wineboot:" >&2; ls -la "$WINEPREFIX" >&2; cat "$work/wineboot.log" >&2; exit 1; }
# Then one server for the whole run: each program starts in a fraction of a second.
"$wineserver" -p

echo "== test suites under Wine"
# The first window program of a fresh prefix starts Wine's desktop process; several suites doing
# that at once have left one of them hanging at its exit. One program brings it up first, alone.
WINEQT_QPA_PLATFORM=offscreen "$wine" build-windows/tests/ui/ui_listing_tests.exe -functions >"$work/first.log" 2>&1 ||
  { echo "FAIL: the first window program did not run:" >&2; cat "$work/first.log" >&2; exit 1; }
ctest --preset windows -j4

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
  cmp -s "$L/$step.out" "$W/$step.out" || fail "$step: standard output differs: $(diff "$L/$step.out" "$W/$step.out" | head -n 20)"
  cmp -s "$L/$step.err" "$W/$step.err" || fail "$step: standard error differs: $(diff "$L/$step.err" "$W/$step.err" | head -n 20)"
done
for step in ls lsjson; do
  a=$(listing_minutes "$L/$step.out")
  b=$(listing_minutes "$W/$step.out")
  [ -n "$a" ] || fail "$step: no dates in the listing: $(head -n 20 "$L/$step.out")"
  for x in $a; do for y in $b; do
    [ $((x > y ? x - y : y - x)) -le 60 ] || fail "$step: dates differ by more than a minute: $x and $y (seconds since 1970)"
  done; done
  diff <(sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}/DATE/g' "$L/$step.out") \
    <(sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}/DATE/g' "$W/$step.out") || fail "$step: listings differ"
done
for image in games.dsk games.sad; do
  if ! cmp -s "$L/$image" "$W/$image"; then
    differences=$(stamp_bytes_only "$L/$image" "$W/$image" "${image##*.}") ||
      fail "$image differs beyond the date stamps: $(head -n 10 <<<"$differences")"
    echo "  $image: the same apart from the date stamps (a minute ended between the runs)"
  fi
done
cmp -s "$L/music.out" "$W/music.out" && cmp -s "$L/music.out" "$inputs/music.dat" ||
  fail "get: music.out is not music.dat: $(cmp "$L/music.out" "$inputs/music.dat" 2>&1; cmp "$W/music.out" "$inputs/music.dat" 2>&1)"
diff -r "$L/extracted" "$W/extracted" >/dev/null || fail "get --all: the extracted files differ: $(diff -rq "$L/extracted" "$W/extracted")"
[ "$(ls "$W/extracted" | wc -l)" -eq 3 ] || fail "get --all: not three files: $(ls "$W/extracted")"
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
[ ! -e a.dsk ] || fail "fdread on drive A: wrote a.dsk ($(stat -c %s a.dsk) bytes)"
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
cmp -s linux.sad windows.sad || fail "fdread from a drive file: the images differ: $(cmp linux.sad windows.sad 2>&1)"
"$linux_cli" convert linux.sad linux.dsk
cmp -s linux.dsk games.dsk || fail "fdread from a drive file: not the drive's content: $(cmp linux.dsk games.dsk 2>&1)"
head -c 819200 /dev/zero >drive-linux.dsk
head -c 819200 /dev/zero >drive-windows.dsk
"$linux_cli" fdwrite linux.sad --device drive-linux.dsk
"$wine" "$windows_cli" fdwrite windows.sad --device drive-windows.dsk
cmp -s drive-linux.dsk drive-windows.dsk && cmp -s drive-windows.dsk games.dsk ||
  fail "fdwrite onto a drive file: the drives differ: $(cmp drive-linux.dsk drive-windows.dsk 2>&1; cmp drive-windows.dsk games.dsk 2>&1)"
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
expect_default() {  # expect_default KEY VALUE: fails saying what the key holds instead
  local read
  read=$(default_value "$1") || read="(no such key or no default value)"
  [ "$read" = "$2" ] ||
    fail "$1 reads '$read', not '$2'; reg query says: $("$wine" reg query "$1" 2>&1 | tr -d '\r' | tr '\n' ' ')"
}
expect_no_key() {  # expect_no_key KEY
  local out
  if out=$("$wine" reg query "$1" 2>&1); then fail "$1 is still there: $(tr -d '\r' <<<"$out" | tr '\n' ' ')"; fi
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
expect_default 'HKCR\.dsk' diskimage
expect_default 'HKCR\.sad' otherprogram.sad
expect_default 'HKCR\diskimage\Shell\open\command' "\"$program\" \"%1\""
expect_default 'HKCR\diskimage\DefaultIcon' "$program,1"
# The type's name has a non-ASCII letter: read it from an export, which is UTF-16.
"$wine" reg export 'HKCR\diskimage' 'C:\diskimage.reg' /y >/dev/null 2>&1
iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/diskimage.reg" | tr -d '\r' | grep -qx '@="SAM Coupé diskimage"' ||
  fail "HKCR\diskimage does not read \"SAM Coupé diskimage\"; the export reads: $(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/diskimage.reg" 2>&1)"
for place in desktop startmenu group; do
  link=$(field $place.link "$shown")
  [ "$(field $place.checked "$shown")" = 1 ] && present "$link" || fail "$place: no shortcut $link (checked: '$(field $place.checked "$shown")')"
  target=$(probe link "$link")
  [ "$(field path "$target")" = "$program" ] || fail "$place: the shortcut starts '$(field path "$target")'"
  [ "$(field folder "$target")" = "${program%\\*}\\" ] || fail "$place: the shortcut's folder is '$(field folder "$target")'"
done
[ "$(field sendto.checked "$shown")" = 0 ] && absent "$(field sendto.link "$shown")" ||
  fail "send-to shortcut made: checked '$(field sendto.checked "$shown")', link '$(field sendto.link "$shown")'"
# Wine has no quick launch folder: the box is greyed and nothing is written for it.
[ "$(field quicklaunch.enabled "$shown")" = 0 ] || fail "quick launch box enabled: $shown"

# Everything unchecked: the associations and shortcuts go, another program's .sad stays.
links=$(for place in desktop startmenu group; do field $place.link "$shown"; done)
group_folder=$(field groupfolder "$shown")
shown=$(probe apply)
[ "$(field dsk "$shown")$(field sad "$shown")" = 00 ] || fail "options read back after unchecking: $shown"
expect_no_key 'HKCR\.dsk'
expect_no_key 'HKCR\diskimage'
expect_default 'HKCR\.sad' otherprogram.sad
while read -r link; do absent "$link" || fail "$link is still there"; done <<<"$links"
absent "$group_folder" || fail "the empty program group folder is still there: $group_folder holds: $(ls -A "$(unix_path "$group_folder")" 2>&1)"
if [ "$failures" -ne 0 ]; then
  cat "$work/probe.err" >&2
  exit 1
fi
echo "  associations and shortcuts made and removed as the boxes say"

echo "== the real platterkin.exe on a display (Xvfb, openbox), driven from the keyboard"
gui=$work/gui
mkdir -p "$gui"
gzip -dc tests/fixtures/screens.sad.gz >"$gui/screens.sad"
# poll SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails after
# SECONDS. For conditions another process makes true (a window shown, a display up).
poll() {
  local tries=$(($1 * 10))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }
no_window_named() { ! xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -q .; }
windows_shown() { xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done | tr '\n' '|'; }
wpath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
# A display of its own: Xvfb picks a free number and writes it down once it listens.
Xvfb -displayfd 5 -screen 0 1024x640x24 -nolisten tcp 5>"$gui/display" 2>"$gui/xvfb.log" &
xvfb=$!
poll 30 test -s "$gui/display" || { echo "FAIL: Xvfb did not start:" >&2; cat "$gui/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$gui/display")
openbox --sm-disable >"$gui/openbox.log" 2>&1 &
openbox=$!
trap 'kill "$openbox" "$xvfb" 2>/dev/null || true; cleanup' EXIT
# The window manager is up once it has put its check window on the root window.
poll 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  { echo "FAIL: openbox did not start:" >&2; cat "$gui/openbox.log" >&2; exit 1; }
# Wine's desktop process, which the tests above started without a display, would keep every
# window off this one: the server ends (and with it that process), and starts anew.
"$wineserver" -k
"$wineserver" -w
"$wineserver" -p

# drive EXE SCREENSHOT: starts the program (Windows path EXE) on the real disk, waits for its
# window by its title, keeps a screenshot (when SCREENSHOT is not empty), checks DSK and the
# desktop shortcut in the Options dialog from the keyboard, presses OK and closes the window.
drive() {
  local exe=$1 shot=$2 title="SAM Coupé Platterkin - screens.sad" window options pid
  "$wine" "$exe" "$(wpath "$gui/screens.sad")" >"$gui/program.log" 2>&1 &
  pid=$!
  if ! poll 60 window_named "^$title\$"; then
    fail "$exe: no window \"$title\" within 60 s; windows shown: $(windows_shown); its output: $(cat "$gui/program.log")"
    kill "$pid" 2>/dev/null || true
    return
  fi
  window=$(window_named "^$title\$")
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  if [ -n "$shot" ]; then
    poll 10 sh -c "xwininfo -id $window | grep -q 'Map State: IsViewable'"
    import -window root "$shot"
  fi
  # Options (Alt+O): the focus starts on OK; two tabs reach DSK, three more the desktop shortcut.
  xdotool key --clearmodifiers alt+o
  if poll 20 window_named "^Options\$"; then
    xdotool key Tab Tab space Tab Tab Tab space Return
    poll 20 no_window_named "^Options\$" || fail "$exe: the Options window stayed open"
  else
    fail "$exe: Alt+O showed no Options window; windows shown: $(windows_shown)"
  fi
  # Alt+F4 closes the window; the unchanged disk asks nothing.
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  poll 20 sh -c "! kill -0 $pid" || { fail "$exe did not end after Alt+F4; windows shown: $(windows_shown)"; kill "$pid" 2>/dev/null || true; }
  wait "$pid" 2>/dev/null || true
}
# expect_options EXE: what the Options dialog's OK left behind, for the program EXE.
expect_options() {
  local exe=$1 links target
  expect_default 'HKCR\.dsk' diskimage
  expect_default 'HKCR\diskimage\Shell\open\command' "\"$exe\" \"%1\""
  expect_default 'HKCR\diskimage\DefaultIcon' "$exe,2"
  # Wine's shell folders (Desktop...) are links to folders of the (test's own) home, some of
  # them to the same one.
  links=$(find -L "$WINEPREFIX/drive_c/users" -name 'SAM Platterkin.lnk' -exec realpath {} + 2>/dev/null | sort -u)
  if [ -n "$links" ] && [ "$(wc -l <<<"$links")" = 1 ]; then
    target=$(probe link "$(wpath "$links")")
    [ "$(field path "$target")" = "$exe" ] || fail "the shortcut $links starts '$(field path "$target")', not '$exe'"
  else
    fail "one shortcut 'SAM Platterkin.lnk' expected, found: '$links'"
  fi
}

exe=$(wpath "$root/build-windows/src/ui/platterkin.exe")
drive "$exe" "$gui/windows.png"
[ -z "${WINDOWS_SCREENSHOT:-}" ] || [ ! -f "$gui/windows.png" ] || cp "$gui/windows.png" "$WINDOWS_SCREENSHOT"
expect_options "$exe"
# Back to no associations and shortcuts, for the installer's checks.
probe apply >/dev/null
[ "$failures" -eq 0 ] || exit 1
echo "  the window shown by its title; Options from the keyboard wrote the association and the shortcut"

echo "== the zip and the installer: silent install, the installed program, silent uninstall"
./scripts/package-windows.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
setup=$root/build-windows/package/platterkin-$version-setup.exe
zip=$root/build-windows/package/platterkin-$version-windows-x64.zip
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
for f in platterkin.exe platterkin-cli.exe README.txt licenses/Qt-LGPL-3.0-only.txt licenses/README.txt; do
  grep -q " platterkin-$version-windows-x64/$f " <<<" $listing" || fail "the zip has no $f; it holds: $listing"
done
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Platterkin'
# What the prefix holds before, to compare with after the uninstall (Wine's own logs and
# temporary files aside).
files_now() {
  find "$WINEPREFIX/drive_c" -path '*/Temp' -prune -o -path '*/windows/temp' -prune -o -path '*/windows/logs' -prune -o -print | sort
}
files_now >"$work/files.before"
"$wine" reg export 'HKCR' 'C:\windows\temp\classes-before.reg' /y >/dev/null 2>&1
"$wine" "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer failed: $(cat "$work/setup.log")"
installed=$("$wine" reg query "$uninstall_key" /v InstallLocation 2>/dev/null | tr -d '\r' | sed -n 's/^ *InstallLocation *REG_SZ *//p')
quiet=$("$wine" reg query "$uninstall_key" /v QuietUninstallString 2>/dev/null | tr -d '\r' | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
[ "$installed" = 'C:\Program Files\Platterkin' ] ||
  fail "the installer registered no uninstaller, or another folder: '$installed'; $("$wine" reg query "$uninstall_key" 2>&1 | tr -d '\r')"
for f in platterkin.exe platterkin-cli.exe uninstall.exe README.txt licenses/Qt-LGPL-3.0-only.txt; do
  present "$installed\\${f//\//\\}" || fail "the installer put no $f into $installed"
done
menu=$(find "$WINEPREFIX/drive_c/ProgramData" -name 'Platterkin.lnk' 2>/dev/null)
[ -n "$menu" ] && [ "$(field path "$(probe link "$(wpath "$menu")")")" = "$installed\\platterkin.exe" ] ||
  fail "the Start-menu entry '$menu' does not start $installed\\platterkin.exe"
[ "$failures" -eq 0 ] || exit 1
# The installed program: shown, and its Options make an association and a shortcut that the
# uninstaller must take away with it.
drive "$installed\\platterkin.exe" ""
expect_options "$installed\\platterkin.exe"
[ "$failures" -eq 0 ] || exit 1
# The uninstaller copies itself aside and runs from there: wait until it has done its work.
[ -n "$quiet" ] || fail "no QuietUninstallString"
eval "set -- $quiet"
"$wine" "$@" >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed: $(cat "$work/uninstall.log")"
poll 120 sh -c "[ ! -e '$(unix_path "$installed")' ] && ! '$wine' reg query '$uninstall_key'" ||
  fail "the uninstaller left $installed ($(ls -A "$(unix_path "$installed")" 2>&1)) or its key"
expect_no_key 'HKCR\.dsk'
expect_no_key 'HKCR\diskimage'
files_now >"$work/files.after"
diff "$work/files.before" "$work/files.after" >"$work/files.diff" ||
  fail "the uninstall left files behind, or took some away: $(head -n 20 "$work/files.diff")"
"$wine" reg export 'HKCR' 'C:\windows\temp\classes-after.reg' /y >/dev/null 2>&1
cmp -s "$WINEPREFIX/drive_c/windows/temp/classes-before.reg" "$WINEPREFIX/drive_c/windows/temp/classes-after.reg" ||
  fail "HKEY_CLASSES_ROOT is not as before the install: $(diff <(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/windows/temp/classes-before.reg") <(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/windows/temp/classes-after.reg") | head -n 20)"
[ "$failures" -eq 0 ] || exit 1
echo "  installed, started, uninstalled: no file or key left; $(stat -c %s "$setup") bytes of installer"

echo "Windows build and Wine tests passed in $((SECONDS - started)) s."
