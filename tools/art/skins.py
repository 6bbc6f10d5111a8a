"""Board skins: 21 ball sets and the backgrounds of the 25 shop skins.

A ball set is a folder of four balls named so that the file order is blue, green, red, yellow
(`0_blue` ... `3_yellow`) with the four matching target icons in `Target/`, and is drawn
by one style (the shape language) with one palette family.  Styles differ in silhouette
(sphere, octagon, rounded square, hexagon, star, heart, flower, rhombus, ring, pixels),
surface (gloss, flat, bubble, marble, metal, candy stripes, frosting) and detail, so no two
sets read as a hue shift of another.

`skins.json` beside the folders tells the game each set's key colours (chain line, shatter
pieces) and each skin's background: a picture, or a plain colour.
"""
import json
import math
import random

import numpy as np
from PIL import Image

from raster import (Arc, Canvas, Circle, Ellipse, Poly, RRect, Ring, Seg, Union, blur, edge, rgb,
                    smoothstep, star_points, vgrad)
from balls import HIGHLIGHT, LIGHT, draw_candy, draw_gem, draw_glossy, mix3, sphere_shade
from ui import OUTLINE

FOUR = ['blue', 'green', 'red', 'yellow']

# Palette families: per colour (base, dark, light).  Each keeps the four hues apart in
# lightness as well (yellow > green > red > blue).
FAMILIES = {
    'classic': {'blue': ('#2f86ff', '#0d2f9e', '#9fd4ff'), 'green': ('#3fd35a', '#0e7a3a', '#c6ffb0'),
                'red': ('#ff3b4e', '#9a0c2a', '#ffb3a8'), 'yellow': ('#ffd21f', '#c86a00', '#fff6b0')},
    'pastel': {'blue': ('#7fb6ff', '#3a63b0', '#e0efff'), 'green': ('#86e39a', '#33894d', '#e4ffe8'),
               'red': ('#ff8596', '#b33b52', '#ffe0e6'), 'yellow': ('#ffe07a', '#b88a18', '#fff9dc')},
    'neon': {'blue': ('#16c8ff', '#00407a', '#c4f6ff'), 'green': ('#3dff72', '#006e24', '#d2ffdc'),
             'red': ('#ff2e74', '#7a0030', '#ffc6da'), 'yellow': ('#fff23a', '#8a7c00', '#ffffcc')},
    'jewel': {'blue': ('#2457e0', '#081a66', '#8cb0ff'), 'green': ('#12b377', '#03452a', '#8af0c6'),
              'red': ('#dc1743', '#560418', '#ff94aa'), 'yellow': ('#f5b400', '#784600', '#ffe38c')},
    'earthy': {'blue': ('#3b82ad', '#163f59', '#b2dcea'), 'green': ('#74a84f', '#375f26', '#d2ecb0'),
               'red': ('#c4493c', '#641f18', '#f4b0a4'), 'yellow': ('#f0bd45', '#9c6412', '#fbe7ae')},
    'candy': {'blue': ('#4fa3ff', '#1f4fc0', '#d4ebff'), 'green': ('#5fd97a', '#1d8a3e', '#dcffe2'),
              'red': ('#ff5f8f', '#b0204e', '#ffd6e4'), 'yellow': ('#ffcf3a', '#c97d00', '#fff3c4')},
    'metal': {'blue': ('#5d8fd6', '#142540', '#f4f8ff'), 'green': ('#4fb87c', '#0f3522', '#f2fff6'),
              'red': ('#d9545a', '#3d1214', '#fff2f2'), 'yellow': ('#e8c04a', '#4a3408', '#fffbe8')},
}


def pal(family, colour):
    b, d, l = FAMILIES[family][colour]
    return rgb(b), rgb(d), rgb(l)


# ---------------------------------------------------------------- surface helpers

