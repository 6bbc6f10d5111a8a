"""Balls: one drawing per style, each a function of a palette so new skins are a new table row.

A palette is (base, dark, light) per pixel; plain colours broadcast a single triple, the
any-colour ball supplies a swirl of the four colours.  Highlights differ a little per colour
(oval, crescent, twin, sparkle) so the colours can be told apart by shape as well as hue.
"""
import math

import numpy as np

from raster import (Canvas, Circle, Ellipse, Poly, Shape, blur, edge, rgb, rotate_pts,
                    smoothstep, star_points)

# Hues are spread in lightness too (yellow > green > red > blue) so they survive
# red-green colour blindness better than equal-lightness hues would.
PALETTES = {
    'blue':   ('#2f86ff', '#0d2f9e', '#9fd4ff'),
    'green':  ('#3fd35a', '#0e7a3a', '#c6ffb0'),
    'red':    ('#ff3b4e', '#9a0c2a', '#ffb3a8'),
    'yellow': ('#ffd21f', '#c86a00', '#fff6b0'),
    'white':  ('#e9e9ef', '#8e8fa3', '#ffffff'),
    'violet': ('#6a2fc0', '#240a57', '#b78cff'),
}
HIGHLIGHT = {'blue': 'oval', 'green': 'twin', 'red': 'crescent', 'yellow': 'sparkle',
             'white': 'oval', 'violet': 'oval', 'any': 'oval'}
FOUR = ['blue', 'green', 'red', 'yellow']
LIGHT = np.array([-0.45, -0.6, 0.66])
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def palette(name):
    b, d, l = PALETTES[name]
    return rgb(b), rgb(d), rgb(l)


def swirl_palette(c, cx, cy, r, swirl=2.2, arms=1):
    """Four-colour pinwheel whose arms bend with radius; soft seams avoid jaggies."""
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    rho = np.hypot(x, y)
    ang = np.arctan2(y, x) + swirl * rho
    t = ((ang / (2 * math.pi)) * 4 * arms) % 4.0
    cols = [palette(n) for n in FOUR]
    out = []
    for k in range(3):
        acc = np.zeros(c.X.shape + (3,), np.float32)
        for i in range(4):
            # weight: 1 inside sector i, crossing 0.5 at the seam so neighbours sum to one
            dlt = (t - i + 2.0) % 4.0 - 2.0 - 0.5
            w = smoothstep(0.56, 0.44, np.abs(dlt))
            acc += w[..., None] * cols[i][k]
        out.append(acc)
    return tuple(out)


def sphere_shade(c, cx, cy, r, pal):
    """Lit sphere colour field plus its coverage mask."""
    base, dark, light = pal
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    d2 = x * x + y * y
    nz = np.sqrt(np.clip(1.0 - d2, 0, 1))
    lam = np.clip(x * LIGHT[0] + y * LIGHT[1] + nz * LIGHT[2], 0, 1)
    rho = np.sqrt(d2)
    col = mix3(dark, base, smoothstep(0.0, 0.75, lam))
    col = mix3(col, light, (smoothstep(0.72, 1.0, lam) * 0.55))
    # bounce light inside the lower-right rim reads as glass rather than plastic
    bounce = smoothstep(0.55, 0.9, rho) * smoothstep(1.0, 0.9, rho) * np.clip(x + y, 0, 1.4) / 1.4
    col = mix3(col, light, bounce * 0.35)
    rim = smoothstep(0.86, 1.0, rho)
    col = mix3(col, dark * 0.75, rim * 0.7)
    return col, Circle(cx, cy, r).mask(c)


def mix3(a, b, t):
    t = np.asarray(t, np.float32)
    if t.ndim:
        t = t[..., None]
    return a + (b - a) * t


