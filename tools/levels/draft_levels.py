#!/usr/bin/env python3
"""Writes first-draft sources for levels 11..120 into src/ following the content schedule.

The drafts are committed; rerun only to regenerate them (hand-made levels 1..10 are never
touched, and a draft that has been edited by hand should have its number added to KEEP).
Move limits here are rough estimates; the balancing pass tunes them with the level bot.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "src")
FIRST, LAST = 11, 120
# Drafts edited by hand. All of 11-120 have had their targets and move limits set by the bot
# (tune_moves.py), so rerunning this script rewrites nothing unless a level is taken out here.
KEEP = set(range(FIRST, LAST + 1))

# Levels that teach something keep their board plain apart from the new thing.
WALL_INTRO, ANY_INTRO, THUNDER_INTRO = 17, 22, 30
BOOSTER_INTRO = {15, 25}  # rocket and swap arrive: keep these fair

COLOURS = ["red", "blue", "green", "yellow"]
LETTER = {"red": "r", "blue": "b", "green": "g", "yellow": "y"}


def size_for(n, rng):
    if n < 14:
        return rng.choice([(6, 6), (6, 7)])
    if n < 25:
        return rng.choice([(6, 7), (7, 7), (7, 8)])
    if n < 40:
        return rng.choice([(7, 7), (7, 8), (7, 9), (6, 8)])
    # Later levels: mostly full boards, now and then a small tight one.
    return rng.choice([(7, 9), (7, 9), (7, 8), (7, 7), (6, 8), (5, 5), (6, 6)])


# Wall shapes, as sets of (col, row-from-top). Each keeps most of the board open.
def walls_for(kind, w, h):
    s = set()
    mid_c, mid_r = w // 2, h // 2
    if kind == "shelf":  # one row of walls with gaps: the introduction's picture
        r = mid_r
        s = {(c, r) for c in range(w) if c % 3 != 1}
    elif kind == "corners":
        s = {(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)}
    elif kind == "pillar":
        s = {(mid_c, r) for r in range(mid_r - 1, mid_r + 2)}
    elif kind == "sides":
        s = {(0, r) for r in range(2, h - 2, 2)} | {(w - 1, r) for r in range(3, h - 2, 2)}
    elif kind == "hourglass":
        s = {(0, mid_r), (1, mid_r), (w - 1, mid_r), (w - 2, mid_r)}
    elif kind == "diamond":
        s = {(mid_c, mid_r - 1), (mid_c - 1, mid_r), (mid_c + 1, mid_r), (mid_c, mid_r + 1)}
    elif kind == "cup":
        s = {(0, h - 3), (0, h - 2), (w - 1, h - 3), (w - 1, h - 2)} | \
            {(c, h - 1) for c in (0, 1, w - 2, w - 1)}
    elif kind == "stairs":
        s = {(c, 1 + c) for c in range(0, min(w, h - 2), 2)}
    elif kind == "teeth":
        s = {(c, 0) for c in range(1, w, 2)}
    return {p for p in s if 0 <= p[0] < w and 0 <= p[1] < h}


WALL_KINDS = ["corners", "pillar", "sides", "hourglass", "diamond", "cup", "stairs", "teeth",
              "shelf"]


def ice_cells(count, w, h, taken, rng):
    """Ice sits where chains run: favour the middle of the board."""
    cells = [(c, r) for r in range(h) for c in range(w) if (c, r) not in taken]
    cells.sort(key=lambda p: abs(p[0] - (w - 1) / 2) + abs(p[1] - (h - 1) / 2) + rng.random() * 2)
    return set(cells[:count])


def place(count, w, h, taken, rng, interior=True):
    cells = [(c, r) for r in range(h) for c in range(w) if (c, r) not in taken
             and (not interior or (0 < c < w - 1 and 0 < r < h - 1))]
    rng.shuffle(cells)
    return cells[:count]


def lightning_pairs(pairs, w, h, taken, rng):
    """Lightning only strikes across a row, so it is laid out in pairs sharing one."""
    out = []
    rows = list(range(h))
    rng.shuffle(rows)
    for r in rows:
        if len(out) >= pairs * 2:
            break
        free = [c for c in range(w) if (c, r) not in taken]
        if len(free) < 2:
            continue
        a, b = sorted(rng.sample(free, 2))
        if b - a < 2:  # a strike between neighbours clears nothing in between
            continue
        out += [(a, r), (b, r)]
    return out


def draft(n):
    rng = random.Random(1000 + n)
    w, h = size_for(n, rng)
    if n == WALL_INTRO:
        w, h = 7, 8
    walls, ice, cross, anys, thunder = set(), set(), [], [], []

    if n >= WALL_INTRO:
        if n == WALL_INTRO:
            walls = walls_for("shelf", w, h)
        elif rng.random() < 0.8 or n % 10 == 7:
            walls = walls_for(rng.choice(WALL_KINDS), w, h)
        if w * h <= 36 and len(walls) > 4:  # small boards stay open
            walls = walls_for("corners", w, h)

    mechanics = []  # besides colours
    intro = n in (WALL_INTRO, ANY_INTRO, THUNDER_INTRO)
    if n == ANY_INTRO:
        mechanics = ["any"]
    elif n == THUNDER_INTRO:
        mechanics = ["thunder"]
    elif not intro and n not in BOOSTER_INTRO:
        pool = ["ice"]
        if n > ANY_INTRO:
            pool.append("any")
        if n > THUNDER_INTRO:
            pool.append("thunder")
        # Later levels mix more mechanics.
        k = 0 if rng.random() < 0.25 else (1 if n < 50 or rng.random() < 0.5 else 2)
        mechanics = rng.sample(pool, min(k, len(pool)))

    targets = []
    if "ice" in mechanics:
        count = rng.randint(3, 5) if n < 40 else rng.randint(4, 8)
        ice = ice_cells(count, w, h, walls, rng)
        targets.append(("ice", len(ice)))
    taken = walls | ice
    if "thunder" in mechanics:
        pairs = 1 if n < 60 else rng.choice([1, 2])
        thunder = lightning_pairs(pairs, w, h, taken, rng)
        taken |= set(thunder)
        targets.append(("thunder", len(thunder) + (0 if n < 45 else rng.randint(0, 2))))
    if "any" in mechanics:
        on_board = 3 if n == ANY_INTRO else rng.randint(1, 3)
        anys = place(on_board, w, h, taken, rng)
        taken |= set(anys)
        targets.append(("any", len(anys) + (0 if n < 40 else rng.randint(0, 1))))

    # Cross balls on the board: a couple, never on introduction levels of other things.
    if not intro and rng.random() < 0.6:
        cross = place(rng.randint(1, 2), w, h, taken, rng)
        taken |= set(cross)

    kinds_left = 4 - len(targets)
    max_colours = 1 if n < 13 else (2 if n < 30 else 3)
    ncol = rng.randint(1, max(1, min(kinds_left, max_colours)))
    if mechanics and ncol > 2:
        ncol = 2
    open_cells = w * h - len(walls)
    per = int(open_cells * (0.45 + min(n, 100) / 250) / max(ncol, 1.5))
    for c in rng.sample(COLOURS, ncol):
        targets.append((c, max(10, min(45, per + rng.randint(-3, 3)))))
    # Colours first, then the board mechanics, as the tiles read best that way.
    targets.sort(key=lambda t: (t[0] not in COLOURS, ))

    cross_colour = {p: rng.choice(COLOURS) for p in cross}
    grid = []
    for r in range(h):
        row = []
        for c in range(w):
            p = (c, r)
            if p in walls:
                row.append("#")
            elif p in thunder:
                row.append("!")
            elif p in anys:
                row.append("*")
            elif p in cross_colour:
                row.append(LETTER[cross_colour[p]].upper())
            else:
                row.append(".")
        grid.append(" ".join(row))

    # A rough move estimate: about 3.5 balls of one colour per move, three moves per ice cell,
    # and the wait for specials; slack shrinks as levels get harder.
    colour_total = sum(v for t, v in targets if t in COLOURS)
    est = colour_total / 3.5 + len(ice) * 2.2
    est += sum(2.5 * v for t, v in targets if t in ("any", "thunder"))
    slack = 6 if n < 30 else (4 if n < 70 else 2)
    if n in BOOSTER_INTRO or intro:
        slack += 3
    moves = max(14, min(40, int(math.ceil(est)) + slack))

    lines = []
    notes = {WALL_INTRO: "Walls: a shelf with gaps, balls fall through the gaps only.",
             ANY_INTRO: "Any-colour balls: three on the board, each worth linking.",
             THUNDER_INTRO: "Lightning: one pair shares a row and strikes after the first move; refills bring more.",
             15: "The rocket arrives: a fair board to try it on.",
             25: "The swap arrives: a fair board to try it on."}
    lines.append("# " + notes.get(n, "Draft; move limit to be tuned by the balancing pass."))
    tg = " ".join(f"{t}:{v}" for t, v in targets)
    lines.append(f"size {w}x{h} moves {moves} targets {tg}")
    lines.append("grid")
    lines += grid
    if ice:
        lines.append("ice")
        for r in range(h):
            lines.append(" ".join("~" if (c, r) in ice else "." for c in range(w)))
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(SRC, exist_ok=True)
    for n in range(FIRST, LAST + 1):
        if n in KEEP:
            continue
        with open(os.path.join(SRC, f"level{n}.txt"), "w") as f:
            f.write(draft(n))


if __name__ == "__main__":
    main()
