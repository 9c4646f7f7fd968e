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
makes Qt's start-up slower here, by tens of milliseconds, for reasons of its own). Each program
prints a line once its first paint is done: the time to that line is the start-up, the time to
the exit (which includes writing the window's settings as it closes) is shown beside it.

    tests/bench/startup_bench.py [BUILD] [--x11]   (default: build-release; needs its platterkin-cli too)

With --x11 the same comparison also runs on an X server of its own (Xvfb, the xcb platform), once
without a window manager and once under openbox, which maps the windows it manages itself.
"""
import contextlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
X11 = "--x11" in sys.argv[1:]
POSITIONAL = [a for a in sys.argv[1:] if a != "--x11"]
BUILD = POSITIONAL[0] if POSITIONAL else os.path.join(ROOT, "build-release")
CLI = os.path.join(BUILD, "src/cli/platterkin-cli")
WINDOW = os.path.join(BUILD, "tests/bench/startup_platterkin")
MINIMAL = os.path.join(BUILD, "tests/bench/startup_minimal_window")
ROUNDS = 21
BAR = 1.3


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def timed(args, env):
    """Seconds from the start to the line the program prints once drawn, and to its exit."""
    start = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    line = p.stdout.readline()
    drawn = time.perf_counter()
    _, err = p.communicate(timeout=60)
    end = time.perf_counter()
    if p.returncode != 0 or line != b"drawn\n":
        sys.exit("startup_bench: %s ended with status %d, printed %r: %s" % (args[0], p.returncode, line, err.decode(errors="replace")))
    return drawn - start, end - start


def compare(label, image, env):
    """The three programs in turn on one platform; prints the ratios, gives 1 when over the bar."""
    print("-- %s --" % label)
    runs = {"window": [], "minimal": [], "listed": []}
    commands = {"window": [WINDOW, image], "minimal": [MINIMAL], "listed": [MINIMAL, "--list"]}
    for args in commands.values():
        timed(args, env)  # warm the file cache and the font cache once
    for _ in range(ROUNDS):
        for name, args in commands.items():
            runs[name].append(timed(args, env))

    def show(what, name, which):
        times = [t[which] for t in runs[name]]
        print("%-30s median %.1f ms (min %.1f, max %.1f)" % (what, statistics.median(times) * 1e3, min(times) * 1e3, max(times) * 1e3))

    def ratio(a, b, which):
        return statistics.median([x[which] / y[which] for x, y in zip(runs[a], runs[b])])

    status = 0
    for which, moment in ((0, "drawn"), (1, "exit")):
        print("from the start to the %s:" % ("first paint" if which == 0 else "exit"))
        show("  window with a full image:", "window", which)
        show("  minimal empty window:", "minimal", which)
        show("  minimal list of 80 rows:", "listed", which)
        r = ratio("window", "minimal", which)
        print("  window / empty window: %.2f x  (bar %.1f x)" % (r, BAR))
        print("  window / minimal list: %.2f x  (the minimal list itself: %.2f x the empty window)"
              % (ratio("window", "listed", which), ratio("listed", "minimal", which)))
        if which == 0 and r > BAR:
            status = 1
    print("load %.2f %.2f %.2f" % os.getloadavg())
    return status


@contextlib.contextmanager
def x_display(manager):
    """An X server of its own on a free display number, with openbox on it when asked."""
    number = next(n for n in range(90, 200) if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                  and not os.path.exists("/tmp/.X%d-lock" % n))
    display = ":%d" % number
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wm = None
    try:
        for _ in range(200):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                break
            time.sleep(0.05)
        else:
            sys.exit("startup_bench: Xvfb %s did not start" % display)
        if manager:
            wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # openbox sets the root window's manager check once it runs (xprop is in x11-utils;
            # without it, a second's wait).
            if not shutil.which("xprop"):
                time.sleep(1)
            for _ in range(100 if shutil.which("xprop") else 0):
                if subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=dict(os.environ, DISPLAY=display),
                                  capture_output=True, text=True).stdout.find("window id") >= 0:
                    break
                time.sleep(0.05)
        yield display
    finally:
        for p in (wm, server):
            if p:
                p.terminate()
                p.wait()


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

        status = compare("offscreen", image, env)
        if X11:
            for manager in (False, True):
                with x_display(manager) as display:
                    xenv = dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=display)
                    xenv.pop("WAYLAND_DISPLAY", None)
                    compare("X11 (Xvfb), " + ("openbox" if manager else "no window manager"), image, xenv)
        return status
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