def highlight(c, cx, cy, r, kind):
    white = rgb('#ffffff')
    if kind == 'crescent':
        m = Circle(cx, cy, r * 0.84).mask(c) * (1 - Circle(cx + r * 0.13, cy + r * 0.16, r * 0.8).mask(c))
        m *= smoothstep(0.4 * r, -0.5 * r, (c.X - cx) + (c.Y - cy))
        c.paint(m, white, 0.85)
        c.paint(Circle(cx - r * 0.35, cy - r * 0.42, r * 0.1).mask(c), white, 0.9)
        return
    g = np.clip(((cy - r * 0.2) - c.Y) / (r * 0.55), 0.25, 1.0)
    if kind in ('oval', 'twin'):
        e = Ellipse(cx - r * 0.32, cy - r * 0.45, r * 0.38, r * 0.2, -30).mask(c)
        c.paint(e * g, white, 0.92)
        if kind == 'twin':
            c.paint(Circle(cx - r * 0.66, cy - r * 0.06, r * 0.09).mask(c), white, 0.85)
            c.paint(Circle(cx - r * 0.56, cy + r * 0.18, r * 0.055).mask(c), white, 0.7)
        else:
            c.paint(Circle(cx + r * 0.08, cy - r * 0.66, r * 0.06).mask(c), white, 0.6)
    elif kind == 'sparkle':
        e = Ellipse(cx - r * 0.3, cy - r * 0.45, r * 0.34, r * 0.18, -30).mask(c)
        c.paint(e * g, white, 0.85)
        pts = star_points(cx - r * 0.52, cy - r * 0.2, r * 0.22, r * 0.05, n=4, rot=0)
        c.paint(Poly(pts).mask(c), white, 0.95)


def draw_glossy(c, cx, cy, r, pal, hl='oval'):
    col, m = sphere_shade(c, cx, cy, r, pal)
    c.paint(m, col)
    highlight(c, cx, cy, r, hl)


def draw_candy(c, cx, cy, r, pal, hl='oval'):
    """Boiled-sweet look: spiral cream stripes under the same glossy lighting."""
    base, dark, light = pal
    x, y = (c.X - cx) / r, (c.Y - cy) / r
    rho = np.hypot(x, y)
    ang = np.arctan2(y, x)
    s = np.sin(ang * 5 + rho * 5.0)
    stripe = smoothstep(0.35, 0.55, s) * smoothstep(0.98, 0.5, rho) * 0.75
    cream = rgb('#fff4ea')
    striped = (mix3(base, cream, stripe), mix3(dark, cream * 0.7 + dark * 0.3, stripe),
               mix3(light, cream, stripe))
    col, m = sphere_shade(c, cx, cy, r, striped)
    c.paint(m, col)
    # sugar rim: a light ring that separates candy from the board at small size
    ring = edge(np.abs(np.hypot(c.X - cx, c.Y - cy) - r * 0.93) - r * 0.025, c.ss)
    c.paint(ring, light, 0.55)
    highlight(c, cx, cy, r, hl)


