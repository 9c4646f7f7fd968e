#!/usr/bin/env python3
"""Start-up of the desktop program against the least a Qt Widgets program does, side by side.

Times, from process start to exit, the window started with a full disk image on its command line
until the listing of that image has been painted (startup_platterkin, which starts the program
as src/ui/main.cpp does), and a program that shows one empty window until it has been painted
(startup_minimal_window), and the same program showing a bare list of 80 rows of text under a menu
(startup_minimal_window --list): text is what any window that shows a directory pays for first.
All run on the offscreen platform, in turn, so that drift of the machine's speed touches them
alike; the figure is the median of the ratios pair by pair, the bar applies to the empty window.
Their output goes through a pipe, as it would to a terminal (output thrown away on /dev/null
makes Qt's start-up slower here, by tens of milliseconds, for reasons of its own).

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
    subprocess.run(args, check=True, capture_output=True, env=env, timeout=60)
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

        window, minimal, listed = [], [], []
        timed([WINDOW, image], env)  # warm the file cache and the font cache once
        timed([MINIMAL], env)
        timed([MINIMAL, "--list"], env)
        for _ in range(ROUNDS):
            window.append(timed([WINDOW, image], env))
            minimal.append(timed([MINIMAL], env))
            listed.append(timed([MINIMAL, "--list"], env))

        def show(what, times):
            print("%-26s median %.1f ms (min %.1f, max %.1f)" % (what, statistics.median(times) * 1e3, min(times) * 1e3, max(times) * 1e3))

        show("window with a full image:", window)
        show("minimal empty window:", minimal)
        show("minimal list of 80 rows:", listed)
        r = statistics.median([w / m for w, m in zip(window, minimal)])
        rl = statistics.median([w / m for w, m in zip(window, listed)])
        rm = statistics.median([l / m for l, m in zip(listed, minimal)])
        print("window / empty window: %.2f x  (bar %.1f x)" % (r, BAR))
        print("window / minimal list: %.2f x  (the minimal list itself: %.2f x the empty window)" % (rl, rm))
        return 0 if r <= BAR else 1
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
