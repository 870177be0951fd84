#!/usr/bin/env python3
"""Writes the sample pictures and the saver's icon.

The files are committed; run this only to change them.
"""
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def bmp(path, width, height, bits, pixel, palette=None):
    """pixel(x, y) gives (r, g, b) for 24 bits or an index for 8 bits; y is 0 at the top."""
    row = ((width * bits + 31) // 32) * 4
    colors = palette or []
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom row first
        line = bytearray()
        for x in range(width):
            value = pixel(x, y)
            if bits == 24:
                r, g, b = value
                line += bytes((b, g, r))
            else:
                line.append(value)
        line += bytes(row - len(line))
        data += line
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in colors)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       len(colors), 0)
    with open(path, "wb") as out:
        out.write(header + info + table + data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def sunset(x, y, w, h):
    """A sky fading from deep blue to orange over a dark sea, with a sun.

    The saver draws its lines across the middle of the screen, so the
    middle of the picture is the dark sea and the sun stands aside.
    """
    horizon = int(h * 0.38)
    if y < horizon:
        color = mix((20, 30, 90), (250, 150, 60), y / horizon)
    else:
        color = mix((30, 40, 70), (5, 10, 30), (y - horizon) / (h - horizon))
        if (x * 7 + y * 13) % 23 == 0:
            color = mix(color, (250, 170, 90), 0.5)
    dx, dy = x - w * 0.78, y - horizon * 0.7
    if dx * dx + dy * dy < (h * 0.09) ** 2:
        color = (255, 210, 110)
    return color


def main():
    pictures = os.path.join(ROOT, "samples", "pictures")
    for kind in ("centred", "stretched", "tiled"):
        os.makedirs(os.path.join(pictures, kind), exist_ok=True)

    # Centred: a 24-bit picture smaller than the screen.
    bmp(os.path.join(pictures, "centred", "sunset.bmp"), 320, 200, 24, lambda x, y: sunset(x, y, 320, 200))

    # Stretched: a 24-bit picture of other proportions than the screen; the
    # aurora keeps to the upper part, away from the text.
    def aurora(x, y):
        wave = math.sin(x / 17.0) * 8 + math.sin(x / 41.0) * 12
        band = abs(y - 34 - wave)
        glow = max(0.0, 1.0 - band / 30.0)
        base = mix((4, 8, 24), (10, 20, 50), y / 160)
        return mix(base, (60, 230, 140), glow)
    bmp(os.path.join(pictures, "stretched", "aurora.bmp"), 256, 160, 24, aurora)

    # Tiled: an 8-bit, 16-colour tile of diamonds, dark enough for white text.
    palette = [mix((8, 20, 50), (40, 80, 130), i / 15) for i in range(16)] + [(0, 0, 0)] * 240

    def diamonds(x, y):
        d = abs(x - 24) + abs(y - 24)
        return min(15, d // 2) if d < 24 else 15 - min(15, (d - 24) // 2)
    bmp(os.path.join(pictures, "tiled", "tile.bmp"), 48, 48, 8, diamonds, palette)

    icon(os.path.join(ROOT, "saver", "resources", "pelorin.ico"))


def icon(path):
    """32x32, 32 bits: a navy screen with three lines of yellow text."""
    size = 32
    pixels = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        mask_row = 0
        for x in range(size):
            inside = 2 <= x < 30 and 4 <= y < 26
            corner = (x in (2, 29)) and (y in (4, 25))
            if inside and not corner:
                r, g, b = (20, 30, 110)
                if y in (9, 10) and 7 <= x < 25 or y in (14, 15) and 5 <= x < 27 or \
                        y in (19, 20) and 10 <= x < 22:
                    r, g, b = (255, 220, 60)
                a = 255
            elif 12 <= x < 20 and 26 <= y < 29:  # the stand
                r, g, b, a = 90, 90, 100, 255
            else:
                r, g, b, a = 0, 0, 0, 0
                mask_row |= 1 << (31 - x)
            pixels += bytes((b, g, r, a))
        mask += struct.pack(">I", mask_row)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask),
                       0, 0, 0, 0)
    image = info + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32,
                                                           len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + image)


if __name__ == "__main__":
    main()