def pillow(c, mask, p, bevel, spec=0.7, flat_top=False):
    """Lights any silhouette as a soft cushion: height from the blurred mask, normals from its
    slope.  This is what lets stars, hearts and hexagons share one believable light."""
    base, dark, light = p
    h = blur(mask, bevel, c.ss) * mask
    if flat_top:
        h = np.clip(h * 1.6, 0, 1)
    gy, gx = np.gradient(h)
    k = bevel * c.ss * 1.4
    nx, ny, nz = -gx * k, -gy * k, np.ones_like(h)
    n = np.sqrt(nx * nx + ny * ny + nz * nz)
    lam = np.clip((nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / n, 0, 1)
    col = mix3(dark, base, smoothstep(0.25, 0.85, lam))
    col = mix3(col, light, smoothstep(0.9, 1.0, lam) * spec)
    c.paint(mask, col)
    return h


def gloss_spot(c, cx, cy, r, strength=0.85):
    c.paint(Ellipse(cx - r * 0.3, cy - r * 0.42, r * 0.34, r * 0.17, -30).mask(c, soft=r * 0.04),
            '#ffffff', strength)


def regular(cx, cy, r, n, rot=-90.0):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


def heart_pts(cx, cy, s, n=90):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((cx + x * s / 17.0, cy + (y + 1.5) * s / 17.0))
    return pts


def shadow(c, mask, dy, opacity=0.35):
    sh = np.roll(blur(mask, 2.0, c.ss), int(dy * c.ss), axis=0)
    c.paint(sh, '#140a28', opacity)


# ---------------------------------------------------------------- styles

def s_glossy(c, cx, cy, r, p, colour):
    draw_glossy(c, cx, cy, r, p, HIGHLIGHT[colour])


def s_candy(c, cx, cy, r, p, colour):
    draw_candy(c, cx, cy, r, p, HIGHLIGHT[colour])


def s_gem(c, cx, cy, r, p, colour):
    draw_gem(c, cx, cy, r, p, HIGHLIGHT[colour])


def s_flat(c, cx, cy, r, p, colour):
    """Flat design: a disc, a lighter inner ring and a soft drop, no light source at all."""
    base, dark, light = p
    shadow(c, Circle(cx, cy, r * 0.96).mask(c), r * 0.06, 0.3)
    c.paint(Circle(cx, cy, r * 0.96).mask(c), dark)
    c.paint(Circle(cx, cy - r * 0.05, r * 0.9).mask(c), base)
    c.paint(Ring(cx, cy - r * 0.05, r * 0.62, r * 0.07).mask(c), light, 0.9)
    c.paint(Circle(cx, cy - r * 0.05, r * 0.3).mask(c), light, 0.55)


def s_bubble(c, cx, cy, r, p, colour):
    """A soap bubble: see-through body, strong rim, a window reflection."""
    base, dark, light = p
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    rho = np.hypot(x, y)
    m = Circle(cx, cy, r).mask(c)
    body = 0.42 + 0.5 * smoothstep(0.55, 1.0, rho)
    col = mix3(base, dark, smoothstep(0.7, 1.0, rho) * 0.6)
    c.paint(m * body, col)
    c.paint(Ring(cx, cy, r * 0.96, r * 0.04).mask(c), light, 0.7)
    c.paint(RRect(cx - r * 0.58, cy - r * 0.6, cx - r * 0.18, cy - r * 0.2, r * 0.1, -20).mask(c, soft=1), '#ffffff', 0.85)
    c.paint(Circle(cx + r * 0.42, cy + r * 0.44, r * 0.1).mask(c), '#ffffff', 0.6)


def s_button(c, cx, cy, r, p, colour):
    """A sewing button: raised rim, dished centre and four thread holes."""
    base, dark, light = p
    shadow(c, Circle(cx, cy, r).mask(c), r * 0.06, 0.3)
    col, m = sphere_shade(c, cx, cy, r, p)
    c.paint(m, col)
    inner = Circle(cx, cy, r * 0.7)
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    dish = mix3(base, dark, np.clip(-(x + y) * 0.4 + 0.25, 0, 1))
    c.paint(inner.mask(c), dish)
    c.paint(Ring(cx, cy, r * 0.7, r * 0.03).mask(c), light, 0.6)
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        hx, hy = cx + dx * r * 0.22, cy + dy * r * 0.22
        c.paint(Circle(hx, hy + r * 0.02, r * 0.1).mask(c), light, 0.5)
        c.paint(Circle(hx, hy, r * 0.1).mask(c), dark * 0.6)


def s_pixel(c, cx, cy, r, p, colour):
    """Eight-bit: a disc on a 10x10 grid with a stepped outline and a two-pixel shine."""
    base, dark, light = p
    n = 10
    cell = 2 * r / n
    x0, y0 = cx - r, cy - r
    for j in range(n):
        for i in range(n):
            u, v = (i + 0.5) / n * 2 - 1, (j + 0.5) / n * 2 - 1
            d = math.hypot(u, v)
            if d > 1.02:
                continue
            if d > 0.84:
                col = OUTLINE
            elif u + v > 0.6:
                col = dark
            elif (i, j) in ((3, 2), (2, 3), (3, 3)):
                col = '#ffffff'
            elif u + v < -0.7:
                col = light
            else:
                col = base
            q = RRect(x0 + i * cell, y0 + j * cell, x0 + (i + 1) * cell, y0 + (j + 1) * cell, 0)
            c.paint(q.mask(c, grow=0.3), col if isinstance(col, str) else col)


def s_jelly(c, cx, cy, r, p, colour):
    q = RRect(cx - r * 0.9, cy - r * 0.9, cx + r * 0.9, cy + r * 0.9, r * 0.34)
    shadow(c, q.mask(c), r * 0.07)
    pillow(c, q.mask(c), p, r * 0.35)
    c.paint(RRect(cx - r * 0.62, cy - r * 0.72, cx + r * 0.2, cy - r * 0.5, r * 0.1).mask(c, soft=1), '#ffffff', 0.7)


def s_hex(c, cx, cy, r, p, colour):
    P = Poly(regular(cx, cy, r * 0.98, 6, -90))
    shadow(c, P.mask(c), r * 0.07)
    pillow(c, P.mask(c), p, r * 0.22, flat_top=True)
    c.paint(Poly(regular(cx, cy, r * 0.6, 6, -90)).mask(c), p[2], 0.18)
    gloss_spot(c, cx, cy, r, 0.6)


def s_marble(c, cx, cy, r, p, colour):
    """Glass marble with a twisted inner ribbon of the lighter tone."""
    base, dark, light = p
    col, m = sphere_shade(c, cx, cy, r, p)
    c.paint(m, col)
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    rho = np.hypot(x, y)
    ang = np.arctan2(y, x)
    rib = smoothstep(0.55, 0.9, np.sin(ang * 2 + rho * 4.5)) * smoothstep(0.9, 0.3, rho)
    c.paint(rib * m, light, 0.75)
    c.paint(rib * m * smoothstep(0.2, 0.0, rho), '#ffffff', 0.5)
    highlight_kind = HIGHLIGHT[colour]
    gloss_spot(c, cx, cy, r, 0.9)
    if highlight_kind == 'twin':
        c.paint(Circle(cx - r * 0.62, cy - r * 0.05, r * 0.08).mask(c), '#ffffff', 0.8)


def s_planet(c, cx, cy, r, p, colour):
    """A ringed planet: banded sphere, the ring passing in front of its lower half."""
    base, dark, light = p
    rr = r * 0.72
    ring = Ellipse(cx, cy, r * 1.0, r * 0.3, -18)
    ring_in = Ellipse(cx, cy, r * 0.8, r * 0.19, -18)
    band = ring.mask(c) * (1 - ring_in.mask(c))
    c.paint(band * (c.Y < cy + 0.0 * r), light, 0.55)
    col, m = sphere_shade(c, cx, cy, rr, p)
    yy = (c.Y - cy) / rr
    stripes = smoothstep(0.3, 0.7, np.sin(yy * 7.0 + (c.X - cx) / rr * 1.2)) * 0.25
    col = mix3(col, dark, stripes)
    c.paint(m, col)
    front = band * ((c.Y - cy) * math.cos(math.radians(18)) - (c.X - cx) * math.sin(math.radians(-18)) > 0)
    c.paint(front, mix3(light, base, 0.35))
    gloss_spot(c, cx, cy, rr, 0.7)


def s_donut(c, cx, cy, r, p, colour):
    """A ring donut: baked dough outside, the colour as frosting with sprinkles."""
    base, dark, light = p
    outer, hole = Circle(cx, cy, r * 0.98), Circle(cx, cy, r * 0.3)
    dough = outer.mask(c) * (1 - hole.mask(c))
    shadow(c, dough, r * 0.06, 0.3)
    pillow(c, dough, (rgb('#e3a35a'), rgb('#8a4b1c'), rgb('#ffe0b0')), r * 0.3)
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    ang = np.arctan2(y, x)
    wob = 0.8 + 0.06 * np.sin(ang * 7)
    icing = (np.hypot(x, y) < wob) * (1 - Circle(cx, cy, r * 0.4).mask(c))
    icing = blur(icing.astype(np.float32), 0.6, c.ss)
    pillow(c, icing, p, r * 0.2, spec=0.9)
    rng = random.Random(FOUR.index(colour) + 11)
    sprinkle = ['#ffffff', '#fff27a', '#ff7ab8', '#7ae0ff']
    for i in range(14):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.5, 0.72) * r
        sx, sy = cx + math.cos(a) * d, cy + math.sin(a) * d
        t = rng.uniform(0, math.pi)
        L = r * 0.07
        c.paint(Seg(sx - math.cos(t) * L, sy - math.sin(t) * L, sx + math.cos(t) * L, sy + math.sin(t) * L,
                    r * 0.025).mask(c), rng.choice(sprinkle))


