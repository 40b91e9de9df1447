#!/usr/bin/env python3
"""Draws the quiz's shape pictures (quiz_*.png, 64 x 64, two-colour) beside this script."""
import math, os, struct, zlib

SIZE = 64

def inside_polygon(x, y, pts):
    hit = False
    for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit

def star(n=5, r1=29, r2=12):
    return [(32 + (r1 if k % 2 == 0 else r2) * math.sin(k * math.pi / n),
             33 - (r1 if k % 2 == 0 else r2) * math.cos(k * math.pi / n)) for k in range(2 * n)]

SHAPES = {
    "quiz_circle": ((230, 40, 40), lambda x, y: (x - 32) ** 2 + (y - 32) ** 2 <= 27 ** 2),
    "quiz_square": ((40, 90, 230), lambda x, y: 8 <= x < 56 and 8 <= y < 56),
    "quiz_triangle": ((40, 170, 60), lambda x, y: inside_polygon(x, y, [(32, 5), (59, 57), (5, 57)])),
    "quiz_star": ((245, 200, 20), lambda x, y: inside_polygon(x, y, star())),
    "quiz_heart": ((235, 90, 160), lambda x, y: ((x - 32) / 21) ** 2 + ((37 - y) / 21 - abs((x - 32) / 21) ** 0.7) ** 2 <= 1),
}

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def png(colour, test):
    rows = b""
    for y in range(SIZE):
        bits = [1 if test(x + 0.5, y + 0.5) else 0 for x in range(SIZE)]
        rows += b"\0" + bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, SIZE, 8))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 1, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes((255, 255, 255) + colour)) + chunk(b"tRNS", b"\0")
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

here = os.path.dirname(os.path.abspath(__file__))
for name, (colour, test) in SHAPES.items():
    with open(os.path.join(here, name + ".png"), "wb") as f:
        f.write(png(colour, test))
