"""Small supersampled vector rasteriser used by the sprite generator.

Everything is drawn on a grid SS times finer than the output and box-filtered down at the end,
which gives smooth edges without any anti-aliasing logic in the shapes themselves. Shapes are
signed distance functions (negative inside, in output pixels) or polygons rasterised by PIL;
both answer `mask(canvas, grow)` so outlines and insets work the same way for either kind.
"""
import math

import numpy as np
from PIL import Image, ImageDraw

SS = 4


def rgb(c):
    """Colour as a float triple in 0..1; accepts '#rrggbb' or a 0..255 tuple."""
    if isinstance(c, str):
        c = c.lstrip('#')
        c = tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))
    return np.array(c[:3], dtype=np.float32) / 255.0


def mix(a, b, t):
    return a + (b - a) * t


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


class Canvas:
    """Premultiplied RGBA float buffer at SS x the output size."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        self.rgb = np.zeros((self.H, self.W, 3), np.float32)
        self.a = np.zeros((self.H, self.W), np.float32)
        ys, xs = np.mgrid[0:self.H, 0:self.W].astype(np.float32)
        # Coordinates are in output pixels so shapes do not care about the supersampling.
        self.X = (xs + 0.5) / ss
        self.Y = (ys + 0.5) / ss

    def paint(self, mask, color, opacity=1.0):
        """Composite `color` (triple or HxWx3 array, 0..1) through `mask` over what is there."""
        m = np.clip(mask * opacity, 0.0, 1.0).astype(np.float32)
        col = color if isinstance(color, np.ndarray) and color.ndim == 3 else rgb(color) \
            if not isinstance(color, np.ndarray) else color
        self.rgb = col * m[..., None] + self.rgb * (1.0 - m[..., None])
        self.a = m + self.a * (1.0 - m)

    def erase(self, mask):
        """Cut a hole: used for see-through details such as a lock's keyhole."""
        k = 1.0 - np.clip(mask, 0, 1)
        self.rgb *= k[..., None]
        self.a *= k

    def paste(self, img, x, y):
        """Alpha-composite a PIL RGBA image whose top-left sits at output pixel (x, y)."""
        big = img.resize((img.width * self.ss, img.height * self.ss), Image.BICUBIC)
        arr = np.asarray(big, dtype=np.float32) / 255.0
        full = np.zeros((self.H, self.W, 4), np.float32)
        X0, Y0 = int(round(x * self.ss)), int(round(y * self.ss))
        sx0, sy0 = max(0, -X0), max(0, -Y0)
        dx0, dy0 = max(0, X0), max(0, Y0)
        w = min(big.width - sx0, self.W - dx0)
        h = min(big.height - sy0, self.H - dy0)
        if w <= 0 or h <= 0:
            return
        full[dy0:dy0 + h, dx0:dx0 + w] = arr[sy0:sy0 + h, sx0:sx0 + w]
        self.paint(full[..., 3], full[..., :3])

    def image(self):
        s = self.ss
        r = self.rgb.reshape(self.h, s, self.w, s, 3).mean(axis=(1, 3))
        a = self.a.reshape(self.h, s, self.w, s).mean(axis=(1, 3))
        safe = np.where(a > 1e-6, a, 1.0)
        out = np.zeros((self.h, self.w, 4), np.float32)
        out[..., :3] = np.clip(r / safe[..., None], 0, 1)
        out[..., 3] = np.clip(a, 0, 1)
        return Image.fromarray((out * 255.0 + 0.5).astype(np.uint8), 'RGBA')


# ---------------------------------------------------------------- shapes

def edge(d, ss, soft=0.0):
    """Coverage from a distance field. `soft` widens the ramp (in output px) for glows."""
    if soft > 0:
        return smoothstep(soft, -soft, d)
    return np.clip(0.5 - d * ss, 0.0, 1.0)


class Shape:
    def dist(self, X, Y):
        raise NotImplementedError

    def mask(self, c, grow=0.0, soft=0.0):
        return edge(self.dist(c.X, c.Y) - grow, c.ss, soft)

    def __or__(self, other):
        return Union(self, other)

    def __sub__(self, other):
        return Diff(self, other)

    def __and__(self, other):
        return Inter(self, other)


class Fn(Shape):
    def __init__(self, f):
        self.f = f

    def dist(self, X, Y):
        return self.f(X, Y)


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def dist(self, X, Y):
        return np.hypot(X - self.cx, Y - self.cy) - self.r


class Ellipse(Shape):
    """Approximate distance; exact enough for fills and thin outlines."""

    def __init__(self, cx, cy, rx, ry, angle=0.0):
        self.cx, self.cy, self.rx, self.ry, self.ang = cx, cy, rx, ry, math.radians(angle)

    def dist(self, X, Y):
        ca, sa = math.cos(self.ang), math.sin(self.ang)
        x, y = X - self.cx, Y - self.cy
        u, v = x * ca + y * sa, -x * sa + y * ca
        k0 = np.hypot(u / self.rx, v / self.ry)
        k1 = np.hypot(u / (self.rx ** 2), v / (self.ry ** 2))
        return k0 * (k0 - 1.0) / np.maximum(k1, 1e-6)


