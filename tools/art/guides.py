"""Backgrounds and the first-play tutorial pictures.

Tutorial pictures are small staged boards built from the same ball and tile drawings the game
uses, plus a pointing hand, arrows and chain lines. They carry no text: the panel supplies it.
Files are named guide_<level>_<page> after the tutorial's level and its page (0 or 1).
"""
import math
import random
from functools import lru_cache

import numpy as np
from PIL import Image

from raster import (Canvas, Circle, Ellipse, Poly, RRect, Seg, Union, blur, edge, rgb,
                    rotate_pts, smoothstep, star_points, vgrad)
from balls import ball
from board import cell, cross_ball_overlay, crossdir, firework, ice, nova, shard, strike, wall
from ui import OUTLINE

GW, GH = 640, 400
GSS = 2  # tutorial pictures are busy rather than fine; 2x keeps edges smooth and runs quickly


# ---------------------------------------------------------------- backgrounds

def background(variant, w=1080, h=1920):
    """Drawn at quarter size and upscaled: the content is all soft gradients and blurred dots."""
    sw, sh = w // 4, h // 4
    c = Canvas(sw, sh, ss=1)
    if variant == 'game':
        top, bottom, glow, dots = '#1b1456', '#3a1a6e', '#4a3bb0', ['#6f8bff', '#b07bff', '#5fd0ff']
    else:
        top, bottom, glow, dots = '#12235e', '#4b1b78', '#2f7dea', ['#7fe6ff', '#ff8ad8', '#ffd86a']
    c.paint(np.ones_like(c.X), vgrad(c, 0, sh, top, bottom))
    gx, gy = (sw * 0.5, sh * 0.38) if variant == 'game' else (sw * 0.5, sh * 0.2)
    r = np.hypot((c.X - gx) / sw, (c.Y - gy) / sh)
    c.paint(np.clip(1 - r / 0.55, 0, 1) ** 2, glow, 0.45)
    rng = random.Random(1 if variant == 'game' else 2)
    layer = np.zeros_like(c.X)
    for i in range(38 if variant == 'game' else 52):
        x, y = rng.uniform(0, sw), rng.uniform(0, sh)
        rad = rng.uniform(3, 16)
        col = rng.choice(dots)
        m = Circle(x, y, rad).mask(c, soft=rad * 0.45)
        c.paint(m, col, rng.uniform(0.06, 0.18))
        c.paint(edge(np.abs(Circle(x, y, rad * 0.9).dist(c.X, c.Y)) - 0.6, 1, soft=0.8), col, 0.05)
    if variant == 'main':
        # faint twinkles suit the map's night-sky feeling
        for i in range(60):
            x, y = rng.uniform(0, sw), rng.uniform(0, sh * 0.7)
            c.paint(Circle(x, y, rng.uniform(0.4, 1.0)).mask(c, soft=0.6), '#ffffff', rng.uniform(0.3, 0.8))
    # vignette keeps the board the brightest thing on screen
    v = np.hypot((c.X - sw / 2) / sw, (c.Y - sh / 2) / sh)
    c.paint(smoothstep(0.35, 0.75, v), '#080420', 0.55)
    img = c.image().convert('RGB').resize((w, h), Image.BICUBIC).convert('RGBA')
    return img


# ---------------------------------------------------------------- staging helpers

@lru_cache(maxsize=None)
def ball_img(name, size):
    return ball(size, name)


def faded(img, a):
    arr = np.asarray(img).copy()
    arr[..., 3] = (arr[..., 3].astype(np.float32) * a).astype(np.uint8)
    return Image.fromarray(arr, 'RGBA')


