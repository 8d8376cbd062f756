#!/usr/bin/env python3
"""Draws the calculators' icon and Tolvane's banner.

Standard library only. The outputs are committed; run this again after
changing a drawing:  python3 assets/generate_assets.py
The Windows build makes the banner as a BMP with --banner-bmp PATH.
"""

import random
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

BLACK, GREY, WHITE = 0, 1, 2


def icon_pixels():
    """32 x 32 palette indices: a jagged white claw scratch on black in a thin grey square."""
    size = 32
    px = [[BLACK] * size for _ in range(size)]
    for i in range(size):
        for edge in (0, size - 1):
            px[edge][i] = px[i][edge] = GREY
    rng = random.Random(7)
    # Three parallel tears from the upper right to the lower left, each wobbling.
    for start in (12, 17, 22):
        x = float(start + 6)
        for y in range(4, 28):
            x -= 0.55 + rng.uniform(-0.35, 0.35)
            width = 2 if 7 < y < 24 else 1
            for dx in range(width):
                cx = int(round(x)) + dx
                if 2 <= cx < size - 2:
                    px[y][cx] = WHITE
    return px


def icon_palette():
    palette = [(0, 0, 0), (128, 128, 128), (255, 255, 255)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    return palette


def write_ico(path, px, palette):
    size = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    rows = b"".join(bytes(row) for row in reversed(px))
    mask_row = b"\x00" * (((size + 31) // 32) * 4)
    image = header + colours + rows + mask_row * size
    directory = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(image), 6 + 16)
    path.write_bytes(struct.pack("<HHH", 0, 1, 1) + directory + image)


def write_png(path, px, palette):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    height, width = len(px), len(px[0])
    raw = b"".join(b"\x00" + bytes(c for i in row for c in palette[i]) for row in px)
    path.write_bytes(b"\x89PNG\r\n\x1a\n"
                     + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw, 9))
                     + chunk(b"IEND", b""))


# 5 x 7 letter shapes for the banner's word.
GLYPHS = {
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "o": [".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."],
    "r": [".....", ".....", "X.XX.", "XX..X", "X....", "X....", "X...."],
    "n": [".....", ".....", "X.XX.", "XX..X", "X...X", "X...X", "X...X"],
    "a": [".....", ".....", ".XXX.", "....X", ".XXXX", "X...X", ".XXXX"],
    "k": ["X....", "X....", "X..X.", "X.X..", "XX...", "X.X..", "X..X."],
}


def banner_pixels():
    """224 x 48 palette indices: the word Vornak in worn bright red on black."""
    width, height, scale = 224, 48, 5
    px = [[0] * width for _ in range(height)]
    rng = random.Random(1999)
    word = "Vornak"
    advance = 6 * scale
    x0 = (width - (advance * len(word) - scale)) // 2
    y0 = (height - 7 * scale) // 2 + 1
    for n, letter in enumerate(word):
        for gy, line in enumerate(GLYPHS[letter]):
            for gx, cell in enumerate(line):
                if cell != "X":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        px[y0 + gy * scale + dy][x0 + n * advance + gx * scale + dx] = 1
    # Wear: pitting in darker reds and a few diagonal scratches through the ink.
    for y in range(height):
        for x in range(width):
            if px[y][x] and rng.random() < 0.18:
                px[y][x] = rng.choice((0, 2, 3))
    for _ in range(9):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        for _ in range(rng.randint(10, 30)):
            x, y = x + 1, y + rng.choice((0.5, 1))
            if 0 <= int(x) < width and 0 <= int(y) < height and px[int(y)][int(x)]:
                px[int(y)][int(x)] = 3
    return px


BANNER_PALETTE = [(0, 0, 0), (255, 0, 0), (176, 0, 0), (96, 0, 0)]


def write_gif(path, px, palette):
    height, width = len(px), len(px[0])
    table = palette + [(0, 0, 0)] * (256 - len(palette))
    # Codes are written one pixel each with a clear code every 250 pixels:
    # the code size stays 9 bits, so the stream is plain and always valid.
    clear, end = 256, 257
    codes = []
    flat = [i for row in px for i in row]
    for start in range(0, len(flat), 250):
        codes.append(clear)
        codes.extend(flat[start:start + 250])
    codes.append(end)
    bits, nbits, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    path.write_bytes(b"GIF89a"
                     + struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
                     + b"".join(bytes(c) for c in table)
                     + b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
                     + bytes([8]) + blocks + b"\x00;")


def write_bmp(path, px, palette):
    """An uncompressed 24-bit BMP, which Windows' GDI loads as a resource."""
    height, width = len(px), len(px[0])
    stride = (width * 3 + 3) & ~3
    rows = b"".join(bytes(c for i in row for c in reversed(palette[i])).ljust(stride, b"\0") for row in reversed(px))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
    path.write_bytes(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows)


def main():
    # The Windows build draws the banner again as a BMP (GDI reads no GIF).
    if len(sys.argv) == 3 and sys.argv[1] == "--banner-bmp":
        write_bmp(Path(sys.argv[2]), banner_pixels(), BANNER_PALETTE)
        return
    icon = icon_pixels()
    write_ico(HERE / "icon.ico", icon, icon_palette())
    write_png(HERE / "icon.png", icon, icon_palette())
    write_gif(HERE / "banner.gif", banner_pixels(), BANNER_PALETTE)


if __name__ == "__main__":
    main()