def draw_gem(c, cx, cy, r, pal, hl='oval'):
    """Brilliant-cut octagon: a flat table and sixteen flat-shaded crown facets."""
    base, dark, light = pal
    n = 8
    x, y = c.X - cx, c.Y - cy
    ang = np.arctan2(y, x)
    seg = 2 * math.pi / n
    k = np.floor((ang + seg / 2) / seg)
    rel = ang - k * seg
    rho = np.hypot(x, y)
    q = rho * np.cos(rel) / r  # 1 on the octagon's edge
    outer = edge((q - 0.97) * r, c.ss)
    table = q < 0.55
    sub = np.where(rel > 0, 1.0, -1.0)
    fa = k * seg + sub * seg * 0.25  # facet normal azimuth
    tilt = 0.75
    nx, ny, nz = np.cos(fa) * tilt, np.sin(fa) * tilt, np.full_like(fa, math.sqrt(1 - tilt * tilt))
    nx = np.where(table, 0.0, nx)
    ny = np.where(table, 0.0, ny)
    nz = np.where(table, 1.0, nz)
    lam = np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0, 1)
    col = mix3(dark, base, smoothstep(0.05, 0.8, lam))
    col = mix3(col, light, smoothstep(0.75, 1.0, lam) * 0.8)
    # a faint vertical ramp inside the table keeps it from looking like flat paint
    col = np.where(table[..., None], mix3(col, light, np.clip(-(y / r) * 0.5 + 0.1, 0, 0.4)), col)
    c.paint(outer, col)
    # facet edges as thin light lines
    lines = np.zeros_like(q)
    lines = np.maximum(lines, edge(np.abs(q - 0.55) * r - 0.012 * r, c.ss) * (q < 0.99))
    spoke = np.abs(np.sin(rel)) * rho
    lines = np.maximum(lines, edge(spoke - 0.01 * r, c.ss) * (q > 0.55) * (q < 0.97))
    rel2 = np.abs(rel) - seg / 2
    lines = np.maximum(lines, edge(np.abs(np.sin(rel2)) * rho - 0.01 * r, c.ss) * (q > 0.55) * (q < 0.97))
    c.paint(lines, light, 0.55)
    c.paint(edge(np.abs(q - 0.97) * r - 0.02 * r, c.ss), dark * 0.7, 0.9)
    white = rgb('#ffffff')
    pts = star_points(cx - r * 0.3, cy - r * 0.3, r * 0.3, r * 0.06, n=4, rot=0)
    c.paint(Poly(pts).mask(c, soft=0), white, 0.9)
    if hl == 'twin':
        c.paint(Circle(cx + r * 0.3, cy - r * 0.45, r * 0.07).mask(c), white, 0.9)
    elif hl == 'crescent':
        c.paint(Ellipse(cx, cy - r * 0.7, r * 0.3, r * 0.06).mask(c), white, 0.7)
    elif hl == 'sparkle':
        pts = star_points(cx + r * 0.35, cy + r * 0.3, r * 0.16, r * 0.04, n=4, rot=0)
        c.paint(Poly(pts).mask(c), white, 0.85)


STYLES = {'glossy': draw_glossy, 'gem': draw_gem, 'candy': draw_candy}


def bolt_points(cx, cy, s):
    pts = [(0.18, -1.0), (-0.42, 0.12), (-0.04, 0.12), (-0.22, 1.0), (0.44, -0.22), (0.04, -0.22), (0.24, -1.0)]
    return [(cx + x * s, cy + y * s) for x, y in pts]


def draw_bolt(c, cx, cy, s):
    P = Poly(bolt_points(cx, cy, s))
    c.paint(blur(P.mask(c), s * 0.18, c.ss), rgb('#ffe14a'), 0.9)
    c.paint(P.mask(c, grow=s * 0.07), rgb('#c84a00'))
    g = np.clip((c.Y - (cy - s)) / (2 * s), 0, 1)[..., None]
    col = rgb('#fffbd0') + (rgb('#ffc400') - rgb('#fffbd0')) * g
    c.paint(P.mask(c), col)


def ball(size, name, style='glossy', radius_frac=0.46):
    """Draw one ball sprite; `name` is a colour, 'any' or 'lightning'."""
    c = Canvas(size, size)
    cx = cy = size / 2
    r = size * radius_frac
    draw = STYLES[style]
    if name == 'any':
        pal = swirl_palette(c, cx, cy, r)
        draw(c, cx, cy, r, pal, 'oval')
    elif name == 'lightning':
        draw(c, cx, cy, r, palette('violet'), 'none')
        draw_bolt(c, cx, cy + r * 0.02, r * 0.62)
        c.paint(Ellipse(cx - r * 0.35, cy - r * 0.5, r * 0.28, r * 0.14, -30).mask(c), rgb('#ffffff'), 0.55)
    else:
        draw(c, cx, cy, r, palette(name), HIGHLIGHT[name])
    return c.image()


BALL_NAMES = ['blue', 'green', 'red', 'yellow', 'any', 'lightning', 'white']
SKINS = {'': 'glossy', 'skin2': 'gem', 'skin3': 'candy'}
