#!/usr/bin/env python3
"""How close `put --screen` comes to a picture, against ImageMagick doing the same job.

Pictures made here by ImageMagick (two gradients, a plasma, a photo-like picture, a flat cartoon)
are made into SAM screens by platterkin-cli (`put --screen --mode M [--dither fs]`, then
`view --png`), and by ImageMagick's own `-remap` to a palette of the same mode:
  * "IM, our palette": -remap to the colours our screen uses (the same palette, so this compares
    only the mapping of pixels to it);
  * "IM, own palette": ImageMagick's own quantizer (-colors K) with its colours taken to their
    nearest SAM colours, then -remap to those (a palette of at most K SAM colours).
each without dithering and with -dither FloydSteinberg. The error against the source is printed
as PSNR (dB, higher is better) and mean CIE76 colour difference (dE, lower is better). Modes 1 and
2 limit each cell to two colours; ImageMagick's remap has no such limit, so for them its figures
are only a bound.

Exits 1 when, in mode 3 or 4, ours is worse than ImageMagick's with the same dithering by both
measures: PSNR lower by more than 0.1 dB and mean dE higher by more than 0.1. (Dithered pictures
are judged by the eye's mix of neighbouring pixels, which neither measure sees: our dithered
palette is chosen for that mix, and can lose on PSNR while winning on dE.)

    tests/bench/quantizer_bench.py [path/to/platterkin-cli]
        (default: build-release/src/cli/platterkin-cli)
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLI = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-release/src/cli/platterkin-cli")
# ImageMagick's own program, not a wrapper that may stand in front of it on the PATH.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else shutil.which("convert")

PICTURES = {
    "gradient red-blue": ["-size", "{w}x192", "gradient:red-blue", "-rotate", "0"],
    "gradient radial": ["-size", "{w}x192", "radial-gradient:yellow-navy"],
    "plasma": ["-seed", "7", "-size", "{w}x192", "plasma:fractal", "-blur", "0x1"],
    "photo-like": ["rose:", "-filter", "Lanczos", "-resize", "{w}x192!", "-seed", "3", "-attenuate", "0.3",
                   "+noise", "Gaussian"],
    "flat cartoon": ["-size", "{w}x192", "xc:skyblue",
                     "-fill", "forestgreen", "-draw", "rectangle 0,140 {w},192",
                     "-fill", "gold", "-draw", "circle {c},50 {c2},50",
                     "-fill", "firebrick", "-draw", "polygon {a},140 {b},80 {d},140",
                     "-fill", "white", "-draw", "rectangle {e},100 {f},140",
                     "-fill", "black", "-draw", "rectangle {g},115 {h},140"],
}
MODES = [4, 3, 2, 1]
COLOURS = {1: 16, 2: 16, 3: 4, 4: 16}


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def sam_colour(n):
    half = (n >> 3) & 1
    levels = [((n >> 5) & 1) * 4 + ((n >> 1) & 1) * 2 + half,
              ((n >> 6) & 1) * 4 + ((n >> 2) & 1) * 2 + half,
              ((n >> 4) & 1) * 4 + (n & 1) * 2 + half]
    return bytes((l * 255 + 3) // 7 for l in levels)


def read_rgb(path, width):
    """The picture's pixels as bytes, at the given width and 192 rows (scaled by sampling)."""
    out = run([CONVERT, path, "-sample", f"{width}x192!", "-depth", "8", "rgb:-"]).stdout
    assert len(out) == width * 192 * 3, (path, len(out))
    return out


def lab(rgb):
    def lin(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


LAB = {}


def errors(a, b):
    """PSNR in dB and mean CIE76 dE of two pictures' bytes."""
    se = 0
    de = 0.0
    n = len(a) // 3
    for i in range(0, len(a), 3):
        pa, pb = a[i:i + 3], b[i:i + 3]
        se += sum((x - y) ** 2 for x, y in zip(pa, pb))
        if pa != pb:
            la = LAB.get(pa) or LAB.setdefault(pa, lab(pa))
            lb = LAB.get(pb) or LAB.setdefault(pb, lab(pb))
            de += math.dist(la, lb)
    mse = se / (3 * n)
    psnr = 99.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)
    return psnr, de / n