class Stage:
    """A small board drawn into one tutorial picture."""

    def __init__(self, cols, rows, cs=78, ox=None, oy=None, c=None, frame=True):
        self.c = c or Canvas(GW, GH, ss=GSS)
        self.cols, self.rows, self.cs = cols, rows, cs
        self.ox = (GW - cols * cs) / 2 if ox is None else ox
        self.oy = (GH - rows * cs) / 2 if oy is None else oy
        if frame:
            fr = RRect(self.ox - 12, self.oy - 12, self.ox + cols * cs + 12, self.oy + rows * cs + 12, 24)
            self.c.paint(fr.mask(self.c, grow=3), '#0f0a2e', 0.9)
            self.c.paint(fr.mask(self.c), vgrad(self.c, self.oy, self.oy + rows * cs, '#2c2470', '#1e1852'))
        tile = cell(160).resize((cs, cs), Image.LANCZOS)
        for i in range(cols):
            for j in range(rows):
                x, y = self.cell_xy(i, j)
                self.c.paste(tile, x, y)

    def cell_xy(self, i, j):
        return self.ox + i * self.cs, self.oy + j * self.cs

    def centre(self, i, j):
        x, y = self.cell_xy(i, j)
        return x + self.cs / 2, y + self.cs / 2

    def sprite(self, img, i, j, scale=1.0, alpha=1.0, dx=0.0, dy=0.0):
        s = int(self.cs * scale)
        im = img.resize((s, s), Image.LANCZOS)
        if alpha < 1:
            im = faded(im, alpha)
        cx, cy = self.centre(i, j)
        self.c.paste(im, cx - s / 2 + dx, cy - s / 2 + dy)

    def ball(self, name, i, j, **kw):
        self.sprite(ball_img(name, 160), i, j, scale=kw.pop('scale', 0.92), **kw)

    def fill(self, layout, skip=()):
        for j, row in enumerate(layout):
            for i, ch in enumerate(row.split()):
                if (i, j) in skip or ch == '.':
                    continue
                if ch == '#':
                    self.sprite(wall(160), i, j)
                else:
                    self.ball(NAMES[ch], i, j)

    def chain(self, cells, color='#ffffff'):
        pts = [self.centre(i, j) for i, j in cells]
        # highlight rings behind each linked ball would be hidden, so they are drawn over it
        for x, y in pts:
            ring = np.abs(Circle(x, y, self.cs * 0.47).dist(self.c.X, self.c.Y)) - 3
            self.c.paint(edge(ring, self.c.ss), '#ffffff', 0.9)
        line = Union(*[Seg(ax, ay, bx, by, self.cs * 0.09) for (ax, ay), (bx, by) in zip(pts, pts[1:])])
        self.c.paint(blur(line.mask(self.c), 5, self.c.ss), '#ffffff', 0.7)
        self.c.paint(line.mask(self.c, grow=2.5), OUTLINE, 0.8)
        self.c.paint(line.mask(self.c), color)
        for x, y in pts:
            self.c.paint(Circle(x, y, self.cs * 0.12).mask(self.c, grow=2.5), OUTLINE, 0.8)
            self.c.paint(Circle(x, y, self.cs * 0.12).mask(self.c), color)


NAMES = {'b': 'blue', 'g': 'green', 'r': 'red', 'y': 'yellow', 'a': 'any', 'l': 'lightning'}


def hand(c, tx, ty, scale=0.72):
    """White cartoon glove whose index fingertip touches (tx, ty)."""
    s = scale

    def P(x, y):
        return tx + x * s, ty + y * s
    parts = [
        Seg(*P(0, 6), *P(4, 58), 11 * s),             # index finger
        Seg(*P(22, 52), *P(26, 64), 10 * s),          # curled fingers
        Seg(*P(40, 56), *P(43, 68), 10 * s),
        Seg(*P(56, 62), *P(57, 74), 9 * s),
        Seg(*P(-6, 86), *P(-20, 66), 10 * s),         # thumb
        RRect(*P(-10, 54), *P(66, 122), 26 * s),      # palm
    ]
    g = Union(*parts)
    c.paint(blur(g.mask(c), 5 * s, c.ss), '#000000', 0.35)
    c.paint(g.mask(c, grow=4 * s), OUTLINE)
    c.paint(g.mask(c), vgrad(c, ty, ty + 120 * s, '#ffffff', '#dcd6f0'))
    for a, b in [((14, 56), (14, 66)), ((32, 60), (33, 70)), ((49, 64), (50, 74))]:
        c.paint(Seg(*P(*a), *P(*b), 1.6 * s).mask(c), '#9a93c0', 0.9)
    cuff = RRect(*P(-6, 108), *P(62, 130), 8 * s)
    c.paint(cuff.mask(c, grow=4 * s), OUTLINE)
    c.paint(cuff.mask(c), '#7fd0ff')


def tap_ring(c, x, y, r=30):
    for k, a in ((1.0, 0.8), (1.45, 0.4)):
        ring = np.abs(Circle(x, y, r * k).dist(c.X, c.Y)) - 2.5
        c.paint(edge(ring, c.ss), '#fff27a', a)