def s_flower(c, cx, cy, r, p, colour):
    base, dark, light = p
    petals = [Circle(cx + math.cos(math.radians(a)) * r * 0.52, cy + math.sin(math.radians(a)) * r * 0.52, r * 0.44)
              for a in range(-90, 270, 72)]
    m = Union(*petals).mask(c)
    shadow(c, m, r * 0.06)
    pillow(c, m, p, r * 0.25)
    c.paint(Circle(cx, cy, r * 0.34).mask(c, grow=1.5), dark, 0.6)
    pillow(c, Circle(cx, cy, r * 0.32).mask(c), (rgb('#ffe36a'), rgb('#c27a00'), rgb('#fff8d0')), r * 0.15)


def s_face(c, cx, cy, r, p, colour):
    """Glossy sphere with a friendly face: eyes differ per colour so they also read by shape."""
    draw_glossy(c, cx, cy, r, p, 'oval')
    ink = '#2a1846'
    ey = cy + r * 0.02
    for sx in (-1, 1):
        ex = cx + sx * r * 0.3
        if colour == 'blue':
            c.paint(Ellipse(ex, ey, r * 0.09, r * 0.14).mask(c), ink)
            c.paint(Circle(ex - r * 0.03, ey - r * 0.05, r * 0.035).mask(c), '#ffffff')
        elif colour == 'green':
            c.paint(Arc(ex, ey + r * 0.04, r * 0.1, r * 0.03, 200, 340).mask(c), ink)
        elif colour == 'red':
            c.paint(Seg(ex - r * 0.09, ey - r * 0.07, ex + r * 0.09, ey + r * 0.07, r * 0.03).mask(c), ink)
            c.paint(Seg(ex - r * 0.09, ey + r * 0.07, ex + r * 0.09, ey - r * 0.07, r * 0.03).mask(c), ink)
        else:
            c.paint(Poly(star_points(ex, ey, r * 0.13, r * 0.05)).mask(c), ink)
    c.paint(Arc(cx, cy + r * 0.2, r * 0.16, r * 0.035, 20, 160).mask(c), ink)
    for sx in (-1, 1):
        c.paint(Ellipse(cx + sx * r * 0.52, cy + r * 0.25, r * 0.12, r * 0.07).mask(c, soft=1), '#ff7a9a', 0.45)


