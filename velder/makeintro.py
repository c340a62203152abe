#!/usr/bin/env python3
"""Draws the main window's picture, velder/intro.bmp: an imaginary land of
regions shaded in five classes with a legend, and the program's icon,
packaging/morvik.png. Run from anywhere: python3 velder/makeintro.py"""

import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 400, 300
MAPW = 300
WATER = (214, 232, 245)
BORDER = (70, 70, 70)
PAPER = (255, 255, 255)
# Light to dark, one colour per class.
CLASSES = [(255, 255, 178), (254, 204, 92), (253, 141, 60), (240, 59, 32), (189, 0, 38)]


def land(x, y):
    cx, cy = MAPW / 2, H / 2
    dx, dy = (x - cx) / 125, (y - cy) / 115
    theta = math.atan2(dy, dx)
    reach = 1 + 0.12 * math.sin(3 * theta) + 0.07 * math.cos(5 * theta + 1)
    return math.hypot(dx, dy) < reach


def drawmap():
    rng = random.Random(1958)
    seeds = []
    while len(seeds) < 42:
        x, y = rng.uniform(20, MAPW - 20), rng.uniform(20, H - 20)
        if land(x, y):
            seeds.append((x, y))
    # Values rise from the south-west to the north-east, with some noise.
    values = [x * 0.8 + (H - y) + rng.uniform(-60, 60) for x, y in seeds]
    order = sorted(range(len(seeds)), key=lambda i: values[i])
    klass = [0] * len(seeds)
    for rank, i in enumerate(order):
        klass[i] = rank * len(CLASSES) // len(seeds)

    region = [[-1] * W for _ in range(H)]
    for y in range(H):
        for x in range(MAPW):
            if land(x, y):
                region[y][x] = min(
                    range(len(seeds)),
                    key=lambda i: (seeds[i][0] - x) ** 2 + (seeds[i][1] - y) ** 2)

    pixels = [[PAPER] * W for _ in range(H)]
    for y in range(H):
        for x in range(MAPW):
            r = region[y][x]
            if r < 0:
                pixels[y][x] = WATER
                continue
            edge = any(
                0 <= x + dx < MAPW and 0 <= y + dy < H and region[y + dy][x + dx] != r
                and (region[y + dy][x + dx] < 0 or (dx, dy) in ((1, 0), (0, 1)))
                for dx, dy in ((1, 0), (0, 1), (-1, 0), (0, -1)))
            pixels[y][x] = BORDER if edge else CLASSES[klass[r]]

    # Legend: one box per class, darkest at the top.
    for k, colour in enumerate(reversed(CLASSES)):
        top = 70 + k * 34
        for y in range(top, top + 24):
            for x in range(320, 360):
                rim = y in (top, top + 23) or x in (320, 359)
                pixels[y][x] = BORDER if rim else colour
    return pixels


def writebmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (3 * w + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        body += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + body)


def writepng(path, pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b''.join(b'\x00' + b''.join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def drawicon():
    # Three by three regions in the five classes, framed.
    grid = [[0, 1, 3], [1, 2, 4], [2, 3, 4]]
    size = 48
    pixels = [[BORDER] * size for _ in range(size)]
    for y in range(2, size - 2):
        for x in range(2, size - 2):
            cx, cy = (x - 2) // 15, (y - 2) // 15
            inner = (x - 2) % 15 != 14 and (y - 2) % 15 != 14
            if cx < 3 and cy < 3 and inner:
                pixels[y][x] = CLASSES[grid[cy][cx]]
    return pixels


if __name__ == '__main__':
    writebmp(os.path.join(HERE, 'intro.bmp'), drawmap())
    writepng(os.path.join(HERE, '..', 'packaging', 'morvik.png'), drawicon())
