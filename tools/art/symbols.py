"""Colour-blind symbols: one shape per ball colour, drawn over the ball of every skin and on
the colour target icons when the player switches them on.

Each shape is tied to its colour by something players already know (a blue drop, a green
leaf, a red heart, a yellow star), and the four silhouettes differ in outline, not only in
detail, so they stay apart at the 20-odd pixels a ball symbol gets on a 540 x 960 screen.
They are white with the house outline, which reads on every ball picture whatever its hue.
"""
import math

from raster import Canvas, Circle, Inter, Poly, RRect, Seg, Union, star_points
from ui import filled, glyph, heart_pts, OUTLINE

SIZE = 96


def drop(c, s):
    """Round belly, point on top."""
    cx, cy, r = s / 2, s * 0.62, s * 0.28
    ty = s * 0.07
    # The sides are tangents from the tip to the belly's circle (image y grows downward).
    phi = math.acos(r / (cy - ty))
    a0, a1 = -math.pi / 2 + phi, 3 * math.pi / 2 - phi
    pts = [(cx, ty)] + [(cx + r * math.cos(a0 + (a1 - a0) * i / 72), cy + r * math.sin(a0 + (a1 - a0) * i / 72))
                        for i in range(73)]
    glyph(c, Poly(pts), ow=6)


def leaf(c, s):
    """Two arcs meeting in points, leaning right, with a midrib."""
    cx, cy = s / 2, s / 2
    off, r = s * 0.22, s * 0.42
    # Two circles whose lens is the leaf, set along the diagonal.
    k = off / math.sqrt(2)
    shape = Inter(Circle(cx - k, cy - k, r), Circle(cx + k, cy + k, r))
    glyph(c, shape, ow=6)
    # The stalk and midrib in the outline colour keep the leaf a leaf and not a lemon.
    c.paint(Seg(cx - s * 0.24, cy + s * 0.24, cx + s * 0.2, cy - s * 0.2, 2.2).mask(c), OUTLINE)
    c.paint(Seg(cx - s * 0.4, cy + s * 0.4, cx - s * 0.25, cy + s * 0.25, 3.4).mask(c, grow=1.5), OUTLINE)


def heart(c, s):
    glyph(c, Poly(heart_pts(s / 2, s * 0.52, s * 0.0245)), ow=6)


def star(c, s):
    glyph(c, Poly(star_points(s / 2, s * 0.54, s * 0.44, s * 0.19)), ow=6)


SHAPES = {'blue': drop, 'green': leaf, 'red': heart, 'yellow': star}


def symbol(name, size=SIZE):
    c = Canvas(size, size)
    SHAPES[name](c, size)
    return c.image()


def hint_icon(size=128):
    """The settings row of the idle hint: a lit bulb."""
    c = Canvas(size, size)
    s = size
    bulb = Union(Circle(s * 0.5, s * 0.42, s * 0.27),
                 Poly([(s * 0.33, s * 0.55), (s * 0.67, s * 0.55), (s * 0.6, s * 0.72), (s * 0.4, s * 0.72)]))
    filled(c, bulb, '#fff6b0', '#ffc21a')
    filled(c, RRect(s * 0.38, s * 0.72, s * 0.62, s * 0.88, s * 0.04), '#d9d4ea', '#8f88a8', gloss=0)
    for k in (0.77, 0.83):
        c.paint(Seg(s * 0.4, s * k, s * 0.6, s * k, 1.2).mask(c), OUTLINE)
    return c.image()


def symbols_icon(size=128):
    """The settings row of the colour-blind symbols: the four of them, two by two."""
    c = Canvas(size, size)
    half = size // 2
    for i, n in enumerate(SHAPES):
        c.paste(symbol(n, half), (i % 2) * half, (i // 2) * half)
    return c.image()


def all_symbols():
    out = {'Symbol/' + n: symbol(n) for n in SHAPES}
    out['UI/hint'] = hint_icon()
    out['UI/symbols'] = symbols_icon()
    return out