def s_star(c, cx, cy, r, p, colour):
    P = Poly(star_points(cx, cy + r * 0.06, r * 1.02, r * 0.5, n=5))
    m = P.mask(c)
    shadow(c, m, r * 0.07)
    pillow(c, m, p, r * 0.2)
    gloss_spot(c, cx, cy + r * 0.1, r * 0.7, 0.6)


def s_heart(c, cx, cy, r, p, colour):
    m = Poly(heart_pts(cx, cy, r * 0.98)).mask(c)
    shadow(c, m, r * 0.07)
    pillow(c, m, p, r * 0.3)
    gloss_spot(c, cx - r * 0.2, cy - r * 0.05, r * 0.6, 0.75)


def s_neon(c, cx, cy, r, p, colour):
    """A neon tube ring with a glow, made for a black board."""
    base, dark, light = p
    ring = Ring(cx, cy, r * 0.72, r * 0.09)
    c.paint(blur(ring.mask(c), r * 0.12, c.ss), base, 0.9)
    c.paint(Circle(cx, cy, r * 0.62).mask(c), dark, 0.55)
    c.paint(ring.mask(c), base)
    c.paint(Ring(cx, cy, r * 0.72, r * 0.035).mask(c), light)
    # a different inner sign per colour, so the set does not lean on hue alone
    if colour == 'blue':
        c.paint(Ring(cx, cy, r * 0.26, r * 0.05).mask(c), light)
    elif colour == 'green':
        c.paint(Poly(regular(cx, cy + r * 0.04, r * 0.32, 3)).mask(c), light)
    elif colour == 'red':
        c.paint(Seg(cx - r * 0.2, cy - r * 0.2, cx + r * 0.2, cy + r * 0.2, r * 0.05).mask(c), light)
        c.paint(Seg(cx - r * 0.2, cy + r * 0.2, cx + r * 0.2, cy - r * 0.2, r * 0.05).mask(c), light)
    else:
        c.paint(RRect(cx - r * 0.2, cy - r * 0.2, cx + r * 0.2, cy + r * 0.2, r * 0.04).mask(c), light)


def s_crystal(c, cx, cy, r, p, colour):
    """A cut rhombus: four flat-lit facets meeting at a ridge."""
    base, dark, light = p
    top, right, bot, left = (cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)
    mid = (cx - r * 0.08, cy - r * 0.1)
    shadow(c, Poly([top, right, bot, left]).mask(c), r * 0.06)
    facets = [([top, right, mid], 0.95), ([top, mid, left], 1.0), ([left, mid, bot], 0.55), ([mid, right, bot], 0.3)]
    for pts, lum in facets:
        col = mix3(dark, base, min(1.0, lum * 1.2)) if lum < 0.9 else mix3(base, light, (lum - 0.8) * 2)
        c.paint(Poly(pts).mask(c, grow=0.4), col)
    c.paint(Seg(mid[0], mid[1], top[0], top[1], r * 0.012).mask(c), light, 0.8)
    c.paint(Poly(star_points(cx - r * 0.25, cy - r * 0.38, r * 0.22, r * 0.05, n=4, rot=0)).mask(c), '#ffffff', 0.9)


