#!/usr/bin/env bash
# Tries fdread and fdwrite against the real Linux floppy driver and a real (emulated) floppy
# controller: boots the installed Debian kernel in QEMU (no KVM needed) with a busybox initramfs
# that holds platterkin-cli and the kernel's floppy.ko, with two 800K test disks in drives A: and
# B:. Inside, platterkin-cli reads drive A: and copies what it read onto drive B:, then writes a
# second image onto drive A:. Outside, both drives are compared with what they must hold, byte
# for byte. Any difference, failure or timeout fails the run.
#
# Usage: scripts/test-floppy-vm.sh [PLATTERKIN-CLI]    (default: build/src/cli/platterkin-cli)
# Needs: qemu-system-x86, linux-image-amd64, busybox-static, cpio (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "test-floppy-vm: FAILED: $*" >&2
  exit 1
}

cli=${1:-build/src/cli/platterkin-cli}
[ -x "$cli" ] || fail "no platterkin-cli at $cli (build it first)"

# The newest installed kernel; its modules folder is named after it (which need not be the
# running kernel's version).
kernel=$(ls /boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1)
[ -n "$kernel" ] || fail "no kernel in /boot (install linux-image-amd64)"
[ -r "$kernel" ] || fail "$kernel cannot be read"
version=${kernel#/boot/vmlinuz-}
module=$(find "/lib/modules/$version" -name 'floppy.ko*' 2>/dev/null | head -n 1)
[ -n "$module" ] || fail "no floppy.ko under /lib/modules/$version"
depends=$(/sbin/modinfo -F depends "$module" 2>/dev/null || true)
[ -z "$depends" ] || fail "floppy.ko needs other modules ($depends); this script loads only floppy.ko"
busybox=$(command -v busybox || true)
[ -n "$busybox" ] || fail "no busybox (install busybox-static)"
if ldd "$busybox" >/dev/null 2>&1; then fail "$busybox is not statically linked (install busybox-static)"; fi
qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || fail "no qemu-system-x86_64 (install qemu-system-x86)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys,tmp}

cp "$busybox" "$root/bin/busybox"
case "$module" in
  *.xz) xz -dc "$module" >"$root/floppy.ko" ;;
  *.zst) zstd -qdc "$module" >"$root/floppy.ko" ;;
  *.gz) gzip -dc "$module" >"$root/floppy.ko" ;;
  *) cp "$module" "$root/floppy.ko" ;;
esac

# The tool and the libraries it loads, at the same paths.
cp "$cli" "$root/bin/platterkin-cli"
for lib in $(ldd "$cli" | grep -o '/[^ ]*'); do
  mkdir -p "$root$(dirname "$lib")"
  cp -L "$lib" "$root$lib"
done

# Random disks: every sector differs, so a sector in the wrong place cannot go unnoticed.
head -c 819200 /dev/urandom >"$work/a.dsk"
head -c 819200 /dev/urandom >"$work/b.dsk"
cp "$work/a.dsk" "$work/drive-a.img"
head -c 819200 /dev/zero >"$work/drive-b.img"
cp "$work/a.dsk" "$root/expected-a.dsk"
cp "$work/b.dsk" "$root/b.dsk"

cat >"$root/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
step() {
  echo "== $*"
  "$@"
  status=$?
  echo "== status $status"
  return $status
}
run() {
  step insmod /floppy.ko || return
  for i in 1 2 3 4 5 6 7 8 9 10; do [ -b /dev/fd1 ] && break; sleep 1; done
  step platterkin-cli fdread --device /dev/fd0 /tmp/read.dsk || return
  step cmp /tmp/read.dsk /expected-a.dsk && echo "MARK read-matches"
  step platterkin-cli fdwrite /tmp/read.dsk --device /dev/fd1 && echo "MARK copied-to-b"
  step platterkin-cli fdwrite /b.dsk --device /dev/fd0 && echo "MARK wrote-a"
  step platterkin-cli fdread --device /dev/fd0 /tmp/back.sad || return
  step platterkin-cli fdwrite /tmp/back.sad --device /tmp/read.dsk && cmp /tmp/read.dsk /b.dsk &&
    echo "MARK read-back-matches"
}
run
echo "MARK done"
sync
poweroff -f
EOF
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.gz"

echo "test-floppy-vm: booting $kernel with $(basename "$module") and $cli"
start=$(date +%s)
status=0
timeout 240 "$qemu" -machine pc -m 256M -no-reboot -display none -vga none -monitor none \
  -serial "file:$work/console.log" \
  -kernel "$kernel" -initrd "$work/initrd.gz" -append "console=ttyS0 panic=-1 loglevel=4" \
  -drive "file=$work/drive-a.img,if=floppy,index=0,format=raw" \
  -drive "file=$work/drive-b.img,if=floppy,index=1,format=raw" || status=$?
echo "test-floppy-vm: the machine ran $(($(date +%s) - start)) s"

show_console() {
  echo "---- console of the virtual machine ----" >&2
  grep -v '^$' "$work/console.log" | tail -n 60 >&2 || true
  echo "----------------------------------------" >&2
}
[ "$status" -ne 124 ] || { show_console; fail "the virtual machine did not finish in time"; }
for mark in read-matches copied-to-b wrote-a read-back-matches done; do
  grep -q "MARK $mark" "$work/console.log" || { show_console; fail "step '$mark' did not pass"; }
done
cmp "$work/drive-b.img" "$work/a.dsk" || { show_console; fail "drive B: does not hold what fdread read from drive A:"; }
cmp "$work/drive-a.img" "$work/b.dsk" || { show_console; fail "drive A: does not hold what fdwrite wrote"; }
echo "test-floppy-vm: fdread and fdwrite through the Linux floppy driver: all bytes match"
