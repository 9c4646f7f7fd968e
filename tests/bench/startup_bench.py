#!/usr/bin/env python3
"""Start-up of the desktop program against the least a Qt Widgets program does, side by side.

Times, from process start to exit, the window started with a full disk image on its command line
until the listing of that image has been painted (startup_platterkin, which starts the program
as src/ui/main.cpp does), and a program that shows one empty window until it has been painted
(startup_minimal_window). Both run on the offscreen platform, in turn, so that drift of the
machine's speed touches both alike; the ratio of the medians is the figure.

    tests/bench/startup_bench.py [BUILD]   (default: build-release; needs its platterkin-cli too)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-release")
CLI = os.path.join(BUILD, "src/cli/platterkin-cli")
WINDOW = os.path.join(BUILD, "tests/bench/startup_platterkin")
MINIMAL = os.path.join(BUILD, "tests/bench/startup_minimal_window")
ROUNDS = 21
BAR = 1.3


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def timed(args, env):
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, timeout=60)
    return time.perf_counter() - start


def main():
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    work = tempfile.mkdtemp(prefix="platterkin-startup-")
    try:
        # A full disk: a full directory of 80 files using every data sector.
        image = os.path.join(work, "full.dsk")
        run([CLI, "new", image, "--format", "masterdos", "--name", "STARTUP"])
        files = []
        for i in range(80):
            path = os.path.join(work, "file%02d.bin" % i)
            with open(path, "wb") as f:
                f.write(bytes((i * 13 + j) & 0xFF for j in range(19 * 510 - 9 + (510 if i < 40 else 0))))
            files.append(path)
        run([CLI, "put", image] + files)
        listing = subprocess.run([CLI, "ls", image], check=True, capture_output=True, text=True).stdout
        print(listing.splitlines()[1])

        window, minimal = [], []
        timed([WINDOW, image], env)  # warm the file cache and the font cache once
        timed([MINIMAL], env)
        for _ in range(ROUNDS):
            window.append(timed([WINDOW, image], env))
            minimal.append(timed([MINIMAL], env))
        ratios = [w / m for w, m in zip(window, minimal)]
        w, m, r = statistics.median(window), statistics.median(minimal), statistics.median(ratios)
        print("window with a full image: median %.1f ms (min %.1f, max %.1f)" % (w * 1e3, min(window) * 1e3, max(window) * 1e3))
        print("minimal empty window:     median %.1f ms (min %.1f, max %.1f)" % (m * 1e3, min(minimal) * 1e3, max(minimal) * 1e3))
        print("ratio (median of the pairs): %.2f x  (bar %.1f x)" % (r, BAR))
        return 0 if r <= BAR else 1
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