def s_chrome(c, cx, cy, r, p, colour):
    """Polished metal: a horizon line of sky and ground reflected in the sphere."""
    base, dark, light = p
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    rho = np.clip(np.hypot(x, y), 0, 1)
    m = Circle(cx, cy, r).mask(c)
    warp = y / np.sqrt(np.clip(1 - rho * rho, 0.05, 1)) * 0.6
    sky = mix3(light, base, np.clip(warp + 0.6, 0, 1))
    ground = mix3(dark, base, np.clip(-warp * 1.5 + 0.2, 0, 1) * 0.6)
    col = np.where((warp < 0.08)[..., None], sky, ground)
    col = mix3(col, dark, smoothstep(0.85, 1.0, rho) * 0.8)
    c.paint(m, col)
    c.paint(Ellipse(cx - r * 0.34, cy - r * 0.5, r * 0.22, r * 0.1, -30).mask(c, soft=0.5), '#ffffff', 0.95)


def s_galaxy(c, cx, cy, r, p, colour):
    base, dark, light = p
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    rho = np.hypot(x, y)
    m = Circle(cx, cy, r).mask(c)
    ang = np.arctan2(y, x)
    swirl = smoothstep(0.3, 1.0, np.sin(ang * 2 - rho * 6)) * smoothstep(1.0, 0.2, rho)
    # the arms carry most of the ball so the colour still reads at board size
    col = mix3(mix3(dark, base, 0.3), base, np.clip(swirl * 0.85 + 0.1, 0, 1))
    col = mix3(col, light, smoothstep(0.25, 0.0, rho) * 0.7)
    c.paint(m, col)
    rng = random.Random(FOUR.index(colour) + 31)
    for i in range(18):
        a, d = rng.uniform(0, 2 * math.pi), math.sqrt(rng.uniform(0, 1)) * r * 0.85
        c.paint(Circle(cx + math.cos(a) * d, cy + math.sin(a) * d, rng.uniform(0.5, 1.6)).mask(c), '#ffffff', rng.uniform(0.5, 1))
    c.paint(Ring(cx, cy, r * 0.97, r * 0.03).mask(c), light, 0.7)
    gloss_spot(c, cx, cy, r, 0.5)


SIGNS = {'blue': 'circle', 'green': 'triangle', 'red': 'square', 'yellow': 'diamond'}


def s_medal(c, cx, cy, r, p, colour):
    """A minted coin: gold rim, coloured enamel and an embossed sign per colour."""
    gold = (rgb('#f2c14e'), rgb('#8a5a10'), rgb('#fff2c0'))
    col, m = sphere_shade(c, cx, cy, r, gold)
    shadow(c, m, r * 0.06, 0.3)
    c.paint(m, col)
    x = (c.X - cx) / r
    teeth = 0.5 + 0.5 * np.cos(np.arctan2(c.Y - cy, c.X - cx) * 36)
    c.paint(Ring(cx, cy, r * 0.93, r * 0.05).mask(c) * teeth, gold[2], 0.35)
    enamel = Circle(cx, cy, r * 0.74).mask(c)
    pillow(c, enamel, p, r * 0.12, flat_top=True)
    kind = SIGNS[colour]
    s = r * 0.3
    if kind == 'circle':
        sign = Circle(cx, cy, s * 0.85).mask(c)
    elif kind == 'triangle':
        sign = Poly(regular(cx, cy + s * 0.12, s * 1.05, 3)).mask(c)
    elif kind == 'square':
        sign = RRect(cx - s * 0.75, cy - s * 0.75, cx + s * 0.75, cy + s * 0.75, s * 0.15).mask(c)
    else:
        sign = Poly(regular(cx, cy, s * 1.05, 4)).mask(c)
    c.paint(np.roll(sign, int(1.2 * c.ss), axis=0), p[1], 0.8)
    c.paint(sign, mix3(gold[0], gold[2], 0.5))
    gloss_spot(c, cx, cy, r, 0.45)


STYLES = {
    'glossy': s_glossy, 'candy': s_candy, 'gem': s_gem, 'flat': s_flat, 'bubble': s_bubble,
    'button': s_button, 'pixel': s_pixel, 'jelly': s_jelly, 'hex': s_hex, 'marble': s_marble,
    'planet': s_planet, 'donut': s_donut, 'flower': s_flower, 'face': s_face, 'star': s_star,
    'heart': s_heart, 'neon': s_neon, 'crystal': s_crystal, 'chrome': s_chrome,
    'galaxy': s_galaxy, 'medal': s_medal,
}

# Ball sets by asset folder: (style, palette family).
SETS = {
    'Page1/Common0': ('glossy', 'classic'),
    'Page1/Common1': ('flat', 'pastel'),
    'Page1/Common2': ('bubble', 'classic'),
    'Page1/Common3': ('button', 'earthy'),
    'Page1/Common4': ('pixel', 'classic'),
    'Page2/Common0': ('candy', 'candy'),
    'Page2/Common1': ('jelly', 'candy'),
    'Page2/Common2': ('hex', 'jewel'),
    'Page2/Common3': ('marble', 'jewel'),
    'Page2/Common4': ('planet', 'pastel'),
    'Page2/Common5': ('donut', 'pastel'),
    'Page2/Common6': ('flower', 'classic'),
    'Page2/Common7': ('face', 'classic'),
    'Page2/Common8': ('star', 'neon'),
    'Page2/Common9': ('heart', 'candy'),
    'Page3/Common0': ('gem', 'jewel'),
    'Page3/Common1': ('neon', 'neon'),
    'Page3/Common2': ('crystal', 'jewel'),
    'Page3/Common3': ('chrome', 'metal'),
    'Page3/Common4': ('galaxy', 'neon'),
    'Page3/Common5': ('medal', 'jewel'),
}