class RRect(Shape):
    def __init__(self, x0, y0, x1, y1, r, angle=0.0):
        self.cx, self.cy = (x0 + x1) / 2, (y0 + y1) / 2
        self.hx, self.hy = (x1 - x0) / 2, (y1 - y0) / 2
        self.r = min(r, self.hx, self.hy)
        self.ang = math.radians(angle)

    def dist(self, X, Y):
        x, y = X - self.cx, Y - self.cy
        if self.ang:
            ca, sa = math.cos(self.ang), math.sin(self.ang)
            x, y = x * ca + y * sa, -x * sa + y * ca
        qx = np.abs(x) - self.hx + self.r
        qy = np.abs(y) - self.hy + self.r
        return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - self.r


class Seg(Shape):
    """Capsule around a segment."""

    def __init__(self, ax, ay, bx, by, r):
        self.a = (ax, ay)
        self.b = (bx, by)
        self.r = r

    def dist(self, X, Y):
        ax, ay = self.a
        bx, by = self.b
        px, py = X - ax, Y - ay
        dx, dy = bx - ax, by - ay
        L = dx * dx + dy * dy or 1e-9
        t = np.clip((px * dx + py * dy) / L, 0, 1)
        return np.hypot(px - dx * t, py - dy * t) - self.r


class Ring(Shape):
    def __init__(self, cx, cy, r, width):
        self.c = Circle(cx, cy, r)
        self.w = width / 2

    def dist(self, X, Y):
        return np.abs(self.c.dist(X, Y)) - self.w


class Arc(Shape):
    """A ring limited to angles [a0, a1] degrees (0 = +x, counter-clockwise on screen is -y)."""

    def __init__(self, cx, cy, r, width, a0, a1):
        self.cx, self.cy, self.r, self.w = cx, cy, r, width / 2
        self.a0, self.a1 = math.radians(a0), math.radians(a1)

    def dist(self, X, Y):
        x, y = X - self.cx, -(Y - self.cy)
        ang = np.arctan2(y, x)
        mid = (self.a0 + self.a1) / 2
        half = (self.a1 - self.a0) / 2
        rel = np.angle(np.exp(1j * (ang - mid)))
        inside = np.abs(rel) <= half
        ring = np.abs(np.hypot(x, y) - self.r) - self.w
        ends = []
        for a in (self.a0, self.a1):
            ex, ey = self.cx + self.r * math.cos(a), self.cy - self.r * math.sin(a)
            ends.append(np.hypot(X - ex, Y - ey) - self.w)
        return np.where(inside, ring, np.minimum(ends[0], ends[1]))


class Union(Shape):
    def __init__(self, *parts):
        self.parts = parts

    def dist(self, X, Y):
        return np.minimum.reduce([p.dist(X, Y) for p in self.parts])

    def mask(self, c, grow=0.0, soft=0.0):
        if all(not isinstance(p, Poly) for p in self.parts):
            return Shape.mask(self, c, grow, soft)
        return np.maximum.reduce([p.mask(c, grow, soft) for p in self.parts])


class Diff(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def dist(self, X, Y):
        return np.maximum(self.a.dist(X, Y), -self.b.dist(X, Y))

    def mask(self, c, grow=0.0, soft=0.0):
        if isinstance(self.a, Poly) or isinstance(self.b, Poly):
            return self.a.mask(c, grow, soft) * (1.0 - self.b.mask(c, -grow, soft))
        return Shape.mask(self, c, grow, soft)


class Inter(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def dist(self, X, Y):
        return np.maximum(self.a.dist(X, Y), self.b.dist(X, Y))

    def mask(self, c, grow=0.0, soft=0.0):
        if isinstance(self.a, Poly) or isinstance(self.b, Poly):
            return self.a.mask(c, grow, soft) * self.b.mask(c, grow, soft)
        return Shape.mask(self, c, grow, soft)


class Poly(Shape):
    """Polygon rasterised by PIL; growing strokes the border with a round-joined line."""

    def __init__(self, pts):
        self.pts = [(float(x), float(y)) for x, y in pts]

    def mask(self, c, grow=0.0, soft=0.0):
        s = c.ss
        img = Image.new('L', (c.W, c.H), 0)
        dr = ImageDraw.Draw(img)
        P = [(x * s, y * s) for x, y in self.pts]
        dr.polygon(P, fill=255)
        if grow:
            val = 255 if grow > 0 else 0
            w = abs(grow) * s
            dr.line(P + [P[0]], fill=val, width=max(1, int(round(2 * w))), joint='curve')
            for x, y in P:
                dr.ellipse((x - w, y - w, x + w, y + w), fill=val)
        m = np.asarray(img, dtype=np.float32) / 255.0
        if soft > 0:
            m = blur(m, soft, s)
        return m


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rotate_pts(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


# ---------------------------------------------------------------- filters

def _box(a, r, axis):
    if r < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode='edge')
    cs = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(cs, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(cs, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, radius, ss=SS):
    """Three box passes approximate a Gaussian with sigma close to `radius` output px."""
    r = int(round(radius * ss * 0.9))
    out = a
    for _ in range(3):
        out = _box(_box(out, r, 0), r, 1)
    return out


def vgrad(c, y0, y1, top, bottom):
    """Vertical colour ramp as an HxWx3 array."""
    t = np.clip((c.Y - y0) / max(1e-6, (y1 - y0)), 0, 1)[..., None]
    return rgb(top) + (rgb(bottom) - rgb(top)) * t


def bbox_y(mask, c):
    rows = np.where(mask.max(axis=1) > 0.5)[0]
    if len(rows) == 0:
        return 0, c.h
    return rows[0] / c.ss, rows[-1] / c.ss