def main():
    if not os.path.exists(CLI):
        sys.exit(f"{CLI} is missing: build it first (cmake --preset release && cmake --build build-release "
                 "--target platterkin-cli)")
    work = tempfile.mkdtemp(prefix="quantizer-bench-")
    sam = os.path.join(work, "sam128.ppm")
    with open(sam, "wb") as f:
        f.write(b"P6 128 1 255\n" + b"".join(sam_colour(n) for n in range(128)))
    disk = os.path.join(work, "d.mgt")
    run([CLI, "new", disk])
    failures = []
    rows = []
    count = 0
    for mode in MODES:
        width = 512 if mode == 3 else 256
        for name, recipe in PICTURES.items():
            k = width // 256
            fill = dict(w=width, c=200 * k, c2=228 * k, a=40 * k, b=80 * k, d=120 * k, e=150 * k, f=220 * k,
                        g=175 * k, h=195 * k)
            source = os.path.join(work, f"src-{mode}-{name.replace(' ', '_')}.png")
            run([CONVERT] + [part.format(**fill) for part in recipe] + ["-depth", "8", "-type", "TrueColor",
                                                                          f"PNG24:{source}"])
            src = read_rgb(source, width)
            row = [name, mode]
            for dither, im_dither in (("none", "None"), ("fs", "FloydSteinberg")):
                count += 1
                sam_name = f"p{count}"
                run([CLI, "put", "--screen", "--mode", str(mode), "--dither", dither, "--name", sam_name, disk,
                     source])
                ours_png = os.path.join(work, f"ours-{count}.png")
                run([CLI, "view", disk, sam_name, "--png", ours_png])
                run([CLI, "rm", disk, sam_name])
                ours = read_rgb(ours_png, width)
                palette = os.path.join(work, f"pal-{count}.png")
                run([CONVERT, ours_png, "-unique-colors", palette])
                im_ours = os.path.join(work, f"im-ours-{count}.png")
                run([CONVERT, source, "-dither", im_dither, "-remap", palette, im_ours])
                own = os.path.join(work, f"own-pal-{count}.png")
                run([CONVERT, source, "+dither", "-colors", str(COLOURS[mode]), "-unique-colors",
                     "-remap", sam, own])
                im_own = os.path.join(work, f"im-own-{count}.png")
                run([CONVERT, source, "-dither", im_dither, "-remap", own, im_own])
                e_ours = errors(src, ours)
                e_im_ours = errors(src, read_rgb(im_ours, width))
                e_im_own = errors(src, read_rgb(im_own, width))
                row += [e_ours, e_im_ours, e_im_own]
                for im in (e_im_ours, e_im_own):
                    if mode in (3, 4) and e_ours[0] + 0.1 < im[0] and e_ours[1] > im[1] + 0.1:
                        failures.append(f"{name}, mode {mode}, dither {dither}: ours {e_ours[0]:.2f} dB "
                                        f"{e_ours[1]:.1f} dE, ImageMagick {im[0]:.2f} dB {im[1]:.1f} dE")
            rows.append(row)

    def cell(e):
        return f"{e[0]:5.2f} / {e[1]:4.1f}"
    print("PSNR dB / mean dE76 against the source (higher PSNR, lower dE is better)")
    print()
    print("| picture | mode | ours | IM, our palette | IM, own palette | ours FS | IM FS, our palette | "
          "IM FS, own palette |")
    print("|---|---|---|---|---|---|---|---|")
    for r in rows:
        print(f"| {r[0]} | {r[1]} | " + " | ".join(cell(e) for e in r[2:]) + " |")
    shutil.rmtree(work)
    if failures:
        print("\nWorse than ImageMagick:\n  " + "\n  ".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
