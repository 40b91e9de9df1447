#!/usr/bin/env python3
"""Writes the small pictures and sounds of the menus, the level selection, the loading screen and
the game scene's sound effects beside this script:

  Images/level_icon_N.png   the icon of an unlocked level button (N = 1..12), its number drawn
  Images/level_button.png   a level button before the selection screen sets it
  Images/level_lock.png     the lock shown on a locked level button
  Images/loading_bar.png    the loading screen's fill bar
  Sounds/*.wav              Click, Win, Lose, popUpSound, TaskSound, correct, wrong

Pictures are two-colour palette PNGs and sounds 8 kHz 8-bit mono WAVs, so each file stays small.
"""
import colorsys, math, os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICON = 48

# A 3 x 5 digit font, one string of rows per digit.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111",
}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, back, fore, test):
    """A two-colour picture: `test(x, y)` says which pixels take the foreground colour."""
    rows = b""
    for y in range(height):
        bits = [1 if test(x, y) else 0 for x in range(width)] + [0] * 7
        rows += b"\0" + bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, width, 8))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes(back + fore)) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def number_test(text, scale, width, height):
    """Pixels of `text` drawn in the font at `scale`, centred."""
    w = (4 * len(text) - 1) * scale
    left, top = (width - w) // 2, (height - 5 * scale) // 2

    def test(x, y):
        cx, cy = (x - left) // scale, (y - top) // scale
        if x < left or y < top or cy >= 5 or cx >= 4 * len(text) or cx % 4 == 3:
            return False
        return DIGITS[text[cx // 4]][cy * 3 + cx % 4 % 3] == "1"
    return test


def lock_test(x, y):
    body = 10 <= x < 38 and 22 <= y < 42
    r = math.hypot(x - 23.5, y - 22)
    shackle = y < 22 and 8 <= r <= 12
    keyhole = abs(x - 23.5) < 2.5 and 28 <= y < 36
    return (body or shackle) and not keyhole


def write(path, data):
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(data)


def wav(notes, rate=8000):
    """Square-ish tones: (frequency, seconds) pairs, frequency 0 for silence."""
    samples = bytearray()
    for freq, seconds in notes:
        n = int(rate * seconds)
        for i in range(n):
            fade = min(1.0, (n - i) / (0.01 * rate))
            v = math.sin(2 * math.pi * freq * i / rate) if freq else 0.0
            samples.append(int(128 + 90 * fade * max(-1.0, min(1.0, 2.5 * v))))
    data = bytes(samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


SOUNDS = {
    "Click": [(1200, 0.04)],
    "Win": [(523, 0.1), (659, 0.1), (784, 0.2)],
    "Lose": [(392, 0.15), (330, 0.15), (262, 0.25)],
    "popUpSound": [(660, 0.06), (880, 0.08)],
    "TaskSound": [(784, 0.08), (1046, 0.12)],
    "correct": [(880, 0.08), (1318, 0.1)],
    "wrong": [(180, 0.2)],
}

for n in range(1, 13):
    r, g, b = colorsys.hsv_to_rgb((n - 1) / 12, 0.6, 0.85)
    colour = (int(r * 255), int(g * 255), int(b * 255))
    write(f"Images/level_icon_{n}.png", png(ICON, ICON, colour, (255, 255, 255), number_test(str(n), 4, ICON, ICON)))
write("Images/level_button.png", png(ICON, ICON, (120, 120, 120), (200, 200, 200),
                                     lambda x, y: x in (0, ICON - 1) or y in (0, ICON - 1)))
write("Images/level_lock.png", png(ICON, ICON, (70, 70, 80), (230, 190, 60), lock_test))
write("Images/loading_bar.png", png(64, 8, (40, 40, 40), (90, 200, 90), lambda x, y: 0 < y < 7))
for name, notes in SOUNDS.items():
    write(f"Sounds/{name}.wav", wav(notes))
