#!/usr/bin/env python3
"""Draws every picture of the client's skin into resources/skin/.

All artwork is computed here: Python works out the procedural parts (noise fields, star
positions, ridgelines, outlines) and ImageMagick 6 (`convert`) rasterises, blurs, shades and
composites them. Nothing is copied from elsewhere; the only outside inputs are two fonts from
Debian packages: "Noto Serif CJK SC" (fonts-noto-cjk) for the Chinese title and "C059"
(fonts-urw-base35, which ImageMagick's Ghostscript dependency brings along) for Latin text.

Every random choice uses a fixed seed and the PNGs are written without metadata or time
chunks, so running the script again gives byte-identical files. Usage:
    tools/make_skin_art.py [OUTPUT_DIR]        (default: resources/skin of this repository)
    tools/make_skin_art.py --titlebar-only [OUTPUT_DIR]
                                               only the game window's title-bar buttons, which
                                               need neither font

It ends by checking what it wrote (sizes, exact key colour, button states) and exits with 1
when a check fails.

Transparency of the two window backgrounds is a colour key: the engine removes pixels that
are exactly opaque 0xFF00FF. The outlines are therefore drawn with aliased masks (a pixel is
either exactly magenta or not magenta at all) and a final pass nudges any picture pixel that
merely looks magenta away from it, so that no pink fringe can appear around the window.
"""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLE_FONT = "Noto-Serif-CJK-SC-Bold"
LATIN_FONT = "C059-Bold"

W, H = 1250, 750                      # login background
CX = W / 2
WEB = (463, 191, 1059, 607)           # embedded login page: left, top, right, bottom (exclusive)
MIN_RECT = (1016, 106, 1068, 153)     # minimise button in window coordinates
CLOSE_RECT = (1075, 116, 1141, 175)   # close button in window coordinates

PNG_OUT = ["-strip", "-define", "png:exclude-chunks=date,time", "-define",
           "png:compression-level=9"]


class Work:
    """A scratch folder plus a thin wrapper around `convert`."""

    def __init__(self, folder):
        self.folder = folder

    def path(self, name):
        return os.path.join(self.folder, name)

    def im(self, *args):
        cmd = ["convert"]

        def add(items):
            for a in items:
                if isinstance(a, (list, tuple)):
                    add(a)
                else:
                    cmd.append(str(a))

        add(args)
        subprocess.run(cmd, check=True, cwd=self.folder)


# ---------------------------------------------------------------------------------------------
# Small numeric helpers


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def ramp(stops, t):
    """Colour of a piecewise linear gradient given as [(position, (r, g, b)), ...]."""
    t = clamp(t)
    for i in range(1, len(stops)):
        p0, c0 = stops[i - 1]
        p1, c1 = stops[i]
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0)
    return stops[-1][1]


class ValueNoise:
    """Tileless 2-D value noise on an integer lattice, summed over octaves (fBm)."""

    def __init__(self, seed, size=256):
        rnd = random.Random(seed)
        self.size = size
        self.grid = [rnd.random() for _ in range(size * size)]

    def noise(self, x, y):
        n = self.size
        xi, yi = int(math.floor(x)), int(math.floor(y))
        fx, fy = smooth(x - xi), smooth(y - yi)
        x0, y0 = xi % n, yi % n
        x1, y1 = (x0 + 1) % n, (y0 + 1) % n
        g = self.grid
        a = g[y0 * n + x0] + (g[y0 * n + x1] - g[y0 * n + x0]) * fx
        b = g[y1 * n + x0] + (g[y1 * n + x1] - g[y1 * n + x0]) * fx
        return a + (b - a) * fy

    def fbm(self, x, y, octaves=5, gain=0.5):
        total, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += amp * self.noise(x, y)
            norm += amp
            amp *= gain
            x, y = x * 2.03 + 17.1, y * 2.03 + 5.7
        return total / norm


def write_ppm(path, width, height, pixels):
    """pixels: flat list of (r, g, b) floats in 0..1."""
    data = bytearray(width * height * 3)
    i = 0
    for r, g, b in pixels:
        data[i] = int(clamp(r) * 255 + 0.5)
        data[i + 1] = int(clamp(g) * 255 + 0.5)
        data[i + 2] = int(clamp(b) * 255 + 0.5)
        i += 3
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(data))


def write_pam(path, width, height, pixels):
    """pixels: flat list of (r, g, b, a) floats in 0..1, straight alpha."""
    data = bytearray(width * height * 4)
    i = 0
    for px in pixels:
        for c in px:
            data[i] = int(clamp(c) * 255 + 0.5)
            i += 1
    with open(path, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                % (width, height))
        f.write(bytes(data))


