#!/usr/bin/env python3
"""Draws the client's 64 x 64 icon (a starry badge) and writes it as a 32-bit .ico.

The picture is computed, not copied: a disc with a night-sky gradient, a band of
stars crossing it like a galaxy, a golden four-pointed star in the middle and a
golden rim. Edges are anti-aliased by 4 x 4 supersampling. Usage:
    make_icon.py OUTPUT.ico
"""
import math
import random
import struct
import sys

SIZE = 64
SS = 4  # supersampling factor per axis


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def over(dst, src_rgb, src_a):
    """Composites a straight-alpha colour over a straight-alpha pixel."""
    r, g, b, a = dst
    out_a = src_a + a * (1 - src_a)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    rgb = [(src_rgb[i] * src_a + (r, g, b)[i] * a * (1 - src_a)) / out_a for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], out_a)


def star_field(seed):
    rnd = random.Random(seed)
    stars = []
    for _ in range(70):
        # Stars crowd along a diagonal band, like a galaxy seen edge-on.
        t = rnd.uniform(-1.0, 1.0)
        spread = rnd.gauss(0.0, 0.16)
        x = 32 + t * 30 + spread * 20
        y = 32 - t * 16 + spread * 26
        stars.append((x, y, rnd.uniform(0.35, 1.0), rnd.uniform(0.4, 1.1)))
    return stars


def sample(x, y, stars):
    cx, cy = 32.0, 32.0
    d = math.hypot(x - cx, y - cy)
    radius = 30.5
    px = (0.0, 0.0, 0.0, 0.0)
    if d > radius:
        return px
    # Disc: deep blue at the rim to violet in the middle, lit from the upper left.
    light = clamp(1.0 - math.hypot(x - 22, y - 18) / 46.0)
    base = mix((0.05, 0.07, 0.22), (0.32, 0.16, 0.52), light)
    px = (base[0], base[1], base[2], 1.0)
    # Galaxy band glow.
    band = abs((x - cx) * 0.47 + (y - cy) * 0.88) / 9.0
    glow = math.exp(-band * band) * 0.55
    px = over(px, (0.55, 0.62, 1.0), glow * 0.6)
    for sx, sy, bright, size in stars:
        sd = math.hypot(x - sx, y - sy)
        if sd < size * 1.6:
            a = clamp(1.0 - sd / (size * 1.6)) * bright
            px = over(px, (1.0, 0.97, 0.88), a)
    # Central four-pointed star with a soft halo.
    dx, dy = x - cx, y - cy
    halo = math.exp(-(dx * dx + dy * dy) / 60.0) * 0.7
    px = over(px, (1.0, 0.86, 0.45), halo)
    adx, ady = abs(dx), abs(dy)
    # |x|^0.5 + |y|^0.5 < r^0.5 gives the astroid-like four-pointed outline.
    star = math.sqrt(adx) + math.sqrt(ady)
    if star < math.sqrt(17.0):
        inner = clamp(1.0 - star / math.sqrt(17.0))
        col = mix((1.0, 0.72, 0.18), (1.0, 0.99, 0.9), inner * 1.6)
        px = over(px, col, 1.0)
    # Golden rim, brighter at the top.
    if d > radius - 3.0:
        shade = 0.65 + 0.35 * clamp((cy - y) / 30.0 + 0.5)
        rim = mix((0.55, 0.36, 0.08), (1.0, 0.84, 0.4), shade)
        edge = clamp(1.0 - abs(d - (radius - 1.5)) / 1.5)
        px = over(px, rim, max(edge, 0.85 if d > radius - 2.5 else 0.0))
    return px


def render():
    stars = star_field(103)
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = sample(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS, stars)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0.0, 0.0, 0.0]
            row.append(tuple(int(round(clamp(v) * 255)) for v in (rgb[0], rgb[1], rgb[2], a)))
        pixels.append(row)
    return pixels


def write_ico(path, pixels):
    w = h = SIZE
    xor = bytearray()
    for row in reversed(pixels):  # DIBs are stored bottom-up
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    icondir = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', w, h, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, 'wb') as f:
        f.write(icondir + entry + image)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: make_icon.py OUTPUT.ico')
    write_ico(sys.argv[1], render())