def arrow(c, x0, y0, x1, y1, w=10, color='#ffd21f', head=1.0):
    ang = math.atan2(y1 - y0, x1 - x0)
    hl, hw = w * 2.6 * head, w * 2.2 * head
    bx, by = x1 - math.cos(ang) * hl * 0.8, y1 - math.sin(ang) * hl * 0.8
    nx, ny = -math.sin(ang), math.cos(ang)
    headp = Poly([(x1, y1), (x1 - math.cos(ang) * hl + nx * hw, y1 - math.sin(ang) * hl + ny * hw),
                  (x1 - math.cos(ang) * hl - nx * hw, y1 - math.sin(ang) * hl - ny * hw)])
    shaft = Seg(x0, y0, bx, by, w / 2)
    for grow, col in ((4, OUTLINE), (0, color)):
        c.paint(np.maximum(shaft.mask(c, grow=grow), headp.mask(c, grow=grow)), col)


def burst(c, x, y, r, color):
    """Cleared-ball burst: a soft flash, a ring of sparks and a few tinted shards."""
    c.paint(Circle(x, y, r).mask(c, soft=r * 0.5), '#ffffff', 0.5)
    P = Poly(star_points(x, y, r * 0.9, r * 0.2, n=4, rot=-90))
    c.paint(P.mask(c), '#ffffff', 0.9)
    rng = random.Random(int(x * 7 + y))
    for k in range(5):
        a = rng.uniform(0, 2 * math.pi)
        d = r * rng.uniform(0.8, 1.3)
        sx, sy = x + math.cos(a) * d, y + math.sin(a) * d
        pts = rotate_pts([(sx - 7, sy - 5), (sx + 6, sy - 7), (sx + 3, sy + 7)], sx, sy, rng.uniform(0, 360))
        c.paint(Poly(pts).mask(c, grow=1.5), OUTLINE, 0.7)
        c.paint(Poly(pts).mask(c), color)


def clear_x(c, x, y, r=14):
    """A small red no-entry sign: used where something is stopped."""
    c.paint(Circle(x, y, r).mask(c, grow=3), OUTLINE)
    c.paint(Circle(x, y, r).mask(c), '#e8344a')
    c.paint(Seg(x - r * 0.55, y, x + r * 0.55, y, r * 0.2).mask(c), '#ffffff')


# ---------------------------------------------------------------- the twelve pictures

def g_1_0():
    st = Stage(5, 4)
    lay = ['b g y b g', 'y r r b y', 'g b y r g', 'b y g b r']
    st.fill(lay)
    st.chain([(1, 1), (2, 1), (3, 2)])
    x, y = st.centre(3, 2)
    tap_ring(st.c, x, y)
    hand(st.c, x + 6, y + 8)
    return st.c.image()


def g_1_1():
    c = Canvas(GW, GH, ss=GSS)
    left = Stage(3, 3, cs=74, ox=34, oy=89, c=c)
    left.fill(['b r y', 'r g r', 'g b y'])
    left.chain([(0, 1), (1, 0), (2, 1)])
    arrow(c, 276, 200, 362, 200, w=16)
    right = Stage(3, 3, cs=74, ox=384, oy=89, c=c)
    right.fill(['b . y', '. g .', 'g b y'])
    for i, j in [(0, 1), (1, 0), (2, 1)]:
        x, y = right.centre(i, j)
        burst(c, x, y, 28, '#ff3b4e')
    return c.image()


def g_6_0():
    st = Stage(5, 4)
    lay = ['y b r y b', 'b g g r y', 'r y b g r', 'y b y g b']
    st.fill(lay)
    st.sprite(cross_ball_overlay(160), 2, 1, scale=0.92)
    st.chain([(1, 1), (2, 1), (3, 2)])
    x, y = st.centre(3, 2)
    tap_ring(st.c, x, y)
    hand(st.c, x + 6, y + 6)
    return st.c.image()