def read_ppm(path):
    with open(path, "rb") as f:
        raw = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while raw[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not raw[pos:pos + 1].isspace():
            pos += 1
        fields.append(raw[start:pos])
    pos += 1
    assert fields[0] == b"P6" and fields[3] == b"255", "unexpected PPM from convert"
    return int(fields[1]), int(fields[2]), bytearray(raw[pos:])


def pts(points):
    return " ".join("%.2f,%.2f" % p for p in points)


def bezier(p0, p1, p2, p3, steps=16):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        k0, k1, k2, k3 = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
        out.append((k0 * p0[0] + k1 * p1[0] + k2 * p2[0] + k3 * p3[0],
                    k0 * p0[1] + k1 * p1[1] + k2 * p2[1] + k3 * p3[1]))
    return out


# ---------------------------------------------------------------------------------------------
# Login background: sky, star river, mountains, castle


def river_distance(x, y):
    """Signed distance in pixels from the centre line of the star river (lower left to upper
    right across the window)."""
    ax, ay, bx, by = -120.0, 720.0, 1380.0, -80.0
    lx, ly = bx - ax, by - ay
    ll = math.hypot(lx, ly)
    return ((x - ax) * -ly + (y - ay) * lx) / ll


def render_sky(work, name):
    """Night sky with nebulae and a diagonal star river, computed at half size and enlarged."""
    sw, sh = W // 2, H // 2
    warp = ValueNoise(11)
    violet = ValueNoise(23)
    teal = ValueNoise(29)
    dust = ValueNoise(37)
    top, mid, low = (0.012, 0.016, 0.055), (0.035, 0.035, 0.12), (0.10, 0.07, 0.20)
    pixels = []
    for j in range(sh):
        v = j / sh
        base = mix(top, mid, v / 0.5) if v < 0.5 else mix(mid, low, (v - 0.5) / 0.5)
        for i in range(sw):
            u = i / sw
            x, y = u * 4.2, v * 2.5
            q = warp.fbm(x, y, 4) - 0.5
            d = river_distance(u * W, v * H)
            band = math.exp(-(d / 150.0) ** 2)
            core = math.exp(-(d / 45.0) ** 2)
            nv = violet.fbm(x + 1.6 * q, y + 1.6 * q, 5)
            nt = teal.fbm(x * 1.3 - 1.2 * q, y * 1.3 + 1.2 * q, 5)
            dv = clamp((nv - 0.47) * 3.0) ** 1.5 * (0.30 + 0.9 * band)
            dt = clamp((nt - 0.50) * 3.2) ** 1.5 * (0.20 + 0.9 * band)
            ragged = dust.fbm(x * 2.5, y * 2.5, 4)
            lane_off = d + 10.0 + 70.0 * (ragged - 0.5)
            lane = math.exp(-(lane_off / 26.0) ** 2) * clamp((ragged - 0.3) * 2.5)
            glow = (0.22 * core + 0.09 * band) * (0.5 + nv) * (1.0 - 0.7 * lane)
            r = base[0] + dv * 0.26 + dt * 0.04 + glow * 0.90
            g = base[1] + dv * 0.07 + dt * 0.26 + glow * 0.88
            b = base[2] + dv * 0.40 + dt * 0.38 + glow * 1.00
            # Soft shoulder instead of clipping keeps the bright core from burning out.
            pixels.append(tuple(1.0 - math.exp(-1.6 * c) for c in (r, g, b)))
    write_ppm(work.path(name + ".ppm"), sw, sh, pixels)
    work.im(name + ".ppm", "-filter", "Catrom", "-resize", "%dx%d!" % (W, H), name)


def render_stars(work, name):
    """Transparent layer of stars, crowded along the star river, a few with soft halos."""
    rnd = random.Random(101)
    small, halos = [], []
    count = 0
    while count < 1500:
        x, y = rnd.uniform(0, W), rnd.uniform(0, H * 0.85)
        band = math.exp(-(river_distance(x, y) / 130.0) ** 2)
        if rnd.random() > 0.22 + 0.78 * band:
            continue
        count += 1
        mag = rnd.random() ** 3.2
        tint = rnd.choice([(1.0, 1.0, 1.0), (0.80, 0.88, 1.0), (1.0, 0.92, 0.78),
                           (0.75, 0.95, 1.0)])
        a = 0.18 + 0.82 * mag
        col = "rgba(%d,%d,%d,%.3f)" % (tint[0] * 255, tint[1] * 255, tint[2] * 255, a)
        r = 0.4 + 0.9 * mag
        small += ["-fill", col, "-draw", "circle %.2f,%.2f %.2f,%.2f" % (x, y, x + r, y)]
        # No sparkles across the title, where they would read as blots on the letters.
        if mag > 0.93 and not (CX - 300 < x < CX + 300 and 55 < y < 190):
            halos.append((x, y, mag, tint))
    flare = []
    for x, y, mag, tint in halos:
        col = "rgba(%d,%d,%d,0.9)" % (tint[0] * 255, tint[1] * 255, tint[2] * 255)
        s = 3 + 6 * mag
        flare += ["-fill", col, "-draw", "circle %.2f,%.2f %.2f,%.2f" % (x, y, x + 2.2, y),
                  "-draw", "polygon %.2f,%.2f %.2f,%.2f %.2f,%.2f %.2f,%.2f" % (
                      x - s, y, x, y - 0.8, x + s, y, x, y + 0.8),
                  "-draw", "polygon %.2f,%.2f %.2f,%.2f %.2f,%.2f %.2f,%.2f" % (
                      x, y - s, x + 0.8, y, x, y + s, x - 0.8, y)]
    work.im("-size", "%dx%d" % (W, H), "xc:none", small, "(", "-size", "%dx%d" % (W, H),
            "xc:none", flare, "-blur", "0x1.2", ")", "-compose", "Screen", "-composite",
            "(", "-clone", "0", "-blur", "0x3", ")", "-compose", "Screen", "-composite", name)


def ridge(seed, x0, x1, base, rough, step=4, peaks=()):
    """Mountain ridgeline as [(x, y), ...] by midpoint displacement, with optional extra
    peaks given as (x, height, half-width)."""
    rnd = random.Random(seed)
    n = 1
    ys = [base + rnd.uniform(-rough, rough), base + rnd.uniform(-rough, rough)]
    amp = rough
    while (x1 - x0) / n > step:
        nxt = []
        for k in range(n):
            nxt.append(ys[k])
            nxt.append((ys[k] + ys[k + 1]) / 2 + rnd.uniform(-amp, amp))
        nxt.append(ys[-1])
        ys, n, amp = nxt, n * 2, amp * 0.55
    out = []
    for k, y in enumerate(ys):
        x = x0 + (x1 - x0) * k / n
        for px, ph, pw in peaks:
            t = 1.0 - abs(x - px) / pw
            if t > 0:
                y -= ph * (t ** 1.6)
        out.append((x, y))
    return out


def crag():
    """The rock the castle stands on: a flat top under the walls, broken slopes below."""
    rnd = random.Random(71)
    steps = [k / 16 for k in range(17)]
    left = [(138 - 120 * t ** 1.4 + rnd.uniform(-9, 9) * t, 560 + 160 * t) for t in steps]
    right = [(368 + 130 * t ** 1.4 + rnd.uniform(-9, 9) * t, 560 + 160 * t) for t in steps]
    top = [(x, 557 + rnd.uniform(-2, 2)) for x in range(140, 371, 10)]
    return left[::-1] + top + right + [(right[-1][0], H), (left[-1][0], H)]


def castle_shapes():
    """Polygons of a castle with tall spired towers, standing on the cliff at x ~ 250."""
    shapes = []

    def tower(cx, top, half, roof, base=560):
        shapes.append([(cx - half, base), (cx - half, top), (cx + half, top), (cx + half, base)])
        # Overhanging roof ring and a slender cone.
        shapes.append([(cx - half - 3, top + 3), (cx - half - 3, top - 2), (cx + half + 3, top - 2),
                       (cx + half + 3, top + 3)])
        shapes.append([(cx - half - 2, top - 2), (cx, top - roof), (cx + half + 2, top - 2)])

    def wall(x0, x1, top, base=560, merlon=5):
        shapes.append([(x0, base), (x0, top), (x1, top), (x1, base)])
        x = x0
        while x + merlon <= x1:
            shapes.append([(x, top), (x, top - merlon), (x + merlon, top - merlon),
                           (x + merlon, top)])
            x += merlon * 2

    wall(170, 330, 468)
    wall(200, 300, 430)
    tower(252, 352, 17, 86)     # keep with the great spire
    tower(214, 398, 10, 46)
    tower(292, 392, 11, 50)
    tower(178, 438, 8, 34)
    tower(326, 430, 8, 36)
    tower(150, 470, 6, 24)
    tower(352, 462, 6, 26)
    # Bridge of the keep to the spire and a needle on top of it.
    shapes.append([(250.5, 266), (252, 240), (253.5, 266)])
    return shapes


def castle_windows():
    return [(252, 375, 3, 7), (252, 400, 3, 7), (244, 420, 2, 5), (260, 420, 2, 5),
            (214, 415, 2, 5), (214, 440, 2, 5), (292, 410, 2, 5), (292, 436, 2, 5),
            (178, 452, 2, 4), (326, 446, 2, 4), (230, 448, 2, 4), (272, 446, 2, 4),
            (196, 480, 2, 4), (312, 482, 2, 4), (252, 470, 4, 8)]


def render_planet(work, name, radius=70):
    """A banded gas giant lit from the upper right, with a thin atmosphere rim; RGBA sprite."""
    size = radius * 2 + 24
    c = size / 2.0
    bands = ValueNoise(53)
    lx, ly, lz = 0.62, -0.50, 0.60
    ln = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / ln, ly / ln, lz / ln
    stops = [(0.0, (0.10, 0.18, 0.36)), (0.4, (0.20, 0.38, 0.58)), (0.6, (0.32, 0.30, 0.58)),
             (0.8, (0.52, 0.62, 0.80)), (1.0, (0.80, 0.85, 0.94))]
    pixels = []
    for j in range(size):
        for i in range(size):
            x, y = (i + 0.5 - c) / radius, (j + 0.5 - c) / radius
            d = math.hypot(x, y)
            if d > 1.0:
                # Atmosphere halo outside the disc, stronger on the lit side.
                lit = clamp(0.5 + 0.7 * (x * lx + y * ly) / max(d, 1e-6))
                a = clamp(1.0 - (d - 1.0) / 0.16) ** 2.2 * 0.75 * lit
                pixels.append((0.55, 0.80, 1.0, a))
                continue
            z = math.sqrt(1.0 - d * d)
            diff = clamp(x * lx + y * ly + z * lz)
            # Bands follow latitude on a slightly tilted axis, wobbling with noise.
            lat = y * 0.94 + x * 0.34
            t = bands.fbm(lat * 6.0 + 3.0, 0.7 * bands.noise(x * 3.0 + 9.0, y * 3.0), 4)
            t = 0.5 + (t - 0.5) * 0.7
            col = ramp(stops, t)
            shade = 0.06 + 0.94 * diff ** 0.9
            rim = clamp((d - 0.82) / 0.18) ** 2 * clamp(x * lx + y * ly + 0.3)
            r = col[0] * shade + 0.35 * rim
            g = col[1] * shade + 0.55 * rim
            b = col[2] * shade + 0.75 * rim
            edge = clamp((1.0 - d) * radius + 0.5)  # anti-aliased limb
            pixels.append((r, g, b, edge + (1 - edge) * 0.5))
    write_pam(work.path(name + ".pam"), size, size, pixels)
    work.im(name + ".pam", name)
    return size


def fill_polygon(work, base, out, poly, top_colour, bottom_colour, y0, y1):
    """Composites a vertical gradient through an anti-aliased polygon mask onto base."""
    vgradient(work, "fill_grad.png", [(y0, top_colour), (y1, bottom_colour)])
    work.im(base, "fill_grad.png",
            "(", "-size", "%dx%d" % (W, H), "xc:black", "-fill", "white",
            "-draw", "polygon " + pts(poly), ")",
            "-compose", "Over", "-composite", out)


def mist(seed, y0, y1):
    """ImageMagick arguments of a layer of soft, patchy mist between heights y0 and y1."""
    rnd = random.Random(seed)
    draw = []
    for _ in range(26):
        x, y = rnd.uniform(-50, W + 50), rnd.uniform(y0, y1)
        rx, ry = rnd.uniform(60, 170), rnd.uniform(6, 14)
        tint = rnd.choice(["150,140,225", "120,160,230", "170,150,220"])
        draw += ["-fill", "rgba(%s,%.2f)" % (tint, rnd.uniform(0.08, 0.18)),
                 "-draw", "ellipse %.1f,%.1f %.1f,%.1f 0,360" % (x, y, rx, ry)]
    return ["(", "-size", "%dx%d" % (W, H), "xc:none", draw, "-blur", "0x10", ")"]


def render_landscape(work, sky, out):
    """Sky + stars + planet + three mountain ranges with mist + the castle on its cliff."""
    render_stars(work, "stars.png")
    psize = render_planet(work, "planet.png")
    work.im(sky, "stars.png", "-compose", "Screen", "-composite",
            "planet.png", "-geometry", "+%d+%d" % (132 - psize // 2, 214 - psize // 2),
            "-compose", "Over", "-composite", "land0.png")
    far = ridge(7, 0, W, 505, 60, peaks=((760, 70, 160), (1120, 50, 120)))
    mid = ridge(8, 0, W, 585, 45, peaks=((520, 40, 120), (980, 55, 140)))
    near = ridge(9, 0, W, 665, 26, peaks=((60, 40, 90), (1180, 30, 80)))
    bottom = [(W, H), (0, H)]
    fill_polygon(work, "land0.png", "land1.png", far + bottom,
                 "rgb(58,52,108)", "rgb(24,22,56)", 430, 620)
    # Mist lying in the valleys between the ranges.
    work.im("land1.png", mist(61, 560, 600), "-compose", "Screen", "-composite", "land2.png")
    fill_polygon(work, "land2.png", "land3.png", mid + bottom,
                 "rgb(30,26,64)", "rgb(10,9,26)", 520, 700)
    work.im("land3.png", mist(62, 630, 670), "-compose", "Screen", "-composite", "land4.png")
    fill_polygon(work, "land4.png", "land4b.png", near + bottom,
                 "rgb(12,11,28)", "rgb(4,4,10)", 600, 750)
    fill_polygon(work, "land4b.png", "land5.png", crag(),
                 "rgb(16,14,34)", "rgb(4,4,10)", 555, 720)
    # Castle silhouette, rim-lit on the sides facing the star river.
    shape_draw = []
    for poly in castle_shapes():
        shape_draw += ["-draw", "polygon " + pts(poly)]
    work.im("-size", "%dx%d" % (W, H), "xc:black", "-fill", "white", shape_draw, "castle_mask.png")
    work.im("castle_mask.png", "(", "castle_mask.png", "-roll", "-2+2", "-negate", ")",
            "-compose", "Multiply", "-composite", "-blur", "0x0.6", "castle_rim.png")
    windows = []
    for x, y, hw, hh in castle_windows():
        windows += ["-draw", "roundrectangle %d,%d %d,%d 1,1" % (x - hw / 2, y - hh / 2,
                                                                x + hw / 2, y + hh / 2)]
    work.im("land5.png",
            "(", "-size", "%dx%d" % (W, H), "xc:rgb(8,7,20)", ")", "castle_mask.png",
            "-compose", "Over", "-composite",
            "(", "-size", "%dx%d" % (W, H), "xc:rgb(150,170,240)", ")",
            "(", "castle_rim.png", "-evaluate", "multiply", "0.8", ")", "-compose", "Over",
            "-composite",
            "(", "-size", "%dx%d" % (W, H), "xc:none", "-fill", "rgb(255,196,110)", windows,
            "(", "+clone", "-blur", "0x3", ")", "-compose", "Screen", "-composite", ")",
            "-compose", "Screen", "-composite",
            # A beam of starlight rising from the great spire.
            "(", "-size", "%dx%d" % (W, H), "xc:none", "-fill", "rgba(170,220,255,0.75)",
            "-draw", "polygon 250,244 254,244 256,40 248,40", "-fill", "rgba(220,240,255,1)",
            "-draw", "circle 252,242 252,236", "-blur", "0x4",
            "(", "-size", "1x%d" % H, "gradient:rgba(0,0,0,0)-rgba(0,0,0,1)", "-scale",
            "%dx%d!" % (W, H), "-channel", "A", "-level", "5%,34%", "+channel", ")",
            "-compose", "DstIn", "-composite", ")",
            "-compose", "Screen", "-composite", out)


# ---------------------------------------------------------------------------------------------
# Login background: frame, panels, title

FT, FL, FR, FB = 50, 10, 1240, 740     # outer edges of the frame (the window's outline)
IT, IL, IR, IB = 66, 26, 1224, 724     # the art opening inside the frame


def outline():
    """The window's outline: a frame with concave corners, a crest at the top centre, notches
    in both sides and a pendant at the bottom. Everything outside it is see-through."""
    def corner(cx, cy, sx, sy, r=30):
        # Concave quarter circle cut into the corner at (cx, cy); sx/sy point inwards.
        out = []
        for k in range(9):
            a = math.pi / 2 * k / 8
            out.append((cx + sx * r * math.sin(a), cy + sy * r * math.cos(a)))
        return out

    crest_half = [(CX - 200, FT), (CX - 168, FT), (CX - 150, FT - 8)]
    crest_half += bezier((CX - 150, FT - 8), (CX - 128, FT - 22), (CX - 100, FT - 24),
                         (CX - 74, FT - 24), 10)[1:]
    crest_half += bezier((CX - 74, FT - 24), (CX - 46, FT - 24), (CX - 22, FT - 36),
                         (CX, FT - 48), 12)[1:]
    crest = crest_half + [(2 * CX - x, y) for x, y in reversed(crest_half[:-1])]
    pendant = [(CX + 90, FB), (CX + 40, FB + 2), (CX, FB + 8), (CX - 40, FB + 2), (CX - 90, FB)]
    notch_r = [(FR, 330), (FR - 10, 346), (FR - 10, 404), (FR, 420)]
    notch_l = [(FL, 420), (FL + 10, 404), (FL + 10, 346), (FL, 330)]
    # Clockwise from the upper end of the left side.
    poly = corner(FL, FT, 1, 1)                    # (FL, FT+30) to (FL+30, FT)
    poly += crest
    poly += corner(FR, FT, -1, 1)[::-1]            # (FR-30, FT) to (FR, FT+30)
    poly += notch_r
    poly += corner(FR, FB, -1, -1)                 # (FR, FB-30) to (FR-30, FB)
    poly += pendant
    poly += corner(FL, FB, 1, -1)[::-1]            # (FL+30, FB) to (FL, FB-30)
    poly += notch_l
    return poly


def chamfered(x0, y0, x1, y1, c):
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1), (x0 + c, y1),
            (x0, y1 - c), (x0, y0 + c)]