def set_ball(folder, colour, size=160, radius_frac=0.46):
    style, family = SETS[folder]
    c = Canvas(size, size)
    STYLES[style](c, size / 2, size / 2, size * radius_frac, pal(family, colour), colour)
    return c.image()


def set_target(folder, colour, size=112):
    """Target icons are the set's ball on a dark disc, so they read on any panel."""
    c = Canvas(size, size)
    c.paint(Circle(size / 2, size / 2, size * 0.47).mask(c), OUTLINE, 0.85)
    c.paste(set_ball(folder, colour, size, 0.4), 0, 0)
    return c.image()


# ---------------------------------------------------------------- backgrounds

BW, BH = 270, 480  # drawn at half of the 540x960 file, which the game stretches to the screen


def _scatter(c, rng, n, draw):
    for i in range(n):
        draw(rng.uniform(-10, BW + 10), rng.uniform(-10, BH + 10), i)


def pattern(c, kind, col, op, rng):
    X, Y = c.X, c.Y
    if kind == 'dots':
        s = 34
        gx = (X % s) - s / 2
        row = np.floor(Y / s)
        gx = ((X + (row % 2) * s / 2) % s) - s / 2
        gy = (Y % s) - s / 2
        c.paint(edge(np.hypot(gx, gy) - 7, c.ss), col, op)
    elif kind == 'stripes':
        t = (X + Y) / 28.0
        c.paint(smoothstep(0.45, 0.55, np.abs((t % 1.0) - 0.5) * 2), col, op)
    elif kind == 'vstripes':
        t = X / 10.0
        c.paint(smoothstep(0.6, 0.9, np.abs((t % 1.0) - 0.5) * 2) * (0.6 + 0.4 * np.sin(Y * 0.05 + X)), col, op)
    elif kind == 'planks':
        t = X / 54.0
        seam = edge(np.abs((t % 1.0)) * 54 - 1.2, c.ss)
        grain = 0.5 + 0.5 * np.sin(Y * 0.12 + np.sin(X * 0.3) * 3 + np.floor(t) * 7)
        c.paint(grain, col, op * 0.5)
        c.paint(seam, '#2a1408', 0.5)
    elif kind == 'checker':
        s = 40
        k = (np.floor(X / s) + np.floor(Y / s)) % 2
        c.paint(k, col, op)
    elif kind == 'lattice':
        u, v = (X + Y) / 34.0, (X - Y) / 34.0
        line = np.minimum(np.abs((u % 1) - 0.5), np.abs((v % 1) - 0.5))
        c.paint(smoothstep(0.08, 0.03, line), col, op)
    elif kind == 'waves':
        for k in range(0, BH + 40, 30):
            d = np.abs(Y - k - 8 * np.sin(X / 22.0 + k))
            c.paint(edge(d - 2.2, c.ss), col, op)
    elif kind == 'zigzag':
        for k in range(0, BH + 40, 36):
            tri = np.abs(((X / 20.0) % 2) - 1) * 12
            c.paint(edge(np.abs(Y - k - tri) - 3, c.ss), col, op)
    elif kind == 'hex':
        s = 22.0
        q = X / (s * math.sqrt(3))
        rr = Y / (s * 1.5)
        # distance to the nearest hex centre of an offset grid, then a thin ring
        best = np.full_like(X, 1e9)
        for oy in (-1, 0, 1):
            for ox in (-1, 0, 1):
                ry = np.floor(rr) + oy
                cxh = (np.floor(q + (ry % 2) * 0.5) + ox - (ry % 2) * 0.5 + 0.5) * s * math.sqrt(3)
                cyh = (ry + 0.5) * s * 1.5
                best = np.minimum(best, np.hypot(X - cxh, Y - cyh))
        c.paint(smoothstep(s * 0.72, s * 0.9, best), col, op)
    elif kind == 'rays':
        a = np.arctan2(Y - BH * 0.3, X - BW / 2)
        c.paint(smoothstep(0.0, 0.3, np.sin(a * 14)), col, op)
    elif kind == 'rings':
        d = np.hypot(X - BW / 2, Y - BH * 0.45)
        c.paint(smoothstep(0.3, 0.6, np.abs(((d / 26.0) % 1) - 0.5) * 2), col, op)
    elif kind == 'grid':
        s = 30
        l = np.minimum(X % s, Y % s)
        c.paint(edge(l - 1.0, c.ss), col, op)
        c.paint(edge(np.minimum((X + 15) % s, (Y + 15) % s) - 0.5, c.ss), col, op * 0.5)
    elif kind == 'pixelgrid':
        s = 12
        l = np.minimum(X % s, Y % s)
        c.paint(edge(l - 0.6, c.ss), col, op)
        _scatter(c, rng, 30, lambda x, y, i: c.paint(
            RRect(x - 3, y - 3, x + 3, y + 3, 0).mask(c), rng.choice(['#ffffff', '#ff8ad8', '#7fe6ff']), 0.5))
    elif kind == 'bubbles':
        _scatter(c, rng, 40, lambda x, y, i: c.paint(
            Ring(x, y, rng.uniform(4, 18), 1.2).mask(c), col, op * rng.uniform(0.6, 1.4)))
    elif kind == 'confetti':
        cols = ['#ff6fae', '#5fd0ff', '#ffd84a', '#7be07b', '#ffffff']
        _scatter(c, rng, 120, lambda x, y, i: c.paint(
            Seg(x, y, x + rng.uniform(-5, 5), y + rng.uniform(-5, 5), 1.4).mask(c), rng.choice(cols), op))
    elif kind == 'clouds':
        for i in range(16):
            x, y, rad = rng.uniform(0, BW), rng.uniform(0, BH), rng.uniform(18, 46)
            blob = Union(Circle(x, y, rad), Circle(x + rad * 0.9, y + rad * 0.2, rad * 0.7),
                         Circle(x - rad * 0.9, y + rad * 0.25, rad * 0.6))
            c.paint(blob.mask(c, soft=4), col, op)
    elif kind == 'stars':
        for i in range(110):
            x, y = rng.uniform(0, BW), rng.uniform(0, BH)
            c.paint(Circle(x, y, rng.uniform(0.3, 1.1)).mask(c, soft=0.5), '#ffffff', rng.uniform(0.3, 0.9))
        for i in range(8):
            x, y = rng.uniform(0, BW), rng.uniform(0, BH)
            c.paint(Poly(star_points(x, y, 4, 0.8, n=4, rot=0)).mask(c), '#ffffff', 0.8)
    elif kind == 'nebula':
        for i in range(9):
            x, y, rad = rng.uniform(0, BW), rng.uniform(0, BH), rng.uniform(40, 110)
            c.paint(Circle(x, y, rad).mask(c, soft=rad * 0.8), rng.choice(col), op)
        pattern(c, 'stars', None, 1, rng)
    elif kind == 'shapes_star':
        _scatter(c, rng, 26, lambda x, y, i: c.paint(
            Poly(star_points(x, y, rng.uniform(5, 12), rng.uniform(2, 5))).mask(c), col, op))
    elif kind == 'shapes_heart':
        _scatter(c, rng, 24, lambda x, y, i: c.paint(
            Poly(heart_pts(x, y, rng.uniform(5, 12))).mask(c), col, op))
    elif kind == 'flowers':
        def fl(x, y, i):
            s = rng.uniform(5, 10)
            petals = Union(*[Circle(x + math.cos(a) * s, y + math.sin(a) * s, s * 0.75)
                             for a in np.linspace(0, 2 * math.pi, 6)[:-1]])
            c.paint(petals.mask(c), col, op)
            c.paint(Circle(x, y, s * 0.5).mask(c), '#ffe36a', op * 1.5)
        _scatter(c, rng, 22, fl)
    elif kind == 'triangles':
        s = 36
        for j in range(-1, BH // s + 2):
            for i in range(-1, BW // s + 2):
                x0 = i * s + (j % 2) * s / 2
                y0 = j * s * 0.87
                for up in (0, 1):
                    pts = ([(x0, y0 + s * 0.87), (x0 + s / 2, y0), (x0 + s, y0 + s * 0.87)] if up else
                           [(x0 + s / 2, y0), (x0 + s * 1.5, y0), (x0 + s, y0 + s * 0.87)])
                    c.paint(Poly(pts).mask(c), col if rng.random() < 0.5 else '#000000', op * rng.uniform(0.2, 1.0))
    elif kind == 'plaid':
        a = smoothstep(0.7, 0.9, np.abs(((X / 46.0) % 1) - 0.5) * 2)
        b = smoothstep(0.7, 0.9, np.abs(((Y / 46.0) % 1) - 0.5) * 2)
        c.paint(np.maximum(a, b), col, op)
        stitch = (np.abs(((X / 46.0) % 1) - 0.5) < 0.02) * ((Y % 8) < 4)
        c.paint(stitch.astype(np.float32), '#ffffff', 0.4)
    else:
        raise ValueError(kind)


# Skin -> background: ('image', top, bottom, pattern, pattern colour, opacity), a colour, or
# a picture the game ships already.
BACKGROUNDS = {
    'P1_Skin0': ('sprite', 'Sprites/Background/game'),
    'P1_Skin1': ('image', '#3a8ee8', '#9fd8ff', 'clouds', '#ffffff', 0.35),
    'P1_Skin2': ('image', '#1f9a86', '#0c4a5a', 'dots', '#ffffff', 0.12),
    'P1_Skin3': ('image', '#ff8a3a', '#7a1c5a', 'rays', '#ffe08a', 0.12),
    'P1_Skin4': ('color', '#ffffff'),
    'P1_Skin5': ('image', '#ffc7b0', '#e88aa0', 'checker', '#ffffff', 0.16),
    'P1_Skin6': ('image', '#0c6a8a', '#082048', 'bubbles', '#bff4ff', 0.35),
    'P1_Skin7': ('image', '#2e4f7a', '#16284a', 'plaid', '#7fa8d8', 0.25),
    'P1_Skin8': ('image', '#2a1250', '#0e0a2a', 'pixelgrid', '#6a4ab0', 0.4),
    'P2_Skin0': ('image', '#ff8cc6', '#b84a9a', 'stripes', '#ffffff', 0.14),
    'P2_Skin1': ('image', '#9ad84a', '#2e8a4a', 'waves', '#ffffff', 0.18),
    'P2_Skin2': ('image', '#0e4a52', '#06202a', 'hex', '#3fd8c8', 0.3),
    'P2_Skin3': ('image', '#5a6a8a', '#1e2436', 'rings', '#c8d4f0', 0.1),
    'P2_Skin4': ('image', '#0a1440', '#2a0a4a', 'stars', None, 1.0),
    'P2_Skin5': ('image', '#fff0d8', '#f4c89a', 'confetti', None, 0.85),
    'P2_Skin6': ('image', '#7ed88a', '#2f8a5a', 'flowers', '#ffffff', 0.45),
    'P2_Skin7': ('image', '#ffd84a', '#ff8a3a', 'zigzag', '#ffffff', 0.25),
    'P2_Skin8': ('image', '#3a2a9a', '#12084a', 'shapes_star', '#ffe36a', 0.3),
    'P2_Skin9': ('image', '#e83a6a', '#7a0a3a', 'shapes_heart', '#ffb0c8', 0.3),
    'P3_Skin0': ('image', '#5a1a9a', '#1a0a3a', 'lattice', '#d0a0ff', 0.25),
    'P3_Skin1': ('color', '#000000'),
    'P3_Skin2': ('image', '#8ad0f4', '#2a5a9a', 'triangles', '#ffffff', 0.22),
    'P3_Skin3': ('image', '#8a94a4', '#2a303a', 'vstripes', '#ffffff', 0.12),
    'P3_Skin4': ('image', '#1a0830', '#06021a', 'nebula', ['#8a2aff', '#ff2a9a', '#2a8aff'], 0.28),
    'P3_Skin5': ('image', '#8a5a2e', '#4a2a14', 'planks', '#d8a060', 0.35),
}


def background(name):
    kind, top, bottom, pat, col, op = BACKGROUNDS[name]
    c = Canvas(BW, BH, ss=2)
    c.paint(np.ones_like(c.X), vgrad(c, 0, BH, top, bottom))
    rng = random.Random(sum(map(ord, name)))
    pattern(c, pat, col, op, rng)
    # the middle, where the board sits, stays calmer than the edges
    v = np.hypot((c.X - BW / 2) / BW, (c.Y - BH * 0.48) / BH)
    c.paint(smoothstep(0.3, 0.75, v), '#080420', 0.35)
    return c.image().convert('RGB').resize((BW * 2, BH * 2), Image.BICUBIC).convert('RGBA')


def set_key_colours(folder):
    _, family = SETS[folder]
    return [FAMILIES[family][n][0] for n in FOUR]


def all_skins():
    """Sprites keyed by path under assets/Sprites, plus the manifest as 'Skins/skins.json'."""
    out = {}
    for folder in SETS:
        for i, n in enumerate(FOUR):
            out['Skins/%s/%d_%s' % (folder, i, n)] = set_ball(folder, n)
            out['Skins/%s/Target/%s' % (folder, n)] = set_target(folder, n)
    manifest = {'sets': {}, 'backgrounds': {}}
    for folder in SETS:
        manifest['sets'][folder] = {'style': SETS[folder][0], 'ballColors': set_key_colours(folder)}
    for name, bg in BACKGROUNDS.items():
        if bg[0] == 'image':
            out['Skins/Backgrounds/' + name] = background(name)
            manifest['backgrounds'][name] = {'image': 'Sprites/Skins/Backgrounds/' + name}
        elif bg[0] == 'sprite':
            manifest['backgrounds'][name] = {'image': bg[1]}
        else:
            manifest['backgrounds'][name] = {'color': bg[1]}
    return out, manifest


def manifest_text(manifest):
    return json.dumps(manifest, indent=1, sort_keys=True) + '\n'