def g_6_1():
    st = Stage(5, 4)
    lay = ['y b r y b', 'b g g r y', 'r y b g r', 'y b y g b']
    st.fill(lay)
    st.sprite(cross_ball_overlay(160), 2, 1, scale=0.92)
    cx, cy = st.centre(2, 1)
    beam = crossdir()
    c = st.c
    bw = int(st.cols * st.cs + 30)
    c.paste(faded(beam.resize((bw, 70), Image.LANCZOS), 0.9), st.ox - 15, cy - 35)
    bh = int(st.rows * st.cs + 30)
    c.paste(faded(beam.resize((bh, 70), Image.LANCZOS).rotate(90, expand=True), 0.9), cx - 35, st.oy - 15)
    # every ball the clear will reach gets a ring, the preview the player sees
    for i in range(st.cols):
        for j in range(st.rows):
            if i == 2 or j == 1:
                x, y = st.centre(i, j)
                ring = np.abs(Circle(x, y, st.cs * 0.46).dist(c.X, c.Y)) - 3
                c.paint(edge(ring, c.ss), '#ffffff', 0.95)
    st.chain([(1, 1), (2, 1), (3, 2)])
    x, y = st.centre(3, 2)
    hand(c, x + 6, y + 6)
    return c.image()


def g_10_0():
    st = Stage(5, 4)
    lay = ['g y b r y', 'r b b y g', 'y g r b r', 'b r y b g']
    st.fill(lay)
    ices = [(1, 1), (2, 1), (3, 2), (0, 3)]
    for i, j in ices:
        st.sprite(ice(0), i, j)
    st.chain([(2, 0), (1, 1), (2, 1), (3, 2)])
    for i, j in [(1, 1), (2, 1), (3, 2)]:
        x, y = st.centre(i, j)
        P = Poly(star_points(x + 26, y - 26, 16, 5, n=5))
        st.c.paint(P.mask(st.c, grow=2.5), OUTLINE)
        st.c.paint(P.mask(st.c), '#fff27a')
    x, y = st.centre(3, 2)
    hand(st.c, x + 6, y + 8)
    return st.c.image()


def g_10_1():
    c = Canvas(GW, GH, ss=GSS)
    fr = RRect(14, 96, GW - 14, 304, 28)
    c.paint(fr.mask(c, grow=3), '#0f0a2e', 0.9)
    c.paint(fr.mask(c), vgrad(c, 96, 304, '#2c2470', '#1e1852'))
    xs = [86, 246, 406, 566]
    b = ball_img('blue', 160).resize((104, 104), Image.LANCZOS)
    for k, x in enumerate(xs):
        y = 190
        if k < 3:
            c.paste(b, x - 52, y - 52)
            c.paste(ice(k).resize((116, 116), Image.LANCZOS), x - 58, y - 58)
        else:
            c.paste(b, x - 52, y - 52)
            for n, (dx, dy, rot) in enumerate([(-50, -44, 20), (34, -50, -30), (40, 26, 60), (-54, 22, 140)]):
                sh = shard(n).resize((40, 40), Image.LANCZOS).rotate(rot, expand=True)
                tint = np.asarray(sh).astype(np.float32)
                tint[..., :3] *= np.array([0.75, 0.92, 1.0])
                c.paste(Image.fromarray(tint.astype(np.uint8), 'RGBA'), x + dx - 20, y + dy - 20)
            burst(c, x, y - 46, 14, '#bfe9ff')
        if k > 0:
            arrow(c, xs[k - 1] + 60, y, x - 60, y, w=10)
            # one hammer dot per hit: the third hit breaks the block
            for d in range(k):
                px = (xs[k - 1] + x) / 2 + (d - (k - 1) / 2) * 16
                c.paint(Circle(px, y + 40, 5.5).mask(c, grow=2.5), OUTLINE)
                c.paint(Circle(px, y + 40, 5.5).mask(c), '#fff27a')
    return c.image()


def g_17_0():
    st = Stage(5, 4)
    lay = ['y b r g b', '# # r # #', '. . b . .', '. . g . .']
    st.fill(lay)
    for i in (0, 1, 3, 4):
        x, y = st.centre(i, 0)
        arrow(st.c, x, y + 22, x, y + st.cs * 0.62, w=8, head=0.8)
        clear_x(st.c, x + 22, y + st.cs * 0.55, r=11)
    return st.c.image()