def opening():
    return chamfered(IL, IT, IR, IB, 22)


def crest_inlay():
    """Enamelled field inside the crest that holds the star gem."""
    half = bezier((CX - 96, FT + 4), (CX - 70, FT - 14), (CX - 40, FT - 14), (CX - 28, FT - 20), 8)
    half += bezier((CX - 28, FT - 20), (CX - 16, FT - 26), (CX - 8, FT - 34), (CX, FT - 38), 8)[1:]
    return half + [(2 * CX - x, y) for x, y in reversed(half[:-1])]


def button_plate():
    """Metal plate hanging from the top of the frame behind the minimise and close buttons;
    its lower edge steps down under the larger close button and stays clear of the page."""
    return [(1000, IT - 4), (1000, 152), (1012, 166), (1058, 166), (1072, 188), (1142, 188),
            (1156, 174), (1156, IT - 4)]


def button_inlay():
    return [(1008, IT + 6), (1008, 148), (1016, 158), (1062, 158), (1076, 180), (1138, 180),
            (1148, 170), (1148, IT + 6)]


CORNER_GEMS = [(IL + 16, IT + 16), (IR - 16, IT + 16), (IL + 16, IB - 16), (IR - 16, IB - 16)]


def corner_ornaments():
    """Tapering filigree brackets in the four corners of the opening, each with a round boss
    for a gem, as polygons."""
    shapes = []
    for (gx, gy), (x, y) in zip(CORNER_GEMS, ((IL, IT), (IR, IT), (IL, IB), (IR, IB))):
        sx, sy = (1 if gx > x else -1), (1 if gy > y else -1)
        arm = [(x, y), (x + sx * 96, y)]
        arm += bezier((x + sx * 96, y), (x + sx * 60, y + sy * 3), (x + sx * 34, y + sy * 6),
                      (x + sx * 24, y + sy * 14), 8)[1:]
        arm += bezier((x + sx * 14, y + sy * 24), (x + sx * 6, y + sy * 34),
                      (x + sx * 3, y + sy * 60),
                      (x, y + sy * 96), 8)
        shapes.append(arm)
        shapes.append([(gx + 10 * math.cos(a * math.pi / 12), gy + 10 * math.sin(a * math.pi / 12))
                       for a in range(24)])
    return shapes


