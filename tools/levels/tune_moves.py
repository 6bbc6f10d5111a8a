#!/usr/bin/env python3
"""Sets the move limits of levels 11..120 from bot plays so the win rates follow the curve.

The greedy bot's choice never depends on the moves left, and a play with more moves is the
same play up to the point where the smaller limit would have ended it. So one run per level
with a generous limit tells, for every play, how many moves it needed; the win rate of any
limit m is then the share of plays that needed at most m. The script picks, per level, the
limit whose win rate is nearest the level's place on the curve (target_rate), writes it into
src/level<N>.txt and leaves the rest of the source alone.

    python3 tools/levels/tune_moves.py [--levels 11-120] [--plays 200] [--seed 5000] [--jobs 2]
                                       [--scale-targets] [--dry-run]

With --scale-targets the colour targets are first scaled so that a typical play needs about
desired_moves(N) moves (the bot clears long chains, so small targets would leave limits of a
handful of moves, where one move more or less swings the win rate by a fifth); the limits are
then fitted on a second run.

Tune on other seeds than the published curve is measured on (make_curve.sh uses seed 1), so
the curve shows how the limits hold up on plays they were not fitted to.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(HERE, "src")
BOT = os.path.join(ROOT, "build", "orblink-bot")
TOOL = os.path.join(ROOT, "build", "orblink-leveltool")
ASSETS = os.path.join(ROOT, "assets")
GENEROUS = 90  # moves while measuring: more than any play needs

# Win rate by place in a stretch of ten: each stretch starts easy and ends on its hardest
# level, which the next stretch's first level follows as the breather.
BASE = [0.93, 0.88, 0.83, 0.78, 0.74, 0.70, 0.66, 0.62, 0.57, 0.40]
# Levels that introduce something (walls, any-colour, lightning; rocket and swap boosters)
# stay fair: a player meeting a new rule should mostly win.
INTRO_FLOOR = {15: 0.78, 17: 0.80, 22: 0.80, 25: 0.76, 30: 0.66}
# 29 is the hardest of its stretch because 30 introduces lightning and has to stay fair.
SPECIAL = {29: 0.42}


def target_rate(n):
    if n in SPECIAL:
        return SPECIAL[n]
    pos = (n - 1) % 10
    stretch = (n - 1) // 10  # 1 for 11..20, 11 for 111..120
    rate = BASE[pos] - 0.012 * (stretch - 1)
    # Only the last level of a stretch drops under 45%, and none comes near 25%.
    rate = max(rate, 0.34 if pos == 9 else 0.50)
    return max(rate, INTRO_FLOOR.get(n, 0))


def desired_moves(n):
    """Moves a typical winning play should need: longer levels later, the last of a stretch
    longer still."""
    pos = (n - 1) % 10
    return 10 + round(9 * (n - 11) / 109) + (2 if pos == 9 else 0)


COLOUR_TARGETS = ("red", "blue", "green", "yellow", "e_red", "e_blue", "e_green", "e_yellow")


def parse_range(s):
    a, _, b = s.partition("-")
    return int(a), int(b or a)


def measure(first, last, args):
    """Moves each play needed to win (None: not won within GENEROUS), by level, on the
    current sources."""
    tmp = tempfile.mkdtemp(prefix="orblink-tune-")
    try:
        shutil.copytree(ASSETS, os.path.join(tmp, "assets"))
        text_dir = os.path.join(tmp, "assets", "TextAsset")
        build = subprocess.run([TOOL, "build", SRC, text_dir], capture_output=True, text=True)
        if build.returncode != 0:
            sys.stderr.write(build.stderr)
            sys.exit("the level sources do not build")
        for n in range(first, last + 1):
            p = os.path.join(text_dir, f"level{n}.json")
            with open(p) as f:
                level = json.load(f)
            level["step"] = GENEROUS
            with open(p, "w") as f:
                json.dump(level, f)
        cmd = [BOT, "--levels", f"{first}-{last}", "--plays", str(args.plays), "--seed",
               str(args.seed), "--jobs", str(args.jobs), "--assets", os.path.join(tmp, "assets"),
               "--verbose"]
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stderr)
            sys.exit("the bot failed")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    needed = {n: [] for n in range(first, last + 1)}
    line_re = re.compile(r"^level (\d+) seed \d+: (won|lost), (\d+) moves")
    for line in run.stderr.splitlines():
        m = line_re.match(line)
        if m:
            n, won, moves = int(m.group(1)), m.group(2) == "won", int(m.group(3))
            needed[n].append(moves if won else None)
    return needed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--levels", default="11-120")
    ap.add_argument("--plays", type=int, default=200)
    ap.add_argument("--seed", type=int, default=5000)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--scale-targets", action="store_true")
    ap.add_argument("--dry-run", action="store_true")
    args = ap.parse_args()
    first, last = parse_range(args.levels)
    if first < 11:
        sys.exit("levels 1-10 are hand-made and not tuned here")

    if args.scale_targets:
        needed = measure(first, last, args)
        for n in range(first, last + 1):
            wins = sorted(x for x in needed[n] if x is not None)
            # The median play, counting a play that never won as the slowest.
            plays = wins + [GENEROUS + 1] * (len(needed[n]) - len(wins))
            median = plays[len(plays) // 2]
            scale = desired_moves(n) / max(median, 1)
            path = os.path.join(SRC, f"level{n}.txt")
            with open(path) as f:
                text = f.read()

            def rescale(m):
                head, targets = m.group(1), m.group(2)
                out = []
                for t in targets.split():
                    kind, _, num = t.partition(":")
                    if kind in COLOUR_TARGETS:
                        num = str(max(6, min(99, round(int(num) * scale))))
                    out.append(f"{kind}:{num}")
                return head + " ".join(out)

            new = re.sub(r"^(size \S+ moves \d+ targets )(.*)$", rescale, text, count=1, flags=re.M)
            print(f"level {n:3d}: median {median:2d} moves, want {desired_moves(n):2d}: colour "
                  f"targets x{scale:.2f}")
            if not args.dry_run and new != text:
                with open(path, "w") as f:
                    f.write(new)
    needed = measure(first, last, args)
    for n in range(first, last + 1):
        plays = needed[n]
        want = target_rate(n)
        # The nearest limit that keeps a margin above the curve's floors, since the published
        # curve is measured on other seeds: 45% for all but the last of a stretch (25% for it).
        floor = 0.30 if (n - 1) % 10 == 9 or n in SPECIAL else 0.50
        best = None
        for limit in range(5, GENEROUS + 1):
            rate = sum(1 for x in plays if x is not None and x <= limit) / len(plays)
            key = (rate < floor, abs(rate - want))
            if best is None or key < best[0]:
                best = (key, limit, rate)
        _, limit, rate = best
        path = os.path.join(SRC, f"level{n}.txt")
        with open(path) as f:
            text = f.read()
        new, count = re.subn(r"^(size \S+ moves )\d+", lambda m: m.group(1) + str(limit), text,
                             count=1, flags=re.M)
        if count != 1:
            sys.exit(f"{path}: no 'size ... moves N' line")
        print(f"level {n:3d}: target {want:.2f} -> moves {limit:2d} (win {rate:.2f} on the "
              f"tuning seeds)")
        if not args.dry_run and new != text:
            with open(path, "w") as f:
                f.write(new)


if __name__ == "__main__":
    main()