def g_17_1():
    st = Stage(5, 4)
    lay = ['b y r g y', '# # . # #', '. . . . .', 'g r . b r']
    st.fill(lay)
    x0, y0 = st.centre(2, 0)
    x1, y1 = st.centre(2, 3)
    st.ball('red', 2, 3, alpha=0.35)
    for k, j in enumerate((1, 2)):
        st.ball('red', 2, j, alpha=0.18 + 0.12 * k, scale=0.8)
    arrow(st.c, x0 + 36, y0 + 14, x1 + 36, y1 - 14, w=9)
    hx, hy = st.centre(2, 1)
    ring = np.abs(RRect(hx - 38, hy - 38, hx + 38, hy + 38, 14).dist(st.c.X, st.c.Y)) - 2.5
    st.c.paint(edge(ring, st.c.ss), '#fff27a', 0.95)
    return st.c.image()


def g_22_0():
    st = Stage(5, 4)
    lay = ['b y g b y', 'g r a r b', 'y b g y r', 'b g r b g']
    st.fill(lay)
    st.chain([(1, 1), (2, 1), (3, 1), (4, 2)])
    x, y = st.centre(4, 2)
    tap_ring(st.c, x, y)
    hand(st.c, x - 6, y + 8)
    return st.c.image()


def g_22_1():
    c = Canvas(GW, GH, ss=GSS)
    left = Stage(3, 1, cs=80, ox=30, oy=186, c=c)
    left.fill(['r a r'])
    left.chain([(0, 0), (1, 0), (2, 0)])
    arrow(c, 294, 226, 346, 226, w=14)
    right = Stage(3, 1, cs=80, ox=370, oy=186, c=c)
    right.fill(['r r r'])
    right.chain([(0, 0), (1, 0), (2, 0)])
    x, y = right.centre(1, 0)
    # rays mark the ball that took on the chain's colour
    for a in range(8):
        ang = a * math.pi / 4 + math.pi / 8
        x0, y0 = x + math.cos(ang) * 50, y + math.sin(ang) * 50
        x1, y1 = x + math.cos(ang) * 66, y + math.sin(ang) * 66
        c.paint(Seg(x0, y0, x1, y1, 3.5).mask(c, grow=2), OUTLINE)
        c.paint(Seg(x0, y0, x1, y1, 3.5).mask(c), '#fff27a')
    c.paste(ball_img('any', 160).resize((56, 56), Image.LANCZOS), x - 28, y - 168)
    arrow(c, x, y - 108, x, y - 68, w=8, head=0.8)
    return c.image()


def g_30_0():
    st = Stage(5, 4)
    lay = ['b y g r y', 'g r y b .', 'l b g y .', 'y g b r b']
    st.fill(lay)
    st.ball('lightning', 4, 1, alpha=0.4)
    st.ball('lightning', 4, 0, scale=0.92)
    x, y = st.centre(4, 0)
    arrow(st.c, x, y + 34, x, y + st.cs * 2 - 34, w=9)
    # the row they must share
    rx0, ry = st.centre(0, 2)
    band = RRect(st.ox + 4, ry - st.cs / 2 + 4, st.ox + st.cols * st.cs - 4, ry + st.cs / 2 - 4, 18)
    st.c.paint(edge(np.abs(band.dist(st.c.X, st.c.Y)) - 3, st.c.ss), '#fff27a', 0.95)
    st.ball('lightning', 4, 2, alpha=0.35)
    return st.c.image()


def g_30_1():
    st = Stage(5, 4)
    lay = ['b y g r y', 'g r y b r', 'l . . . l', 'y g b r b']
    st.fill(lay)
    c = st.c
    for i, n in zip((1, 2, 3), ('blue', 'green', 'yellow')):
        st.ball(n, i, 2, alpha=0.3, scale=0.8)
    x0, y = st.centre(0, 2)
    x1, _ = st.centre(4, 2)
    s = strike().resize((int(x1 - x0), 110), Image.LANCZOS)
    c.paste(s, x0, y - 55)
    for i, col in zip((1, 2, 3), ('#2f86ff', '#3fd35a', '#ffd21f')):
        x, yy = st.centre(i, 2)
        burst(c, x, yy, 24, col)
    return c.image()


GUIDES = [('1', g_1_0, g_1_1), ('6', g_6_0, g_6_1), ('10', g_10_0, g_10_1),
          ('17', g_17_0, g_17_1), ('22', g_22_0, g_22_1), ('30', g_30_0, g_30_1)]


def all_guides():
    out = {}
    for lvl, p0, p1 in GUIDES:
        out['Guide/guide_%s_0' % lvl] = p0()
        out['Guide/guide_%s_1' % lvl] = p1()
    return out