def colour_table(work, name, stops):
    """A 256 x 1 colour lookup table for -clut through [(position 0..1, "rgb(r,g,b)"), ...]."""
    table = [(p, parse_rgb(c)) for p, c in stops]
    write_ppm(work.path(name + ".ppm"), 256, 1, [ramp(table, k / 255.0) for k in range(256)])
    work.im(name + ".ppm", name)


# -shade gives flat metal about 0.63 (the sine of the light's elevation); slopes facing the
# light go up to 1, slopes facing away down to 0. The second, darker band above the flat value
# makes the bevels read as polished metal rather than plastic.
GOLD = [(0.00, "rgb(20,10,2)"), (0.25, "rgb(76,44,12)"), (0.45, "rgb(146,96,34)"),
        (0.58, "rgb(186,132,50)"), (0.64, "rgb(204,152,62)"), (0.71, "rgb(240,204,122)"),
        (0.78, "rgb(255,240,190)"), (0.85, "rgb(214,162,72)"), (0.93, "rgb(248,220,146)"),
        (1.00, "rgb(255,250,232)")]


def metal(work, mask, out, blur=2.0, light="120x40", clut="gold_clut.png", sweep=False):
    """Shades a white-on-black mask as bevelled metal: the blurred mask is a height map lit
    from the upper left, mapped through a colour table; the mask becomes the alpha. With
    sweep, the metal gets brighter towards the upper left and duller towards the lower right."""
    w, h = map(int, subprocess.run(["identify", "-format", "%w %h", mask], cwd=work.folder,
                                   check=True, capture_output=True, text=True).stdout.split())
    sweep_args = []
    if sweep:
        sweep_args = ["(", "-size", "%dx%d" % (w, h), "xc:gray", "-sparse-color", "Barycentric",
                      "0,0 gray(56%%) %d,%d gray(43%%)" % (w, h), ")", "-compose", "Mathematics",
                      "-define", "compose:args=0,1,1,-0.5", "-composite"]
    work.im(mask, "-blur", "0x%.1f" % blur, "-shade", light, sweep_args, clut, "-clut",
            mask, "-alpha", "off", "-compose", "CopyOpacity", "-composite", out)


def parse_rgb(text):
    return tuple(int(v) / 255.0 for v in text[text.index("(") + 1:text.index(")")].split(","))


def vgradient(work, name, stops, size=(W, H)):
    """A top-to-bottom gradient through (y, "rgb(r,g,b)") stops, flat beyond the ends."""
    col = [ramp([((y - stops[0][0]) / float(stops[-1][0] - stops[0][0]), parse_rgb(c))
                 for y, c in stops], (j - stops[0][0]) / float(stops[-1][0] - stops[0][0]))
           for j in range(size[1])]
    write_ppm(work.path(name + ".ppm"), 1, size[1], col)
    work.im(name + ".ppm", "-scale", "%dx%d!" % size, name)


def mask(work, name, polys, size=(W, H), aa=True):
    draw = []
    for poly in polys:
        draw += ["-draw", "polygon " + pts(poly)]
    work.im("-size", "%dx%d" % size, "xc:black", "-fill", "white",
            [] if aa else "+antialias", draw, name)


def diamond(x, y, r):
    return [(x, y - r), (x + r, y), (x, y + r), (x - r, y)]


