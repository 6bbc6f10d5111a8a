"""Board tiles and the effect sprites that play over the board."""
import math
import random

import numpy as np

from raster import (Canvas, Circle, Ellipse, Poly, RRect, Ring, Seg, Union, blur, edge, rgb,
                    rotate_pts, smoothstep, star_points, vgrad)
from balls import ball, draw_bolt


def wall(size=160):
    c = Canvas(size, size)
    rng = np.random.default_rng(17)
    m = 6
    outer = RRect(m, m, size - m, size - m, 20)
    c.paint(outer.mask(c), '#2b2540')
    body = RRect(m + 4, m + 4, size - m - 4, size - m - 4, 16)
    col = vgrad(c, m, size - m, '#8d8aa8', '#4e4a6a')
    # low-frequency mottling: a blurred random field gives stone its grain without noise jaggies
    noise = rng.random((c.H // 8, c.W // 8)).astype(np.float32)
    noise = np.kron(noise, np.ones((8, 8), np.float32))
    noise = blur(noise, 3.0, c.ss)
    col = col * (0.88 + 0.24 * noise[..., None])
    c.paint(body.mask(c), col)
    # bevel: light on the upper-left edge, shade on the lower-right
    bev = edge(np.abs(body.dist(c.X, c.Y) + 5) - 5, c.ss)
    up = np.clip(((size - c.X) + (size - c.Y)) / size - 1.0, -1, 1)
    c.paint(bev * np.clip(up, 0, 1), '#d8d6ee', 0.7)
    c.paint(bev * np.clip(-up, 0, 1), '#1e1a30', 0.6)
    # a seam dividing the block into bricks, so it reads as masonry and not a button
    s = size
    for seg in [Seg(m + 8, s * 0.5, s - m - 8, s * 0.5, 1.6), Seg(s * 0.5, m + 10, s * 0.5, s * 0.5, 1.6),
                Seg(s * 0.3, s * 0.5, s * 0.3, s - m - 10, 1.6), Seg(s * 0.72, s * 0.5, s * 0.72, s - m - 10, 1.6)]:
        c.paint(seg.mask(c), '#2e2944', 0.85)
        sx = Seg(seg.a[0] + 1.5, seg.a[1] + 2, seg.b[0] + 1.5, seg.b[1] + 2, 1.0)
        c.paint(sx.mask(c), '#b2afcc', 0.45)
    # metal rivets in the corners
    for x, y in [(m + 18, m + 18), (s - m - 18, m + 18), (m + 18, s - m - 18), (s - m - 18, s - m - 18)]:
        c.paint(Circle(x + 1, y + 2, 7).mask(c), '#1e1a30', 0.6)
        rc = vgrad(c, y - 7, y + 7, '#f1f0ff', '#7a779a')
        c.paint(Circle(x, y, 6.5).mask(c), rc)
        c.paint(Circle(x - 2, y - 2, 2).mask(c), '#ffffff', 0.9)
    return c.image()


def _crack_lines(rng, size, n, depth):
    """Branching crack polylines radiating from an off-centre impact point."""
    cx, cy = size * 0.58, size * 0.42
    lines = []
    for i in range(n):
        a = (i / n) * 2 * math.pi + rng.uniform(-0.3, 0.3)
        x, y = cx, cy
        pts = [(x, y)]
        for _ in range(depth):
            step = rng.uniform(14, 26)
            a += rng.uniform(-0.45, 0.45)
            x += math.cos(a) * step
            y += math.sin(a) * step
            pts.append((x, y))
        lines.append(pts)
        if depth > 3 and rng.random() < 0.7:
            k = rng.randint(1, len(pts) - 2)
            bx, by = pts[k]
            b = a + rng.choice([-1, 1]) * rng.uniform(0.6, 1.0)
            lines.append([(bx, by), (bx + math.cos(b) * 22, by + math.sin(b) * 22)])
    return lines


def ice(stage, size=160):
    """Ice block overlay. The middle stays clear so the ball underneath still shows its colour."""
    c = Canvas(size, size)
    m = 5
    block = RRect(m, m, size - m, size - m, 24)
    d = block.dist(c.X, c.Y)
    inside = block.mask(c)
    depth = np.clip(-d / (size * 0.32), 0, 1)
    alpha = 0.6 - 0.45 * smoothstep(0.0, 1.0, depth)  # denser at the edges, like real ice
    col = vgrad(c, m, size - m, '#e8fbff', '#86d4f5')
    c.paint(inside * alpha, col)
    c.paint(edge(np.abs(d + 2.5) - 2.5, c.ss), '#ffffff', 0.85)
    c.paint(edge(np.abs(d + 9) - 1.2, c.ss), '#c9f3ff', 0.5)
    # frosty glare streaks
    for (x0, y0, x1, y1, w, o) in [(30, 70, 70, 28, 7, 0.55), (36, 92, 92, 36, 3, 0.4),
                                   (104, 138, 136, 106, 4, 0.35)]:
        c.paint(Seg(x0, y0, x1, y1, w).mask(c) * inside, '#ffffff', o)
    c.paint(Circle(size - 30, 28, 5).mask(c), '#ffffff', 0.8)
    if stage:
        rng = random.Random(100 + stage)
        lines = _crack_lines(rng, size, 4 if stage == 1 else 8, 3 if stage == 1 else 5)
        shadow = np.zeros_like(c.X)
        hi = np.zeros_like(c.X)
        for pts in lines:
            for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                w = 2.2 if stage == 1 else 2.6
                shadow = np.maximum(shadow, Seg(ax + 1, ay + 1.5, bx + 1, by + 1.5, w).mask(c))
                hi = np.maximum(hi, Seg(ax, ay, bx, by, w * 0.55).mask(c))
        c.paint(shadow * inside, '#2c7fb5', 0.65)
        c.paint(hi * inside, '#ffffff', 0.95)
        if stage == 2:
            # chipped corners show the block is close to breaking
            for pts in ([(m, 40), (m, m), (44, m), (30, 22)], [(size - m, size - 52), (size - m, size - m),
                                                                (size - 46, size - m), (size - 30, size - 28)]):
                c.erase(Poly(pts).mask(c))
    return c.image()


def line(w=64, h=32):
    c = Canvas(w, h)
    s = Seg(h / 2, h / 2, w - h / 2, h / 2, h * 0.32)
    c.paint(s.mask(c, soft=h * 0.12), '#ffffff')
    c.paint(blur(s.mask(c), h * 0.1, c.ss), '#ffffff', 0.5)
    return c.image()


def backdrop(size=128):
    """The dark tile behind a linked ball (drawn 0.7 units wide, a cell's pitch). It is a
    little larger than the cell's own rounded tile and keeps the cell's rounding, concentric,
    so a chain reads as a row of darkened cells; neighbours keep a hair of gap, as cells do."""
    c = Canvas(size, size)
    m = 4
    c.paint(RRect(m, m, size - m, size - m, 23).mask(c), '#0a0620', 0.62)
    return c.image()


def cell(size=160):
    c = Canvas(size, size)
    r = RRect(6, 6, size - 6, size - 6, 26)
    c.paint(r.mask(c), vgrad(c, 0, size, '#3a3478', '#2a2460'), 0.55)
    c.paint(edge(np.abs(r.dist(c.X, c.Y) + 1.5) - 1.5, c.ss), '#8d86ff', 0.35)
    c.paint(edge(np.abs(r.dist(c.X, c.Y) + 5) - 1, c.ss) * (c.Y < size / 2), '#ffffff', 0.06)
    return c.image()


def glow_star(c, cx, cy, r_out, r_in, n, color, glow, rot=-90.0):
    P = Poly(star_points(cx, cy, r_out, r_in, n=n, rot=rot))
    m = P.mask(c)
    c.paint(blur(m, r_out * 0.2, c.ss), glow, 0.9)
    c.paint(m, color)
    return m


def nova(size=160):
    c = Canvas(size, size)
    cx = cy = size / 2
    c.paint(Circle(cx, cy, size * 0.42).mask(c, soft=size * 0.14), '#fff3a0', 0.35)
    glow_star(c, cx, cy, size * 0.48, size * 0.1, 4, '#fff9d8', '#ffd84a', rot=-90)
    glow_star(c, cx, cy, size * 0.26, size * 0.06, 4, '#ffffff', '#ffffff', rot=-45)
    c.paint(Circle(cx, cy, size * 0.09).mask(c, soft=size * 0.03), '#ffffff')
    return c.image()


def crossdir(w=256, h=64):
    c = Canvas(w, h)
    cy = h / 2
    beam = Seg(h * 0.7, cy, w - h * 0.7, cy, h * 0.13)
    c.paint(blur(beam.mask(c), h * 0.18, c.ss), '#7fe6ff', 1.0)
    c.paint(beam.mask(c), '#e6fbff')
    for sgn in (1, -1):
        x0 = w / 2 + sgn * (w / 2 - 4)
        x1 = w / 2 + sgn * (w / 2 - h * 0.85)
        tri = Poly([(x0, cy), (x1, cy - h * 0.36), (x1 + sgn * h * 0.12, cy), (x1, cy + h * 0.36)])
        c.paint(blur(tri.mask(c), h * 0.12, c.ss), '#7fe6ff', 1.0)
        c.paint(tri.mask(c), '#ffffff')
    c.paint(Seg(h * 0.7, cy, w - h * 0.7, cy, h * 0.05).mask(c), '#ffffff')
    return c.image()


def strike(w=512, h=96):
    c = Canvas(w, h)
    rng = random.Random(7)
    cy = h / 2

    def jag(amp, n, seedoff):
        r = random.Random(seedoff)
        pts = [(6, cy)]
        for i in range(1, n):
            pts.append((6 + (w - 12) * i / n, cy + r.uniform(-amp, amp)))
        pts.append((w - 6, cy))
        return pts

    main = jag(h * 0.3, 14, 3)
    branch = jag(h * 0.38, 20, 11)
    core = np.zeros_like(c.X)
    thin = np.zeros_like(c.X)
    for (ax, ay), (bx, by) in zip(main, main[1:]):
        core = np.maximum(core, Seg(ax, ay, bx, by, 4.5).mask(c))
    for (ax, ay), (bx, by) in zip(branch, branch[1:]):
        thin = np.maximum(thin, Seg(ax, ay, bx, by, 1.8).mask(c))
    # forks off the main bolt
    for k in (3, 7, 10):
        ax, ay = main[k]
        ang = rng.uniform(-1.1, -0.5) * rng.choice([-1, 1])
        bx, by = ax + math.cos(ang) * 34, ay + math.sin(ang) * 30
        thin = np.maximum(thin, Seg(ax, ay, bx, by, 1.5).mask(c))
    fade = smoothstep(0, 26, c.X) * smoothstep(w, w - 26, c.X)
    allm = np.maximum(core, thin)
    # a blurred thin stroke is faint, so the glow is gained up before it is clipped
    c.paint(np.clip(blur(allm, h * 0.14, c.ss) * 3.0, 0, 1) * fade, '#ffc21f', 0.85)
    c.paint(np.clip(blur(core, h * 0.05, c.ss) * 2.0, 0, 1) * fade, '#fff6a8', 1.0)
    c.paint(thin * fade, '#fff3b0', 0.9)
    c.paint(core * fade, '#ffffff')
    return c.image()


SHARDS = [
    [(6, 10), (30, 4), (42, 22), (24, 42), (8, 30)],
    [(4, 24), (24, 4), (44, 14), (20, 44)],
    [(10, 6), (40, 10), (36, 40), (18, 30), (6, 40)],
    [(24, 3), (44, 36), (26, 44), (4, 30)],
]


def shard(i, size=48):
    """White, lightly shaded so the game's tint keeps a facet edge."""
    c = Canvas(size, size)
    P = Poly(SHARDS[i])
    c.paint(P.mask(c), vgrad(c, 0, size, '#ffffff', '#b9b9c4'))
    pts = SHARDS[i]
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    face = Poly([pts[0], pts[1], (cx, cy)])
    c.paint(face.mask(c), '#ffffff')
    return c.image()


def gold_star(c, cx, cy, R, outline='#8a4a00', ow=None):
    ow = R * 0.09 if ow is None else ow
    pts = star_points(cx, cy, R, R * 0.5, n=5)
    P = Poly(pts)
    c.paint(P.mask(c, grow=ow), outline)
    c.paint(P.mask(c), vgrad(c, cy - R, cy + R * 0.8, '#fff27a', '#ffb300'))
    # facets: each arm split into a lit and a shaded half makes the star look embossed
    inner = star_points(cx, cy, R, R * 0.5, n=5)
    for i in range(0, 10, 2):
        tip = inner[i]
        nxt = inner[(i + 1) % 10]
        c.paint(Poly([(cx, cy), tip, nxt]).mask(c), '#ffd23a', 0.55)
    c.paint(Ellipse(cx - R * 0.22, cy - R * 0.3, R * 0.2, R * 0.1, -30).mask(c), '#ffffff', 0.75)


def star(size=128):
    c = Canvas(size, size)
    gold_star(c, size / 2, size * 0.53, size * 0.46)
    return c.image()


def firework(size=64):
    c = Canvas(size, size)
    cx = cy = size / 2
    c.paint(Circle(cx, cy, size * 0.3).mask(c, soft=size * 0.2), '#ffffff', 0.55)
    glow_star(c, cx, cy, size * 0.48, size * 0.05, 4, '#ffffff', '#ffffff', rot=-90)
    glow_star(c, cx, cy, size * 0.25, size * 0.04, 4, '#ffffff', '#ffffff', rot=-45)
    return c.image()


def spark(size=32):
    c = Canvas(size, size)
    cx = cy = size / 2
    r = np.hypot(c.X - cx, c.Y - cy) / (size / 2)
    c.paint(np.clip(1 - r, 0, 1) ** 1.6, '#ffffff')
    return c.image()


def bomb_art(c, cx, cy, r):
    """Black bomb with a lit fuse; shared by the board bomb and the booster icon."""
    dark = (rgb('#23202f'), rgb('#07060c'), rgb('#6e6a88'))
    from balls import sphere_shade
    col, m = sphere_shade(c, cx, cy + r * 0.1, r, dark)
    # cap and fuse behind the body outline
    cap = RRect(cx + r * 0.28, cy - r * 0.95, cx + r * 0.78, cy - r * 0.5, r * 0.08, angle=38)
    c.paint(cap.mask(c, grow=r * 0.05), '#07060c')
    c.paint(cap.mask(c), vgrad(c, cy - r, cy - r * 0.5, '#a9a7c0', '#54526a'))
    c.paint(m, col)
    c.paint(Circle(cx, cy + r * 0.1, r).mask(c) * edge(np.abs(Circle(cx, cy + r * 0.1, r).dist(c.X, c.Y) + 1.5) - 1.5, c.ss),
            '#000000', 0.6)
    c.paint(Ellipse(cx - r * 0.35, cy - r * 0.3, r * 0.28, r * 0.16, -35).mask(c), '#ffffff', 0.7)
    fx0, fy0 = cx + r * 0.62, cy - r * 0.86
    pts = [(fx0, fy0), (fx0 + r * 0.2, fy0 - r * 0.15), (fx0 + r * 0.18, fy0 - r * 0.3), (fx0 + r * 0.36, fy0 - r * 0.38)]
    fuse = np.zeros_like(c.X)
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        fuse = np.maximum(fuse, Seg(ax, ay, bx, by, r * 0.06).mask(c))
    c.paint(fuse, '#c79a5a')
    sx, sy = pts[-1]
    c.paint(Circle(sx, sy, r * 0.2).mask(c, soft=r * 0.1), '#ffb300', 0.9)
    P = Poly(star_points(sx, sy, r * 0.24, r * 0.07, n=6))
    c.paint(P.mask(c), '#fff06a')
    c.paint(Circle(sx, sy, r * 0.06).mask(c), '#ffffff')


def bomb(size=160):
    c = Canvas(size, size)
    bomb_art(c, size * 0.45, size * 0.58, size * 0.33)
    return c.image()


def rocket_art(c, cx, cy, L, angle=0.0):
    """Rocket pointing along +x (then rotated); L is its total length including flame."""
    def P(pts):
        return Poly(rotate_pts([(cx + x * L, cy + y * L) for x, y in pts], cx, cy, angle))
    ol = '#2a1846'
    flame = P([(-0.52, 0), (-0.3, -0.13), (-0.22, 0), (-0.3, 0.13)])
    c.paint(blur(flame.mask(c), L * 0.04, c.ss), '#ff8a00', 1.0)
    c.paint(P([(-0.45, 0), (-0.28, -0.08), (-0.24, 0), (-0.28, 0.08)]).mask(c), '#fff27a')
    fins_t = P([(-0.2, -0.1), (-0.3, -0.3), (-0.05, -0.12)])
    fins_b = P([(-0.2, 0.1), (-0.3, 0.3), (-0.05, 0.12)])
    for f in (fins_t, fins_b):
        c.paint(f.mask(c, grow=L * 0.025), ol)
        c.paint(f.mask(c), '#e8344a')
    body = P([(-0.26, -0.13), (0.18, -0.13), (0.3, -0.08), (0.44, 0), (0.3, 0.08), (0.18, 0.13), (-0.26, 0.13)])
    c.paint(body.mask(c, grow=L * 0.025), ol)
    # shading across the body's width, applied in the rocket's own frame
    a = math.radians(angle)
    v = (-(c.X - cx) * math.sin(a) + (c.Y - cy) * math.cos(a)) / (L * 0.13)
    t = np.clip((v + 1) / 2, 0, 1)[..., None]
    shade = rgb('#ffffff') + (rgb('#a9a3c9') - rgb('#ffffff')) * t
    c.paint(body.mask(c), shade)
    nose = P([(0.18, -0.13), (0.3, -0.08), (0.44, 0), (0.3, 0.08), (0.18, 0.13), (0.2, 0)])
    c.paint(nose.mask(c), '#e8344a')
    c.paint(P([(0.18, -0.13), (0.3, -0.08), (0.44, 0), (0.2, 0)]).mask(c), '#ff6b78', 0.8)
    wx, wy = rotate_pts([(cx + 0.04 * L, cy)], cx, cy, angle)[0]
    c.paint(Circle(wx, wy, L * 0.075).mask(c), ol)
    c.paint(Circle(wx, wy, L * 0.055).mask(c), vgrad(c, wy - L * 0.06, wy + L * 0.06, '#bff0ff', '#2f86ff'))
    c.paint(Circle(wx - L * 0.02, wy - L * 0.02, L * 0.018).mask(c), '#ffffff')
    band = P([(-0.26, -0.13), (-0.18, -0.13), (-0.18, 0.13), (-0.26, 0.13)])
    c.paint(band.mask(c), '#e8344a')


def rocket(size=160):
    c = Canvas(size, size)
    rocket_art(c, size * 0.48, size / 2, size * 0.95)
    return c.image()


def swapflash(size=256):
    c = Canvas(size, size, ss=2)
    cx = cy = size / 2
    r = np.hypot(c.X - cx, c.Y - cy) / (size / 2)
    ring = np.exp(-((r - 0.72) / 0.1) ** 2)
    core = np.clip(1 - r / 0.75, 0, 1) ** 2 * 0.35
    c.paint(np.clip(ring + core, 0, 1) * (r < 1), '#ffffff')
    return c.image()


def cross_ball_overlay(size=160):
    c = Canvas(size, size)
    cx = cy = size / 2
    L = size * 0.4
    w = size * 0.035
    cross = Union(Seg(cx - L, cy, cx + L, cy, w), Seg(cx, cy - L, cx, cy + L, w))
    c.paint(blur(cross.mask(c, grow=w), size * 0.02, c.ss), '#2a1846', 0.45)
    c.paint(cross.mask(c), '#ffffff')
    c.paint(Circle(cx, cy, size * 0.075).mask(c), '#ffffff')
    for x, y in [(cx - L, cy), (cx + L, cy), (cx, cy - L), (cx, cy + L)]:
        c.paint(Circle(x, y, w * 1.4).mask(c), '#ffffff')
    return c.image()


def all_board():
    out = {
        'Board/wall': wall(), 'Board/ice0': ice(0), 'Board/ice1': ice(1), 'Board/ice2': ice(2),
        'Board/line': line(), 'Board/backdrop': backdrop(), 'Board/cell': cell(), 'Board/nova': nova(),
        'Board/crossdir': crossdir(), 'Board/strike': strike(),
        'Board/star': star(), 'Board/firework': firework(), 'Board/spark': spark(), 'Board/bomb': bomb(),
        'Board/rocket': rocket(), 'Board/swapflash': swapflash(),
        'Board/cross_ball_overlay': cross_ball_overlay(),
    }
    for i in range(4):
        out['Board/shard%d' % i] = shard(i)
    return out
