#!/usr/bin/env python3
"""Writes a colour lookup strip for a PostVolume: N slices of N x N side by side, red
across a slice, green rising up the picture, blue from slice to slice.

    scripts/make_lookup.py assets/looks/showroom.png

The grade is the game's battle look: a little contrast, warm light, cool shadows."""
import struct
import sys
import zlib

SIZE = 16


def grade(r, g, b):
    lum = 0.3 * r + 0.59 * g + 0.11 * b
    # A gentle S-curve around the middle grey.
    def curve(v):
        return v + 0.12 * (v - 0.5) * (1 - abs(2 * v - 1))
    r, g, b = curve(r), curve(g), curve(b)
    shadow = max(0.0, 1 - lum * 2)  # 1 in the darks, 0 from the mid-tones up
    light = max(0.0, lum * 2 - 1)   # 1 in the highlights
    r += 0.035 * light - 0.02 * shadow
    g += 0.012 * light
    b += -0.03 * light + 0.035 * shadow
    return [min(1.0, max(0.0, v)) for v in (r, g, b)]


def main(path):
    n = SIZE
    rows = []
    for y in range(n):
        green = (n - 1 - y) / (n - 1)  # the file's top row is the strip's highest green
        row = bytearray([0])  # no filter
        for blue_index in range(n):
            for red_index in range(n):
                rgb = grade(red_index / (n - 1), green, blue_index / (n - 1))
                row += bytes(round(v * 255) for v in rgb) + b"\xff"
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n * n, n, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
