#!/usr/bin/env python3
"""Draws the editor's artwork: four window backgrounds and the program icon.

Run from this folder; it rewrites the .bmp files and quorvane.ico. The output is
deterministic, so the committed files are exactly what this script draws.
"""
import math
import struct


def bmp24(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b) with y = 0 at the top."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def clamp(v):
    return max(0, min(255, int(v)))


def mix(a, b, t):
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def waves(width, height, top, bottom, accent, seed):
    def pixel(x, y):
        t = y / max(1, height - 1)
        base = mix(top, bottom, t)
        wave = math.sin(x / 37.0 + seed) * 18 + math.sin(y / 23.0 + x / 61.0 + seed * 2) * 12
        ring = math.hypot(x - width * 0.78, y - height * 0.22)
        glow = max(0.0, 1.0 - ring / (min(width, height) * 0.55))
        colour = mix(base, accent, glow * 0.6)
        return tuple(clamp(c + wave * 0.5) for c in colour)
    return pixel


def locations(width, height):
    light = waves(width, height, (236, 226, 250), (208, 196, 240), (255, 240, 200), 1.3)

    def pixel(x, y):
        if x < 252:
            shade = 40 + 18 * math.sin(y / 29.0) + 10 * math.sin(x / 17.0 + y / 41.0)
            return (clamp(shade), clamp(shade * 0.7), clamp(shade * 1.6))
        if x < 258:
            return (248, 244, 255)
        return light(x, y)
    return pixel


def icon_pixel(x, y):
    cx, cy = 15.5, 15.5
    d = math.hypot(x - cx, y - cy)
    if d > 15.5:
        return None
    if d > 13.5:
        return (96, 40, 128)
    # A "Q" on a pink disc.
    ring = abs(math.hypot(x - cx, y - 14.5) - 7.5) < 1.6
    tail = 18 <= x <= 24 and 19 <= y <= 25 and abs((x - 18) - (y - 19)) < 1.6
    if ring or tail:
        return (96, 40, 128)
    return mix((255, 192, 255), (255, 227, 249), d / 13.5)


def icon_image_24():
    rows, mask = [], []
    for y in reversed(range(32)):
        row, bits = bytearray(), 0
        for x in range(32):
            p = icon_pixel(x, y)
            r, g, b = p if p else (0, 0, 0)
            row += bytes((b, g, r))
            bits = (bits << 1) | (0 if p else 1)
        rows.append(bytes(row))
        mask.append(struct.pack(">I", bits))
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 24, 0, 0, 0, 0, 0, 0)
    return info + b"".join(rows) + b"".join(mask)


def icon_image_8():
    palette, index = [], {}
    rows, mask = [], []
    for y in reversed(range(32)):
        row, bits = bytearray(), 0
        for x in range(32):
            p = icon_pixel(x, y) or (0, 0, 0)
            # Quantise to a 6x6x6 cube so the colours fit in 256 entries.
            q = tuple(round(c / 51) * 51 for c in p)
            if q not in index:
                index[q] = len(palette)
                palette.append(q)
            row.append(index[q])
            bits = (bits << 1) | (0 if icon_pixel(x, y) else 1)
        rows.append(bytes(row))
        mask.append(struct.pack(">I", bits))
    palette += [(0, 0, 0)] * (256 - len(palette))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 8, 0, 0, 0, 0, 256, 0)
    return info + pal + b"".join(rows) + b"".join(mask)


def ico():
    images = [(icon_image_8(), 256, 8), (icon_image_24(), 0, 24)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for data, colours, bits in images:
        entries += struct.pack("<BBBBHHII", 32, 32, colours % 256, 0, 1, bits, len(data), offset)
        blobs += data
        offset += len(data)
    return out + entries + blobs


def main():
    pictures = {
        "qvmain.bmp": (397, 367, waves(397, 367, (250, 214, 250), (150, 110, 200), (255, 255, 220), 0.2)),
        "locs.bmp": (492, 349, locations(492, 349)),
        "memoryed.bmp": (557, 436, waves(557, 436, (228, 200, 246), (120, 84, 170), (255, 210, 240), 2.1)),
        "kbed.bmp": (531, 444, waves(531, 444, (206, 220, 250), (96, 110, 180), (250, 230, 255), 3.7)),
    }
    for name, (w, h, pixel) in pictures.items():
        with open(name, "wb") as f:
            f.write(bmp24(w, h, pixel))
    with open("quorvane.ico", "wb") as f:
        f.write(ico())


if __name__ == "__main__":
    main()
