#!/usr/bin/env python3
"""What a collection of disk images costs, side by side with the tools everyone has. Prints ratios,
never judges (no bar, exit status 0 unless something could not run).

Each comparison runs its two commands in turn, A B A B ..., after one warm-up of each, and takes
the median of the ratios pair by pair, so that the machine's drift touches both alike. Times are
whole processes (wall clock from start to exit, CPU as the kernel accounts the finished child).
The load average is printed before and after: on a shared machine quote the ratios with it.

    tests/bench/collection_bench.py [--cli PATH] [--count N] [--rounds N] [--jobs N]
                                    [--fuzz SECONDS] [--window] [--keep DIR]

  --cli     the tool (default build-release/src/cli/platterkin-cli)
  --count   images in the collection (default 1,000)
  --rounds  pairs per comparison (default 7)
  --jobs    workers for the many-core figure (default: every core)
  --fuzz    also run each fuzz target of build-fuzz-fast for SECONDS and print its exec/s
  --window  also time the window's start-up beside a bare Qt window with an 80-row list
            (tests/bench/startup_bench.py --x11: offscreen, and on Xvfb with and without openbox)
  --keep    build the collection in DIR and leave it there (one already there is used again)
"""
import argparse
import gzip
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(ROOT, "tests/fixtures")


def parse():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", default=os.path.join(ROOT, "build-release/src/cli/platterkin-cli"))
    p.add_argument("--count", type=int, default=1000)
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("--fuzz", type=int, default=0)
    p.add_argument("--window", action="store_true")
    p.add_argument("--keep")
    return p.parse_args()


ARGS = parse()
CLI = ARGS.cli


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.DEVNULL, **kw)


def once(args):
    """Wall and CPU seconds of one whole process; output thrown away."""
    start = time.perf_counter()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit("collection_bench: %s ended with status %d" % (args[:3], os.waitstatus_to_exitcode(status)))
    return wall, usage.ru_utime + usage.ru_stime


def paired(a, b, rounds=None):
    """Median of A/B pair by pair (wall), with A's and B's median wall seconds."""
    rounds = rounds or ARGS.rounds
    once(a)
    once(b)
    ratios, wa, wb = [], [], []
    for _ in range(rounds):
        ta, _ = once(a)
        tb, _ = once(b)
        ratios.append(ta / tb)
        wa.append(ta)
        wb.append(tb)
    return statistics.median(ratios), statistics.median(wa), statistics.median(wb)


def cpu_ms(args, rounds=None):
    """Median CPU milliseconds of one process."""
    rounds = rounds or ARGS.rounds
    once(args)
    return 1000 * statistics.median(once(args)[1] for _ in range(rounds))


def load():
    return "load %.2f %.2f %.2f" % os.getloadavg()


def line(what, ratio, goal, detail=""):
    print("%-62s %6.2fx  (goal %s)%s" % (what, ratio, goal, ("  " + detail) if detail else ""))


def has_option(verb, option):
    out = subprocess.run([CLI, verb, "--help"], capture_output=True, text=True).stdout
    return option in out


def collection_names(work):
    """The images' paths, raw and gzip-compressed."""
    raw = [os.path.join(work, "raw", "img%04d.%s" % (i, "dsk" if i % 2 == 0 else "sad")) for i in range(ARGS.count)]
    return raw, [os.path.join(work, "gz", os.path.basename(img) + ".gz") for img in raw]


def kept_collection(work):
    """The collection a previous --keep left in WORK, when it is whole and of COUNT images."""
    raw, gz = collection_names(work)
    for folder in ("raw", "gz"):
        if not os.path.isdir(os.path.join(work, folder)) or len(os.listdir(os.path.join(work, folder))) != ARGS.count:
            return None
    if not all(os.path.isfile(p) for p in raw + gz + [os.path.join(work, "base.dsk")]):
        return None
    return raw, gz


def build_collection(work):
    """COUNT different full disks (80 files of 19 sectors, each disk its own name), half .dsk and
    half .sad; the same disks gzip-compressed; a folder tree of them for find. A whole collection
    of COUNT images already in WORK (from --keep) is used as it is; anything else there is made anew."""
    kept = kept_collection(work)
    if kept:
        print("using the collection in %s" % work)
        return kept
    for folder in ("raw", "gz"):
        shutil.rmtree(os.path.join(work, folder), ignore_errors=True)
    base = os.path.join(work, "base.dsk")
    if os.path.exists(base):
        os.remove(base)
    run([CLI, "new", base, "--format", "masterdos", "--name", "BENCH"])
    payloads = []
    for i in range(80):
        p = os.path.join(work, "f%02d.bin" % i)
        with open(p, "wb") as f:
            f.write(bytes((i * 7 + j) & 0xFF for j in range(9600)))
        payloads.append(p)
    run([CLI, "put", base] + payloads)
    raw, gz = collection_names(work)
    os.makedirs(os.path.join(work, "raw"))
    os.makedirs(os.path.join(work, "gz"))
    for i, (img, packed) in enumerate(zip(raw, gz)):
        run([CLI, "convert", base, img])
        run([CLI, "label", img, "DISK%04d" % i])
        with open(img, "rb") as f, gzip.open(packed, "wb", compresslevel=6) as g:
            g.write(f.read())
    return raw, gz


