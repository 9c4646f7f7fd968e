#!/usr/bin/env python3
"""Lists 1,000 different full disk images (80 files of 19 sectors each) with `platterkin-cli ls`
and compares the time with reading the same files with `cat`, side by side; also reports the
tool's peak memory. Exits 1 when `ls --json` costs more than 1.3 times `cat`.

    tests/bench/cli_ls_bench.py [path/to/platterkin-cli] [--keep DIR]
        (default tool: build-release/src/cli/platterkin-cli; --keep leaves the images in DIR)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARGS = sys.argv[1:]
KEEP = None
if "--keep" in ARGS:
    at = ARGS.index("--keep")
    KEEP = ARGS[at + 1]
    del ARGS[at:at + 2]
CLI = ARGS[0] if ARGS else os.path.join(ROOT, "build-release/src/cli/platterkin-cli")
COUNT = 1000
ROUNDS = 5


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def timed(args):
    """Best wall time of several rounds."""
    best = None
    for _ in range(ROUNDS):
        start = time.perf_counter()
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def peak_memory(args):
    """Peak resident size in KiB, measured by GNU time (package "time"): a child forked from this
    Python process would count the interpreter's own memory."""
    if not shutil.which("/usr/bin/time"):
        print("(install the package 'time' to measure peak memory)")
        return None
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + args, check=True, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr
    return int(out.strip().splitlines()[-1])


def main():
    work = KEEP or tempfile.mkdtemp(prefix="platterkin-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        # One full directory: 80 files of 19 sectors each (9,600 bytes and the 9-byte header in
        # 510-byte sectors); then 1,000 copies, each with its own name.
        base = os.path.join(work, "base.dsk")
        run([CLI, "new", base, "--format", "masterdos", "--name", "BENCH"])
        payloads = []
        for i in range(80):
            p = os.path.join(work, "f%02d.bin" % i)
            with open(p, "wb") as f:
                f.write(bytes((i * 7 + j) & 0xFF for j in range(9600)))
            payloads.append(p)
        run([CLI, "put", base] + payloads)
        images = []
        for i in range(COUNT):
            img = os.path.join(work, "img%04d.%s" % (i, "dsk" if i % 2 == 0 else "sad"))
            run([CLI, "convert", base, img])
            run([CLI, "label", img, "DISK%04d" % i])
            images.append(img)

        cat = timed(["cat"] + images)
        ls = timed([CLI, "ls"] + images)
        ls_json = timed([CLI, "ls", "--json"] + images)
        peak_kib = peak_memory([CLI, "ls"] + images)
        print("cat of %d images:      %.3f s" % (COUNT, cat))
        print("ls of %d images:       %.3f s  (%.2f x cat)" % (COUNT, ls, ls / cat))
        print("ls --json of %d images: %.3f s  (%.2f x cat)" % (COUNT, ls_json, ls_json / cat))
        if peak_kib is not None:
            print("peak memory of ls over %d images: %d KiB (one image: %d KiB)" % (COUNT, peak_kib, peak_memory([CLI, "ls", images[0]])))
        # The bar: listing as JSON costs at most 1.3 times reading the same files.
        return 0 if ls_json <= 1.3 * cat else 1
    finally:
        if not KEEP:
            shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
