#!/usr/bin/env python3
"""Draws the pictures of the game's screens into Images/ beside this script (RGBA PNGs, white or
light grey shapes, so each widget's colour tints them):

  ui_button      a rounded button frame with a soft top light and a darker rim
  ui_panel       a rounded panel for popups, the description panel and the HUD's boxes
  ui_circle      a filled disc (round buttons, the radial clock fill, the minimap's player dot)
  ui_ring        a ring (the joystick's base, the quiz clock's frame, the minimap's frame)
  ui_knob        a shaded disc (the joystick's knob)
  ui_bar         a rounded bar (progress strips, the lives bar, the loading bar's fill)
  icon_*         white pictograms on transparency: pause, play, home, retry, next, share, star,
                 exit, hand (the action button), car, walk, skip, sound, gas, brake, left, right,
                 question, check, cross
The files are committed; run this again only to change them: python3 ui_images.py
"""
import math, os, struct, zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Images")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png(name, width, height, pixel):
    """`pixel(x, y)` gives (r, g, b, a) in 0..1 at a pixel's centre."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            rows += bytes(max(0, min(255, round(v * 255))) for v in (r, g, b, a))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(data)


def cover(d):
    """Coverage of a pixel by a shape whose signed distance at its centre is `d` (antialiased)."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def segment(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def polygon(x, y, pts):
    """Signed distance to a polygon (negative inside)."""
    d = min(segment(x, y, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    inside = False
    for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return -d if inside else d


def union(*ds):
    return min(ds)


def frame(name, w, h, radius, rim):
    """A button or panel: light body, a lighter top half, a darker rim of `rim` pixels."""
    def px(x, y):
        d = rounded_box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius)
        a = cover(d)
        shade = 0.86 + 0.14 * (1 - y / h)          # light from above
        if d > -rim:
            shade *= 0.72                            # the rim
        elif y < h * 0.45 and d < -rim - 2:
            shade = min(1.0, shade + 0.06)           # the gloss of the upper half
        return (shade, shade, shade, a)
    write_png(name, w, h, px)


def disc_picture(name, size, fn):
    write_png(name, size, size, fn)


def icon(name, sdf, size=96):
    """A white pictogram: `sdf(x, y)` in a 0..1 square, negative inside."""
    def px(x, y):
        return (1, 1, 1, cover(sdf(x / size, y / size) * size))
    write_png("icon_" + name, size, size, px)


def ring_d(x, y, r, t):
    return abs(math.hypot(x - 0.5, y - 0.5) - r) - t


def arrow_head(tip, back, half):
    (tx, ty), (bx, by) = tip, back
    dx, dy = tx - bx, ty - by
    n = math.hypot(dx, dy)
    nx, ny = -dy / n * half, dx / n * half
    return [(tx, ty), (bx + nx, by + ny), (bx - nx, by - ny)]


def arc_d(x, y, r, t, a0, a1):
    """A ring's arc from angle a0 to a1 (degrees, clockwise from 12 o'clock)."""
    ang = math.degrees(math.atan2(x - 0.5, 0.5 - y)) % 360
    if a0 <= ang <= a1:
        return ring_d(x, y, r, t)
    ends = [(0.5 + r * math.sin(math.radians(a)), 0.5 - r * math.cos(math.radians(a))) for a in (a0, a1)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - t


STAR = [(0.5 + (0.42 if k % 2 == 0 else 0.18) * math.sin(k * math.pi / 5),
         0.53 - (0.42 if k % 2 == 0 else 0.18) * math.cos(k * math.pi / 5)) for k in range(10)]

ICONS = {
    "pause": lambda x, y: union(rounded_box(x, y, 0.36, 0.5, 0.08, 0.3, 0.03), rounded_box(x, y, 0.64, 0.5, 0.08, 0.3, 0.03)),
    "play": lambda x, y: polygon(x, y, [(0.3, 0.2), (0.8, 0.5), (0.3, 0.8)]),
    "home": lambda x, y: union(polygon(x, y, [(0.5, 0.14), (0.88, 0.48), (0.12, 0.48)]),
                               rounded_box(x, y, 0.5, 0.64, 0.26, 0.2, 0.02)) if not (0.42 < x < 0.58 and y > 0.6)
    else 0.02,
    "retry": lambda x, y: union(arc_d(x, y, 0.3, 0.06, 60, 350),
                                polygon(x, y, arrow_head((0.62, 0.12), (0.42, 0.2), 0.13))),
    "next": lambda x, y: union(polygon(x, y, [(0.2, 0.22), (0.52, 0.5), (0.2, 0.78)]),
                               polygon(x, y, [(0.5, 0.22), (0.82, 0.5), (0.5, 0.78)])),
    "skip": lambda x, y: union(polygon(x, y, [(0.16, 0.25), (0.45, 0.5), (0.16, 0.75)]),
                               polygon(x, y, [(0.45, 0.25), (0.74, 0.5), (0.45, 0.75)]),
                               rounded_box(x, y, 0.8, 0.5, 0.04, 0.25, 0.01)),
    "share": lambda x, y: union(math.hypot(x - 0.72, y - 0.24) - 0.11, math.hypot(x - 0.28, y - 0.5) - 0.11,
                                math.hypot(x - 0.72, y - 0.76) - 0.11, segment(x, y, 0.72, 0.24, 0.28, 0.5) - 0.04,
                                segment(x, y, 0.28, 0.5, 0.72, 0.76) - 0.04),
    "star": lambda x, y: polygon(x, y, STAR),
    "exit": lambda x, y: union(arc_d(x, y, 0.3, 0.06, 35, 325), rounded_box(x, y, 0.5, 0.3, 0.06, 0.2, 0.05)),
    "hand": lambda x, y: union(rounded_box(x, y, 0.5, 0.66, 0.24, 0.2, 0.1),
                               *[rounded_box(x, y, 0.32 + 0.12 * i, 0.4 - (0.06 if i in (1, 2) else 0), 0.05, 0.2, 0.05)
                                 for i in range(4)],
                               rounded_box(x, y, 0.22, 0.6, 0.06, 0.12, 0.05)),
    "car": lambda x, y: union(rounded_box(x, y, 0.5, 0.58, 0.38, 0.13, 0.06),
                              polygon(x, y, [(0.28, 0.46), (0.36, 0.28), (0.64, 0.28), (0.74, 0.46)]),
                              math.hypot(x - 0.3, y - 0.74) - 0.09, math.hypot(x - 0.7, y - 0.74) - 0.09),
    "walk": lambda x, y: union(math.hypot(x - 0.52, y - 0.15) - 0.08, segment(x, y, 0.5, 0.3, 0.45, 0.58) - 0.06,
                               segment(x, y, 0.45, 0.58, 0.3, 0.86) - 0.05, segment(x, y, 0.45, 0.58, 0.62, 0.86) - 0.05,
                               segment(x, y, 0.5, 0.34, 0.3, 0.48) - 0.04, segment(x, y, 0.5, 0.34, 0.7, 0.46) - 0.04),
    "sound": lambda x, y: union(polygon(x, y, [(0.16, 0.38), (0.3, 0.38), (0.5, 0.2), (0.5, 0.8), (0.3, 0.62), (0.16, 0.62)]),
                                arc_d(x - 0.08, y, 0.16, 0.035, 45, 135), arc_d(x - 0.08, y, 0.3, 0.035, 45, 135)),
    "left": lambda x, y: polygon(x, y, [(0.2, 0.5), (0.72, 0.2), (0.72, 0.8)]),
    "right": lambda x, y: polygon(x, y, [(0.8, 0.5), (0.28, 0.2), (0.28, 0.8)]),
    "up": lambda x, y: polygon(x, y, [(0.5, 0.18), (0.82, 0.72), (0.18, 0.72)]),
    "check": lambda x, y: union(segment(x, y, 0.2, 0.52, 0.42, 0.74) - 0.07, segment(x, y, 0.42, 0.74, 0.82, 0.28) - 0.07),
    "cross": lambda x, y: union(segment(x, y, 0.25, 0.25, 0.75, 0.75) - 0.07, segment(x, y, 0.75, 0.25, 0.25, 0.75) - 0.07),
    "question": lambda x, y: union(arc_d(x, y + 0.12, 0.18, 0.06, 270, 360), arc_d(x, y + 0.12, 0.18, 0.06, 0, 140),
                                   segment(x, y, 0.62, 0.5, 0.5, 0.58) - 0.06, segment(x, y, 0.5, 0.58, 0.5, 0.66) - 0.06,
                                   math.hypot(x - 0.5, y - 0.82) - 0.07),
}


def gas(x, y):
    # a tall pedal with three grip ridges cut into it
    body = rounded_box(x, y, 0.5, 0.5, 0.2, 0.38, 0.08)
    grip = min(rounded_box(x, y, 0.5, 0.3 + 0.2 * i, 0.12, 0.025, 0.02) for i in range(3))
    return max(body, -grip)


def brake(x, y):
    body = rounded_box(x, y, 0.5, 0.55, 0.36, 0.22, 0.08)
    grip = min(rounded_box(x, y, 0.5, 0.46 + 0.09 * i, 0.26, 0.02, 0.02) for i in range(3))
    return max(body, -grip)


ICONS["gas"], ICONS["brake"] = gas, brake


def main():
    frame("ui_button", 240, 80, 22, 4)
    frame("ui_panel", 256, 256, 28, 5)
    write_png("ui_bar", 128, 32, lambda x, y: (1, 1, 1, cover(rounded_box(x, y, 64, 16, 63, 15, 15))))
    disc_picture("ui_circle", 128, lambda x, y: (1, 1, 1, cover(math.hypot(x - 64, y - 64) - 63)))
    disc_picture("ui_ring", 128, lambda x, y: (1, 1, 1, cover(abs(math.hypot(x - 64, y - 64) - 58) - 5)))

    def knob(x, y):
        d = math.hypot(x - 64, y - 64)
        shade = 1 - 0.35 * math.hypot(x - 50, y - 48) / 90  # lit from the upper left
        return (shade, shade, shade, cover(d - 62))
    disc_picture("ui_knob", 128, knob)
    for name, sdf in ICONS.items():
        icon(name, sdf)


if __name__ == "__main__":
    main()