def render_title(work, out):
    """The game's name in bevelled gold with a dark rim and a cool glow, and a Latin line."""
    size = "%dx%d" % (W, H)
    work.im("-size", size, "xc:black", "-font", TITLE_FONT, "-pointsize", "74", "-kerning", "14",
            "-fill", "white", "-gravity", "North", "-annotate", "+0+62", "星河征途",
            "title_mask.png")
    work.im("-size", size, "xc:black", "-font", LATIN_FONT, "-pointsize", "15", "-kerning", "7",
            "-fill", "white", "-gravity", "North", "-annotate", "+0+158", "STAR RIVER EXPEDITION",
            "-stroke", "white", "-strokewidth", "1.3",
            "-draw", "line %d,167 %d,167" % (CX - 270, CX - 200),
            "-draw", "line %d,167 %d,167" % (CX + 200, CX + 270),
            "-stroke", "none", "-draw", "polygon " + pts(diamond(CX - 192, 167, 4)),
            "-draw", "polygon " + pts(diamond(CX + 192, 167, 4)), "sub_mask.png")
    # Gold that runs from pale at the top of the letters to deep amber at their feet.
    vgradient(work, "title_grad.png", [(70, "rgb(255,248,220)"), (104, "rgb(240,196,100)"),
                                        (118, "rgb(255,236,170)"), (142, "rgb(150,90,26)")])
    work.im("title_mask.png", "-blur", "0x1.6", "-shade", "120x45", "-auto-level",
            "title_shade.png")
    work.im("title_grad.png", "title_shade.png", "-compose", "Overlay", "-composite",
            "title_mask.png", "-alpha", "off", "-compose", "CopyOpacity", "-composite",
            "title_gold.png")
    work.im(out,
            # Cool halo behind the letters so they lift off the sky.
            "(", "title_mask.png", "-morphology", "Dilate", "Disk:6", "-blur", "0x10",
            "-level", "0%,70%", "+level-colors", "black,rgb(70,120,230)", ")",
            "-compose", "Screen", "-composite",
            # Dark rim.
            "(", "-size", size, "xc:rgb(24,12,4)", "(", "title_mask.png", "-morphology",
            "Dilate", "Disk:2.5", "-blur", "0x0.6", ")", "-alpha", "off", "-compose",
            "CopyOpacity", "-composite", ")", "-compose", "Over", "-composite",
            "title_gold.png", "-compose", "Over", "-composite",
            "(", "-size", size, "xc:rgb(236,214,160)", "sub_mask.png", "-alpha", "off",
            "-compose", "CopyOpacity", "-composite", ")", "-compose", "Over", "-composite",
            out)


def render_gem(work, name, radius, hue):
    """A faceted round gem with a four-pointed sparkle; RGBA sprite of (2*radius+12)^2."""
    size = radius * 2 + 12
    c = size / 2.0
    pixels = []
    for j in range(size):
        for i in range(size):
            x, y = (i + 0.5 - c) / radius, (j + 0.5 - c) / radius
            d = math.hypot(x, y)
            ang = math.atan2(y, x)
            # Eight facets: brightness changes by sector, and a bright table in the middle.
            sector = math.floor((ang + math.pi) / (math.pi / 4))
            facet = 0.55 + 0.45 * math.cos(sector * 1.7 + 0.8)
            table = clamp((0.45 - d) / 0.08)
            v = clamp(0.25 + 0.55 * facet * (1 - table) + 0.75 * table * (1 - d))
            hi = clamp(1.0 - math.hypot(x + 0.35, y + 0.4) / 0.35) ** 2
            r = hue[0] * v + hi
            g = hue[1] * v + hi
            b = hue[2] * v + hi
            edge = clamp((1.0 - d) * radius + 0.5)
            # Sparkle rays outside the disc.
            ray = max(clamp(1 - abs(x) * radius / 1.4) * clamp(1 - abs(y) / 1.9),
                      clamp(1 - abs(y) * radius / 1.4) * clamp(1 - abs(x) / 1.9))
            a = max(edge, ray * 0.85 * (1 - edge))
            if edge <= 0:
                r, g, b = 0.85, 0.95, 1.0
            pixels.append((r, g, b, a))
    write_pam(work.path(name + ".pam"), size, size, pixels)
    work.im(name + ".pam", name)
    return size


