#!/usr/bin/env python3
"""Field-solver reference for tests/resonators/TemPairFieldCheckTest.cpp.

Two round rods, or two rectangular bars, centred between two ground planes b apart
(air), at the diameter or width and the gap that the TEM spacing solver gives for the
even- and odd-mode impedances Ze, Zo asked for. Each cross-section is drawn as a
24-bit bitmap (green = ground, red and blue = the two conductors, white = air) with
b = B pixels and side walls 1.5 b beyond the conductors, and solved with atlc
(Debian package atlc, finite differences), which reports Zodd and Zeven.

The geometry rows come from the test itself:
    CORVANE_PRINT_TEM_PAIRS=1 build/test/tests/test_resonators \
        --gtest_filter='TemPair*Print*'
Run:  python3 tem_pair_atlc.py > tem_pair_atlc.txt     (a few minutes)
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

B = 300  # pixels between the ground planes

ROWS = [
    # kind Ze Zo t/b width/b gap/b
    ("rod", 70, 50, 0.0, 0.48107, 0.33415),
    ("bar", 70, 50, 0.2, 0.73401, 0.28691),
    ("rod", 60, 52, 0.0, 0.50255, 0.57036),
    ("bar", 60, 52, 0.2, 0.79396, 0.52116),
]

GREEN, RED, BLUE, WHITE = (0, 255, 0), (255, 0, 0), (0, 0, 255), (255, 255, 255)


def draw(kind, t, width, gap):
    w = width * B
    g = gap * B
    margin = 1.5 * B
    nx = int(round(2 * margin + 2 * w + g)) + 2
    ny = B + 2
    cx = nx / 2.0
    cy = ny / 2.0
    left_c = cx - g / 2 - w / 2   # centre of the left conductor
    right_c = cx + g / 2 + w / 2
    px = [[WHITE] * nx for _ in range(ny)]
    for y in range(ny):
        for x in range(nx):
            if y == 0 or y == ny - 1 or x == 0 or x == nx - 1:
                px[y][x] = GREEN
                continue
            X, Y = x + 0.5, y + 0.5
            for centre, colour in ((left_c, RED), (right_c, BLUE)):
                if kind == "rod":
                    inside = (X - centre) ** 2 + (Y - cy) ** 2 <= (w / 2) ** 2
                else:
                    inside = abs(X - centre) <= w / 2 and abs(Y - cy) <= t * B / 2
                if inside:
                    px[y][x] = colour
    return px


def write_bmp(path, px):
    ny, nx = len(px), len(px[0])
    row = (3 * nx + 3) & ~3
    size = 54 + row * ny
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", size, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, nx, ny, 1, 24, 0, row * ny, 2835, 2835, 0, 0))
        for y in range(ny - 1, -1, -1):
            line = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in px[y])
            f.write(line + b"\0" * (row - 3 * nx))


def solve(path):
    out = subprocess.run(["atlc", path], capture_output=True, text=True, check=True).stdout
    odd = float(re.search(r"Zodd\s*=\s*([0-9.]+)", out).group(1))
    even = float(re.search(r"Zeven\s*=\s*([0-9.]+)", out).group(1))
    return even, odd


def main():
    print("# kind Ze Zo t/b width/b gap/b Zeven_atlc Zodd_atlc   (b = %d pixels)" % B)
    with tempfile.TemporaryDirectory() as tmp:
        for kind, ze, zo, t, width, gap in ROWS:
            path = os.path.join(tmp, "%s_%d_%d.bmp" % (kind, ze, zo))
            write_bmp(path, draw(kind, t, width, gap))
            even, odd = solve(path)
            print("%s %g %g %g %.5f %.5f %.3f %.3f" % (kind, ze, zo, t, width, gap, even, odd))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
