#!/usr/bin/env python3
"""Draws the application icon (ink tile, parchment "V", ember dot; the tray icon's design) at every size the
bundle needs and writes icons/: 16x16.png (window), 32x32.png, 128x128.png, 256x256.png, icon.ico, icon.icns.

Run from the repository root after changing the drawing: python3 tools/make_icons.py
"""
import os
import struct
import zlib

INK, PARCHMENT, EMBER = (0x26, 0x25, 0x1E), (0xF7, 0xF7, 0xF4), (0xF5, 0x4E, 0x00)
SS = 4  # samples per axis and pixel


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def colour(x, y):
    """The design on a 64 x 64 canvas; None outside the tile."""
    if (x - 47) ** 2 + (y - 18) ** 2 <= 5.0 ** 2:
        return EMBER
    if seg_dist(x, y, 17, 17, 31, 47) <= 4.2 or seg_dist(x, y, 31, 47, 42, 24) <= 4.2:
        return PARCHMENT
    r, lo, hi = 12.0, 2.0, 62.0
    cx, cy = min(max(x, lo + r), hi - r), min(max(y, lo + r), hi - r)
    if lo <= x <= hi and lo <= y <= hi and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return INK
    return None


def render(size):
    rows = []
    scale = 64.0 / size
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour((px + (sx + 0.5) / SS) * scale, (py + (sy + 0.5) / SS) * scale)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row += bytes(4)
            else:
                row += bytes((acc[0] // n, acc[1] // n, acc[2] // n, 255 * n // (SS * SS)))
        rows.append(bytes(row))
    return rows


def png(size):
    raw = b"".join(b"\0" + r for r in render(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    """ICO with PNG-compressed entries (Windows Vista and later)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    return out + body


def icns(images):
    kinds = {32: b"ic11", 128: b"ic07", 256: b"ic08"}
    body = b"".join(kinds[s] + struct.pack(">I", 8 + len(d)) + d for s, d in images if s in kinds)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons")
    os.makedirs(out, exist_ok=True)
    images = [(s, png(s)) for s in (16, 32, 128, 256)]
    for size, data in images:
        with open(os.path.join(out, f"{size}x{size}.png"), "wb") as f:
            f.write(data)
    with open(os.path.join(out, "icon.ico"), "wb") as f:
        f.write(ico([i for i in images if i[0] in (16, 32, 256)]))
    with open(os.path.join(out, "icon.icns"), "wb") as f:
        f.write(icns(images))


if __name__ == "__main__":
    main()