def compose_login(work, land, out):
    size = "%dx%d" % (W, H)
    colour_table(work, "gold_clut.png", GOLD)
    # Inner shadow where the art meets the frame.
    mask(work, "open_mask.png", [opening()])
    work.im(land, "(", "open_mask.png", "-morphology", "Erode", "Disk:3", "-blur", "0x9",
            "-level", "0%,100%", "+level", "35%,100%", ")", "-compose", "Multiply", "-composite",
            "login0.png")
    render_title(work, "login0.png")
    # The page's area: plain and dark, sunk into a soft shadow with a fine gold rule. Drawn
    # after the title so that the title's glow does not spill onto it.
    l, t, r, b = WEB
    work.im("login0.png",
            "(", "-size", size, "xc:white", "-fill", "black",
            "-draw", "rectangle %d,%d %d,%d" % (l - 6, t - 6, r + 5, b + 5), "-blur", "0x10",
            "+level", "30%,100%", ")", "-compose", "Multiply", "-composite",
            "-fill", "rgb(6,6,14)", "-draw", "rectangle %d,%d %d,%d" % (l - 2, t - 2, r + 1, b + 1),
            "-fill", "rgb(11,13,28)", "-draw", "rectangle %d,%d %d,%d" % (l, t, r - 1, b - 1),
            "-fill", "none", "-stroke", "rgb(186,146,76)", "-strokewidth", "1",
            "-draw", "rectangle %d,%d %d,%d" % (l - 5, t - 5, r + 4, b + 4),
            "-stroke", "rgba(186,146,76,0.35)",
            "-draw", "rectangle %d,%d %d,%d" % (l - 8, t - 8, r + 7, b + 7),
            "-stroke", "none", "-fill", "rgb(226,190,110)",
            [["-draw", "polygon " + pts(diamond(x, y, 4))] for x, y in
             ((l - 5, t - 5), (r + 4, t - 5), (l - 5, b + 4), (r + 4, b + 4),
              ((l + r) / 2, b + 4))],
            "login1.png")
    # Metal: the frame ring with its ornaments, the crest and the button plate.
    mask(work, "outline_mask.png", [outline()])
    mask(work, "orn_mask.png", corner_ornaments() + [button_plate()])
    work.im("outline_mask.png", "open_mask.png", "-compose", "Minus_Src", "-composite",
            "orn_mask.png", "-compose", "Lighten", "-composite",
            # A groove along the middle of the frame gives it a double moulding.
            "-fill", "none", "-stroke", "black", "-strokewidth", "1.6",
            "-draw", "polygon " + pts(chamfered(IL - 8, IT - 8, IR + 8, IB + 8, 30)),
            "frame_mask.png")
    metal(work, "frame_mask.png", "frame.png", sweep=True)
    # Enamel fields in the crest and the plate, each with a bright rim.
    mask(work, "inlay_mask.png", [crest_inlay(), button_inlay()])
    vgradient(work, "inlay_grad.png", [(0, "rgb(34,40,86)"), (200, "rgb(10,12,30)")])
    work.im("inlay_grad.png", "inlay_mask.png", "-alpha", "off", "-compose", "CopyOpacity",
            "-composite", "inlay.png")
    gem = render_gem(work, "gem.png", 13, (0.35, 0.75, 1.0))
    small_gem = render_gem(work, "gem_small.png", 6, (0.35, 0.75, 1.0))
    gems = [["gem_small.png", "-geometry", "+%d+%d" % (x - small_gem // 2, y - small_gem // 2),
             "-compose", "Over", "-composite"] for x, y in
            [(FL + 8, 375), (FR - 8, 375), (CX, FB - 4)] + CORNER_GEMS]
    work.im("login1.png", "frame.png", "-compose", "Over", "-composite",
            "inlay.png", "-compose", "Over", "-composite",
            "-fill", "none", "-stroke", "rgba(255,226,150,0.7)", "-strokewidth", "1",
            "-draw", "polygon " + pts(crest_inlay()), "-draw", "polygon " + pts(button_inlay()),
            "-stroke", "none",
            "gem.png", "-geometry", "+%d+%d" % (CX - gem // 2, FT - 20 - gem // 2),
            "-compose", "Over", "-composite", gems,
            # A dark edge keeps the silhouette crisp on light desktops.
            "-fill", "none", "-stroke", "rgb(20,10,2)", "-strokewidth", "2.5",
            "-draw", "polygon " + pts(outline()), "login2.png")
    # Outside the outline becomes exactly magenta: an aliased mask, so no blended fringe.
    mask(work, "key_mask.png", [outline()], aa=False)
    apply_key(work, "login2.png", "key_mask.png", out)


def apply_key(work, picture, key_mask, out):
    """Writes picture as an opaque RGB PNG in which every pixel outside key_mask (black there)
    is exactly 0xFF00FF and no pixel inside is magenta or close to it."""
    work.im(picture, "-alpha", "off", "-type", "TrueColor", "key_in.ppm")
    work.im(key_mask, "-threshold", "50%", "-type", "TrueColor", "key_mask.ppm")
    w, h, rgb = read_ppm(work.path("key_in.ppm"))
    mw, mh, keep = read_ppm(work.path("key_mask.ppm"))
    assert (w, h) == (mw, mh)
    for k in range(0, len(rgb), 3):
        if keep[k] < 128:
            rgb[k], rgb[k + 1], rgb[k + 2] = 255, 0, 255
        elif rgb[k] > 190 and rgb[k + 2] > 190 and rgb[k + 1] < 80:
            rgb[k + 1] = 80       # a pinkish picture pixel must not pass for the key colour
    with open(work.path("key_out.ppm"), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(bytes(rgb))
    work.im("key_out.ppm", PNG_OUT, "PNG24:" + out)


# ---------------------------------------------------------------------------------------------
# Small pictures drawn per pixel with 4 x 4 supersampling

SS = 4


def over(dst, rgb, a):
    """Straight-alpha 'over' of colour rgb with coverage a onto dst (r, g, b, a)."""
    if a <= 0.0:
        return dst
    r, g, b, da = dst
    oa = a + da * (1.0 - a)
    k = da * (1.0 - a)
    return ((rgb[0] * a + r * k) / oa, (rgb[1] * a + g * k) / oa, (rgb[2] * a + b * k) / oa, oa)


def render_sprite(width, height, shade):
    """Averages shade(x, y) -> (r, g, b, a) over SS x SS samples per pixel (premultiplied
    while averaging, so edges do not darken)."""
    out = []
    n = SS * SS
    for j in range(height):
        for i in range(width):
            ar = ag = ab = aa = 0.0
            for sj in range(SS):
                for si in range(SS):
                    r, g, b, a = shade(i + (si + 0.5) / SS, j + (sj + 0.5) / SS)
                    ar += r * a
                    ag += g * a
                    ab += b * a
                    aa += a
            if aa > 0:
                out.append((ar / aa, ag / aa, ab / aa, aa / n))
            else:
                out.append((0.0, 0.0, 0.0, 0.0))
    return out


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


GOLD_TABLE = [(p, parse_rgb(c)) for p, c in GOLD]


def medallion_shader(w, h, enamel, glyph, state, glow):
    """Round gold-rimmed enamel medallion with a glyph: the login window's buttons.

    enamel: (light, dark) colours of the stone; glyph(x, y) -> signed distance of the symbol
    around the centre (negative inside); state: 'n', 'h' (hot: brighter stone, halo, white
    symbol) or 'p' (pushed: darker, everything but the rim one pixel lower right)."""
    cx, cy = w / 2.0, h / 2.0
    r_out = min(w, h) / 2.0 - 3.0
    r_in = r_out - 5.0
    lx, ly = -0.62, -0.78
    hot, pushed = state == "h", state == "p"
    light, dark = enamel
    if hot:
        light = tuple(min(1.0, c * 1.35 + 0.06) for c in light)
        dark = tuple(min(1.0, c * 1.3 + 0.03) for c in dark)
    if pushed:
        light = tuple(c * 0.6 for c in light)
        dark = tuple(c * 0.6 for c in dark)
    sym = (1.0, 0.99, 0.94) if hot else (0.62, 0.52, 0.36) if pushed else (0.93, 0.84, 0.62)

    def shade(x, y):
        px = (0.0, 0.0, 0.0, 0.0)
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if hot and d > r_out - 1:
            px = over(px, glow, 0.9 * clamp(1.0 - (d - r_out + 1) / 3.5) ** 1.2)
        # Drop shadow of the rim on the plate below.
        sd = math.hypot(dx - 0.8, dy - 1.6)
        if sd < r_out + 1.2:
            px = over(px, (0.0, 0.0, 0.0), 0.55 * clamp(r_out + 1.2 - sd))
        if d <= r_out:
            t = clamp((d - r_in) / (r_out - r_in))
            facing = (dx * lx + dy * ly) / max(d, 1e-6)
            v = 0.63 + 0.36 * math.cos(math.pi * t) * facing * (1 if t > 0 else 0)
            if pushed:
                v -= 0.10
            metal_col = ramp(GOLD_TABLE, v)
            px = over(px, metal_col, 1.0)
        ox, oy = (1.0, 1.0) if pushed else (0.0, 0.0)
        ex, ey = dx - ox, dy - oy
        de = math.hypot(ex, ey)
        if de <= r_in - 0.5:
            # Stone: light falls from the upper left, a glossy cap on top.
            k = clamp(math.hypot(ex + r_in * 0.35, ey + r_in * 0.45) / (r_in * 1.5))
            col = mix(light, dark, k)
            px = over(px, col, 1.0)
            cap = (ey + r_in * 0.2) ** 2 / (r_in * 0.62) ** 2 + ex ** 2 / (r_in * 0.8) ** 2
            if cap < 1.0:
                fade = clamp((r_in * 0.05 - ey) / (r_in * 0.5))
                px = over(px, (1.0, 1.0, 1.0), (0.18 + (0.06 if hot else 0.0)) * (1 - cap) * fade)
            # Inner shadow under the rim.
            px = over(px, (0.0, 0.0, 0.0), 0.45 * clamp(1.0 - (r_in - de) / 3.0))
            g = glyph(ex, ey)
            shadow = glyph(ex - 0.9, ey - 1.1)
            if shadow < 0.6:
                px = over(px, (0.02, 0.01, 0.03), 0.6 * clamp(0.6 - shadow))
            if hot and g < 2.5:
                px = over(px, glow, 0.5 * clamp((2.5 - g) / 2.5))
            if g < 0.5:
                px = over(px, sym, clamp(0.5 - g))
        return px

    return shade


def glyph_minus(half, thick):
    return lambda x, y: max(abs(x) - half, abs(y) - thick / 2.0)


def glyph_cross(half, thick):
    def d(x, y):
        a = seg_dist(x, y, -half, -half, half, half)
        b = seg_dist(x, y, -half, half, half, -half)
        return min(a, b) - thick / 2.0
    return d


def save_sprite(work, name, width, height, pixels, out_dir):
    write_pam(work.path(name + ".pam"), width, height, pixels)
    work.im(name + ".pam", PNG_OUT, "PNG32:" + os.path.join(out_dir, name))


def render_login_buttons(work, out_dir):
    blue = ((0.22, 0.46, 0.86), (0.04, 0.08, 0.26))
    red = ((0.86, 0.26, 0.20), (0.26, 0.03, 0.06))
    for state in "nhp":
        w, h = MIN_RECT[2] - MIN_RECT[0], MIN_RECT[3] - MIN_RECT[1]
        shade = medallion_shader(w, h, blue, glyph_minus(7.5, 3.2), state, (0.45, 0.80, 1.0))
        save_sprite(work, "minimize_%s.png" % state, w, h, render_sprite(w, h, shade), out_dir)
        w, h = CLOSE_RECT[2] - CLOSE_RECT[0], CLOSE_RECT[3] - CLOSE_RECT[1]
        shade = medallion_shader(w, h, red, glyph_cross(7.5, 3.6), state, (1.0, 0.62, 0.30))
        save_sprite(work, "close_%s.png" % state, w, h, render_sprite(w, h, shade), out_dir)


# ---------------------------------------------------------------------------------------------
# Game window: frame picture and title-bar buttons

PG_W, PG_H = 126, 101
BAND = 32
TITLE_TOP, TITLE_BOTTOM = (0.16, 0.18, 0.33), (0.06, 0.07, 0.15)
GOLD_LINE = (0.80, 0.64, 0.36)


def render_play_frame(work, out_dir):
    """Nine-grid window frame (borders 10, 32, 10, 10): title band with a gold rule under it,
    a thin border and a plain middle. Every row of the band and every column of the sides is
    uniform away from the corners, so stretching never smears a detail. The four corners are
    rounded by exact magenta, which the engine keys out."""
    radius = 6.0
    pixels = []
    for j in range(PG_H):
        for i in range(PG_W):
            # Aliased rounding: a pixel is either key colour or picture, never a blend.
            cx = radius if i < radius else PG_W - radius if i >= PG_W - radius else None
            cy = radius if j < radius else PG_H - radius if j >= PG_H - radius else None
            if cx is not None and cy is not None and \
                    math.hypot(i + 0.5 - cx, j + 0.5 - cy) > radius:
                pixels.append((1.0, 0.0, 1.0))
                continue
            edge = min(i, j, PG_W - 1 - i, PG_H - 1 - j)
            if j < BAND - 1:
                col = mix(TITLE_TOP, TITLE_BOTTOM, j / (BAND - 2.0))
                if j == 1:
                    col = mix(col, (0.42, 0.46, 0.70), 0.5)       # top highlight
            elif j == BAND - 1:
                col = GOLD_LINE
            else:
                col = (0.05, 0.055, 0.11)
            if edge == 0:
                col = (0.02, 0.02, 0.05)
            elif edge == 1 and j >= BAND:
                col = (0.30, 0.26, 0.22)
            pixels.append(col)
    write_ppm(work.path("pg.ppm"), PG_W, PG_H, pixels)
    work.im("pg.ppm", PNG_OUT, "PNG24:" + os.path.join(out_dir, "PlayGameBg.png"))


def arc_dist(x, y, r, start, sweep):
    """Distance to a circular arc of radius r from angle start over sweep (radians, y down)."""
    a = math.atan2(y, x)
    rel = (a - start) % (2 * math.pi)
    if rel <= sweep:
        return abs(math.hypot(x, y) - r)
    e0 = (r * math.cos(start), r * math.sin(start))
    e1 = (r * math.cos(start + sweep), r * math.sin(start + sweep))
    return min(math.hypot(x - e0[0], y - e0[1]), math.hypot(x - e1[0], y - e1[1]))


def tri_dist(x, y, tri):
    """Signed distance-like value for a triangle (negative inside; exact enough for fills)."""
    (ax, ay), (bx, by), (qx, qy) = tri
    if (bx - ax) * (qy - ay) - (by - ay) * (qx - ax) < 0:
        tri = tri[::-1]
    d = -1e9
    for k in range(3):
        ax, ay = tri[k]
        bx, by = tri[(k + 1) % 3]
        ex, ey = bx - ax, by - ay
        d = max(d, ((x - ax) * ey - (y - ay) * ex) / math.hypot(ex, ey))
    return d


def icon_refresh(x, y):
    # A clockwise arc with a gap at the upper right; the arrowhead at the top points into it.
    r, start, sweep = 6.0, math.radians(-25), math.radians(285)
    ring = arc_dist(x, y, r, start, sweep) - 1.15
    end = start + sweep
    ex, ey = r * math.cos(end), r * math.sin(end)
    tx, ty = -math.sin(end), math.cos(end)          # direction of travel at the end
    nx, ny = math.cos(end), math.sin(end)
    head = tri_dist(x, y, [(ex + nx * 3.6, ey + ny * 3.6), (ex - nx * 3.6, ey - ny * 3.6),
                           (ex + tx * 4.6, ey + ty * 4.6)])
    return min(ring, head)


def icon_minus(x, y):
    return max(abs(x) - 6.0, abs(y - 3.0) - 1.1)


def icon_max(x, y):
    outer = max(abs(x) - 6.5, abs(y) - 5.5)
    inner = max(abs(x) - 5.0, abs(y - 1.2) - 3.3)
    return max(outer, -inner)


def icon_close(x, y):
    return min(seg_dist(x, y, -5, -5, 5, 5), seg_dist(x, y, -5, 5, 5, -5)) - 1.15


def icon_kefu(x, y):
    # Headset: head band, two rounded ear cups and a microphone on a short boom.
    band = arc_dist(x, y + 0.5, 6.0, math.radians(180), math.radians(180)) - 0.85

    def cup(cx):
        qx, qy = abs(x - cx) - 1.1, abs(y - 1.6) - 2.2
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 1.0

    boom = arc_dist(x - 1.5, y - 3.0, 4.5, 0.0, math.radians(90)) - 0.7
    mic = seg_dist(x, y, -0.8, 7.5, 1.5, 7.5) - 1.25
    return min(band, cup(-6.0), cup(6.0), boom, mic)


def icon_fullscreen(x, y):
    # Four corner brackets pointing outwards: the page takes the whole screen.
    ax, ay = abs(x), abs(y)
    arm_h = max(abs(ax - 4.5) - 2.0, abs(ay - 6.0) - 0.9)
    arm_v = max(abs(ay - 4.5) - 2.0, abs(ax - 6.0) - 0.9)
    return min(arm_h, arm_v)


def icon_screenshot(x, y):
    # A camera: a rounded body with a raised viewfinder, and a lens cut out of it as a ring
    # around a solid middle.
    qx, qy = abs(x) - 6.0, abs(y - 1.5) - 4.0
    body = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 0.8
    bump = max(abs(x + 0.5) - 2.2, abs(y + 3.6) - 1.2)
    ring = abs(math.hypot(x, y - 1.6) - 2.3) - 0.7
    return max(min(body, bump), -ring)


def titlebar_shader(icon, state, danger=False):
    """One 27 x 27 title-bar button: a glyph in pale gold; hot adds a lit rounded plate (red
    for closing), pushed a darker plate with the glyph one pixel lower right."""
    hot, pushed = state == "h", state == "p"
    glyph_col = (1.0, 1.0, 1.0) if hot else (0.70, 0.62, 0.46) if pushed else (0.90, 0.83, 0.66)
    if danger:
        plate_top, plate_bottom = ((0.86, 0.22, 0.18), (0.56, 0.07, 0.07)) if hot else \
            ((0.45, 0.06, 0.06), (0.30, 0.03, 0.04))
    else:
        plate_top, plate_bottom = ((0.42, 0.46, 0.72), (0.22, 0.25, 0.48)) if hot else \
            ((0.08, 0.09, 0.18), (0.04, 0.05, 0.10))
    off = 1.0 if pushed else 0.0

    def shade(x, y):
        px = (0.0, 0.0, 0.0, 0.0)
        if hot or pushed:
            # Rounded plate 3..24 with a rim line.
            qx, qy = abs(x - 13.5) - 7.5, abs(y - 13.5) - 7.5
            d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 3.0
            if d < 0.5:
                col = mix(plate_top, plate_bottom, clamp((y - 3) / 21.0))
                if d > -1.0:
                    col = mix(col, (0.86, 0.70, 0.40) if not danger else (1.0, 0.62, 0.50),
                              0.55 if hot else 0.3)
                px = over(px, col, (0.92 if hot else 0.85) * clamp(0.5 - d))
        g = icon(x - 13.5 - off, y - 13.5 - off)
        sh = icon(x - 14.3 - off, y - 14.5 - off)
        if sh < 0.5:
            px = over(px, (0.0, 0.0, 0.02), 0.65 * clamp(0.5 - sh))
        if g < 0.5:
            px = over(px, glyph_col, clamp(0.5 - g))
        return px

    return shade


def render_titlebar_buttons(work, out_dir):
    icons = {"refreshbtn.png": icon_refresh, "minibtn.png": icon_minus, "maxbtn.png": icon_max,
             "closebtn.png": icon_close, "kefubtn.png": icon_kefu,
             "fullscreenbtn.png": icon_fullscreen, "screenshotbtn.png": icon_screenshot}
    for name, icon in icons.items():
        strip = []
        states = [render_sprite(27, 27, titlebar_shader(icon, s, name == "closebtn.png"))
                  for s in "nhp"]
        for j in range(27):
            for s in states:
                strip.extend(s[j * 27:(j + 1) * 27])
        save_sprite(work, name, 81, 27, strip, out_dir)


# ---------------------------------------------------------------------------------------------
# Checks and entry point

SIZES = {"loginBg.png": (W, H), "PlayGameBg.png": (PG_W, PG_H)}
for _state in "nhp":
    SIZES["minimize_%s.png" % _state] = (MIN_RECT[2] - MIN_RECT[0], MIN_RECT[3] - MIN_RECT[1])
    SIZES["close_%s.png" % _state] = (CLOSE_RECT[2] - CLOSE_RECT[0], CLOSE_RECT[3] - CLOSE_RECT[1])
TITLEBAR_STRIPS = ("refreshbtn.png", "minibtn.png", "maxbtn.png", "closebtn.png", "kefubtn.png",
                   "fullscreenbtn.png", "screenshotbtn.png")
for _strip in TITLEBAR_STRIPS:
    SIZES[_strip] = (81, 27)


def read_rgba(path):
    """(width, height, bytes RGBA) of a picture, through convert."""
    fmt = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                         capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    return int(fmt[0]), int(fmt[1]), raw


def verify(out_dir, only=None):
    """Returns a list of problems with the generated files (empty when all is well); `only`
    names the files to check when not all were made."""
    problems = []
    pictures = {}
    for name, size in sorted(SIZES.items()):
        if only is not None and name not in only:
            continue
        path = os.path.join(out_dir, name)
        if not os.path.exists(path):
            problems.append("%s is missing" % name)
            continue
        w, h, raw = read_rgba(path)
        pictures[name] = (w, h, raw)
        if (w, h) != size:
            problems.append("%s is %dx%d, expected %dx%d" % (name, w, h, size[0], size[1]))
    for name in ("loginBg.png", "PlayGameBg.png"):
        if name not in pictures:
            continue
        w, h, raw = pictures[name]
        keyed = near = translucent = 0
        for k in range(0, len(raw), 4):
            r, g, b, a = raw[k], raw[k + 1], raw[k + 2], raw[k + 3]
            if a != 255:
                translucent += 1
            if (r, g, b) == (255, 0, 255):
                keyed += 1
            elif r > 200 and b > 200 and g < 60:
                near += 1
        share = keyed / float(w * h)
        print("%s: %.1f%% see-through, %d near-magenta, %d not opaque" %
              (name, share * 100, near, translucent))
        if near or translucent:
            problems.append("%s has %d near-magenta and %d non-opaque pixels" %
                            (name, near, translucent))
        if name == "loginBg.png" and not 0.05 <= share <= 0.15:
            problems.append("loginBg.png is %.1f%% see-through" % (share * 100))
        if name == "PlayGameBg.png":
            corners = [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)]
            if any(raw[(y * w + x) * 4:(y * w + x) * 4 + 3] != b"\xff\x00\xff" for x, y in corners):
                problems.append("PlayGameBg.png corners are not key colour")
    if "loginBg.png" in pictures:
        w, h, raw = pictures["loginBg.png"]
        l, t, r, b = WEB
        seen = {bytes(raw[(y * w + x) * 4:(y * w + x) * 4 + 4]) for y in range(t, b)
                for x in range(l, r)}
        if len(seen) != 1:
            problems.append("the login page area of loginBg.png is not one plain colour")
    # Each state of a button must differ at its centre, where the window's pixel is read.
    groups = [["minimize_%s.png" % s for s in "nhp"], ["close_%s.png" % s for s in "nhp"]]
    for names in groups if only is None else []:
        centres = []
        for name in names:
            if name in pictures:
                w, h, raw = pictures[name]
                k = ((h // 2) * w + w // 2) * 4
                centres.append(bytes(raw[k:k + 4]))
        if len(set(centres)) != 3:
            problems.append("states of %s are not distinct at the centre" % names[0])
    for name in TITLEBAR_STRIPS:
        if name in pictures:
            w, h, raw = pictures[name]
            centres = {bytes(raw[(13 * w + 13 + 27 * s) * 4:(13 * w + 13 + 27 * s) * 4 + 4])
                       for s in range(3)}
            if len(centres) != 3:
                problems.append("states of %s are not distinct at the centre" % name)
    return problems


def main(argv):
    args = argv[1:]
    titlebar_only = "--titlebar-only" in args
    args = [a for a in args if a != "--titlebar-only"]
    out_dir = os.path.abspath(args[0]) if args else os.path.join(ROOT, "resources", "skin")
    if not titlebar_only:
        fonts = subprocess.run(["convert", "-list", "font"], check=True, capture_output=True,
                               text=True).stdout
        for font, package in ((TITLE_FONT, "fonts-noto-cjk"), (LATIN_FONT, "fonts-urw-base35")):
            if "Font: %s\n" % font not in fonts:
                sys.stderr.write("make_skin_art: font %s is missing; install the Debian package %s\n"
                                 % (font, package))
                return 1
    os.makedirs(out_dir, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="skin-art-")
    try:
        work = Work(folder)
        if not titlebar_only:
            render_sky(work, "sky.png")
            render_landscape(work, "sky.png", "land.png")
            compose_login(work, "land.png", os.path.join(out_dir, "loginBg.png"))
            render_login_buttons(work, out_dir)
            render_play_frame(work, out_dir)
        render_titlebar_buttons(work, out_dir)
    finally:
        shutil.rmtree(folder)
    problems = verify(out_dir, TITLEBAR_STRIPS if titlebar_only else None)
    for p in problems:
        sys.stderr.write("make_skin_art: %s\n" % p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