def fixture(work, name):
    """A fixture unpacked into the work folder (view reads the .gz as well; unpacked, the figure
    is the view's own)."""
    out = os.path.join(work, name[:-3])
    with gzip.open(os.path.join(FIXTURES, name), "rb") as f, open(out, "wb") as o:
        o.write(f.read())
    return out


def main():
    print(load(), "| %d cores" % os.cpu_count())
    work = ARGS.keep or tempfile.mkdtemp(prefix="platterkin-collection-")
    os.makedirs(work, exist_ok=True)
    try:
        raw, gz = build_collection(work)
        n = len(raw)
        pool = has_option("ls", "--jobs")
        one = ["-j1"] if pool else []
        for f in raw + gz:  # into the page cache
            with open(f, "rb") as h:
                h.read()

        print("\n-- listing %d cached images --" % n)
        r, t_ls, t_cat = paired([CLI, "ls", "--json"] + one + raw, ["cat"] + raw)
        line("ls --json, one worker / cat of the same raw images", r, "<= 0.5",
             "(%.0f vs %.0f us per image)" % (1e6 * t_ls / n, 1e6 * t_cat / n))
        if has_option("ls", "--hash"):
            r, t_hash, _ = paired([CLI, "ls", "--json", "--hash"] + one + raw, ["cat"] + raw)
            line("ls --json --hash, one worker / cat", r, "-", "(%.0f us per image)" % (1e6 * t_hash / n))
        r_text, _, _ = paired([CLI, "ls"] + one + raw, ["cat"] + raw)
        line("ls (text), one worker / cat", r_text, "-")
        t_ls_many = t_ls
        if pool:
            r, t_ls_many, _ = paired([CLI, "ls", "--json", "-j%d" % ARGS.jobs] + raw, [CLI, "ls", "--json", "-j1"] + raw)
            line("ls --json -j%d / one worker (speed-up is the inverse)" % ARGS.jobs, r, "<= 0.167 (6x)",
                 "(%.1fx faster)" % (1 / r))
        else:
            print("(no -j: one worker only)")
        r, t_gz, t_zcat = paired([CLI, "ls", "--json"] + one + gz, ["zcat"] + gz)
        line("ls --json of the same gzip-compressed, one worker / zcat", r, "<= 0.5",
             "(%.0f vs %.0f us per image)" % (1e6 * t_gz / n, 1e6 * t_zcat / n))
        t_gz_many = t_gz
        if pool:
            r, t_gz_many, _ = paired([CLI, "ls", "--json", "-j%d" % ARGS.jobs] + gz, [CLI, "ls", "--json", "-j1"] + gz)
            line("ls --json -j%d of the gzip-compressed / one worker" % ARGS.jobs, r, "-", "(%.1fx faster)" % (1 / r))

        print("\n-- one process per image (50 images) --")
        fifty = raw[:50]
        loop = 'for f; do "$0" ls "$f"; done'
        stand_in = 'for f; do /bin/true; cat "$f"; done'
        r, _, _ = paired(["sh", "-c", loop, CLI] + fifty, ["sh", "-c", stand_in, "x"] + fifty)
        line("one ls process per image / (/bin/true + cat) per image", r, "<= 1.3")
        r, _, _ = paired(["sh", "-c", 'for f; do "$0" --version; done', CLI] + fifty,
                         ["sh", "-c", 'for f; do /bin/true; done', "x"] + fifty)
        line("a process that only starts (--version) / /bin/true", r, "-")

        print("\n-- converters: CPU of one whole process --")
        screens = fixture(work, "screens.mgt.gz")
        basic = fixture(work, "basic-program.mgt.gz")
        png = os.path.join(work, "out.png")
        modes = {}
        for number, mode in ((4, 4), (3, 3), (2, 2), (1, 1)):
            modes[mode] = cpu_ms([CLI, "view", screens, str(number), "--png", png])
        print("view --png of a screen, mode 4/3/2/1: %s ms CPU (goal <= 10)" %
              " / ".join("%.1f" % modes[m] for m in (4, 3, 2, 1)))
        print("view of a BASIC program (listing): %.1f ms CPU (goal <= 10)" % cpu_ms([CLI, "view", basic, "1"]))
        print("view --hex of a 24 K screen: %.1f ms CPU (goal <= 10)" % cpu_ms([CLI, "view", "--hex", screens, "4"]))
        listing = os.path.join(work, "prog.txt")
        with open(listing, "w") as f:
            subprocess.run([CLI, "view", basic, "1"], stdout=f, check=True)
        shutil.copy(os.path.join(work, "base.dsk"), os.path.join(work, "put.dsk"))
        target = os.path.join(work, "empty.dsk")
        if os.path.exists(target):  # from a kept collection
            os.remove(target)
        run([CLI, "new", target])
        run([CLI, "view", screens, "4", "--png", png])
        # put --screen takes 256x192 for mode 4; a 512x384 view is halved with ImageMagick when it
        # is there (the package list has it), else this figure is skipped.
        small = os.path.join(work, "small.png")
        if shutil.which("convert"):
            run(["convert", png, "-sample", "256x192!", "PNG24:" + small])
            tmp = os.path.join(work, "t.dsk")

            def put_cpu(args):
                best = []
                for _ in range(ARGS.rounds):
                    shutil.copy(target, tmp)
                    best.append(once([CLI, "put", tmp] + args)[1])
                return 1000 * statistics.median(best)
            print("put --screen of a 256x192 PNG: %.1f ms CPU (goal <= 10)" % put_cpu(["--screen", small]))
            print("put --basic of a listing: %.1f ms CPU (goal <= 10)" % put_cpu(["--basic", listing]))
        print("(/bin/true for scale: %.1f ms CPU)" % cpu_ms(["/bin/true"]))

        collection = {"ls --json": t_ls_many / n, "ls --json of .gz": t_gz_many / n}
        if has_option("find", "--name"):
            print("\n-- collection commands, every core --")
            folders = [os.path.join(work, "raw"), os.path.join(work, "gz")]
            r, t_find, _ = paired([CLI, "find", "--name", "F1*"] + folders, ["cat"] + raw + gz)
            line("find --name 'F1*' over the raw and gz folders / cat of them", r, "-",
                 "(%.0f us per image)" % (1e6 * t_find / (2 * n)))
            collection["find by name"] = t_find / (2 * n)
            r, t_find_hash, _ = paired([CLI, "find", "--hash", "00000000"] + folders, ["cat"] + raw + gz)
            line("find --hash over both folders (every file hashed) / cat", r, "-",
                 "(%.0f us per image)" % (1e6 * t_find_hash / (2 * n)))
            collection["find by hash"] = t_find_hash / (2 * n)
            r, t_dupes, _ = paired([CLI, "dupes"] + folders, ["cat"] + raw + gz)
            line("dupes over both folders / cat of them", r, "-", "(%.0f us per image)" % (1e6 * t_dupes / (2 * n)))
            collection["dupes"] = t_dupes / (2 * n)
            r, _, _ = paired([CLI, "dupes", "-j1"] + folders, ["sh", "-c", 'cat "$@" | md5sum', "x"] + raw + gz)
            line("dupes, one worker / md5sum of the same files", r, "-")

        if ARGS.fuzz:
            print("\n-- fuzz targets, %d s each (build-fuzz-fast) --" % ARGS.fuzz)
            bindir = os.path.join(ROOT, "build-fuzz-fast/tests/fuzz")
            kept = os.path.join(ROOT, "tests/fuzz/seeds")
            made = os.path.join(work, "seeds")
            if os.access(os.path.join(bindir, "make_fuzz_seeds"), os.X_OK):
                os.makedirs(made, exist_ok=True)
                run([os.path.join(bindir, "make_fuzz_seeds"), made])
            for target in sorted(os.listdir(bindir)) if os.path.isdir(bindir) else []:
                path = os.path.join(bindir, target)
                if not target.endswith("_fuzzer") or not os.access(path, os.X_OK):
                    continue
                corpus = tempfile.mkdtemp(prefix="fuzz-", dir=work)
                args = [path, "-max_total_time=%d" % ARGS.fuzz, "-max_len=16384", "-print_final_stats=1",
                        "-artifact_prefix=%s/" % corpus, corpus]
                args += [os.path.join(d, target) for d in (made, kept) if os.path.isdir(os.path.join(d, target))]
                done = subprocess.run(args, capture_output=True, text=True)
                m = re.search(r"stat::number_of_executed_units:\s*(\d+)", done.stderr)
                t = re.search(r"stat::average_exec_per_sec:\s*(\d+)", done.stderr)
                rate = int(t.group(1)) if t else 0
                print("%-28s %8d exec/s (goal >= 2,000)%s" % (target, rate, "" if done.returncode == 0 else
                      "  stopped at a finding after %s runs" % (m.group(1) if m else "?")))

        if ARGS.window:
            print("\n-- the window's start-up (startup_bench.py) --")
            build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(CLI))))
            sys.stdout.flush()
            subprocess.run([sys.executable, os.path.join(ROOT, "tests/bench/startup_bench.py"), build, "--x11"])

        print("\n-- 100,000 images at these rates (%d workers) --" % (ARGS.jobs if pool else 1))
        for what, per in collection.items():
            print("%-10s %.0f us per image -> %.1f s for 100,000" % (what, 1e6 * per, 1e5 * per))
        print("\n" + load())
        return 0
    finally:
        if not ARGS.keep:
            shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
