#!/usr/bin/env python3
"""Writes src/app/ColonyGlue.ico: three honeycomb cells, the colony, in
amber with dark outlines, at 16, 32 and 48 pixels, 32-bit with alpha.

The picture is drawn from geometry here, so it is changed by editing this
script and running it again; the .ico is committed beside it so a build
needs no Python. Usage: tools/make_icon.py [OUTPUT]
"""
import math
import os
import struct
import sys

SIZES = (16, 32, 48)
SAMPLES = 4  # per pixel side: anti-aliased edges
RADIUS = 0.27
ROOT3 = math.sqrt(3.0)
WIDTH = ROOT3 * RADIUS
CENTRES = (
    (0.5 - WIDTH / 2, 0.30),
    (0.5 + WIDTH / 2, 0.30),
    (0.5, 0.30 + 1.5 * RADIUS),
)
OUTLINE = (90, 50, 10)
FILL_TOP = (255, 200, 60)
FILL_BOTTOM = (225, 135, 0)


def in_hexagon(x, y, cx, cy, r):
    """Point inside a hexagon with a vertex at the top, centre cx, cy."""
    dx, dy = abs(x - cx), abs(y - cy)
    return dx <= ROOT3 / 2 * r and dy <= r - dx / ROOT3


def colour_at(x, y, line):
    """RGBA of one sample: outline, fill, or nothing."""
    for cx, cy in CENTRES:
        if in_hexagon(x, y, cx, cy, RADIUS):
            if in_hexagon(x, y, cx, cy, RADIUS - line):
                t = min(1.0, max(0.0, (y - (cy - RADIUS)) / (2 * RADIUS)))
                rgb = tuple(round(a + (b - a) * t) for a, b in zip(FILL_TOP, FILL_BOTTOM))
                return rgb + (255,)
            return OUTLINE + (255,)
    return (0, 0, 0, 0)


def render(size):
    """Rows of (r, g, b, a), top row first, alpha-weighted average of samples."""
    line = 1.4 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    r, g, b, a = colour_at(x, y, line)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
        rows.append(row)
    return rows


def icon_image(size):
    """One icon entry: BITMAPINFOHEADER, BGRA rows bottom-up, AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(
        bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "src", "app", "ColonyGlue.ico")
    out = sys.argv[1] if len(sys.argv) > 1 else default
    images = [icon_image(s) for s in SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data += b"".join(images)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
