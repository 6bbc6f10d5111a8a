#!/usr/bin/env python3
"""Checks a curve.csv against the rules the levels are balanced to:
levels 1-10 win at least 95%; no level under 25%; after any level under 45% the next one is
a breather of at least 60%; within each stretch of ten the win rate falls (difficulty rises)
from its first level to its last. Prints every breach and exits 1 if there is one."""
import csv
import sys


def main(path):
    rates = {}
    with open(path) as f:
        for row in csv.DictReader(f):
            rates[int(row["level"])] = float(row["win_rate"])
    bad = []
    for n, r in sorted(rates.items()):
        if n <= 10 and r < 0.95:
            bad.append(f"level {n}: {r:.2f} < 0.95 (levels 1-10)")
        if r < 0.25:
            bad.append(f"level {n}: {r:.2f} < 0.25")
        if r < 0.45 and n + 1 in rates and rates[n + 1] < 0.60:
            bad.append(f"level {n + 1}: {rates[n + 1]:.2f} < 0.60 after level {n} at {r:.2f}")
    for start in range(11, max(rates) + 1, 10):
        stretch = [rates[n] for n in range(start, start + 10) if n in rates]
        if len(stretch) == 10:
            first_half = sum(stretch[:5]) / 5
            second_half = sum(stretch[5:]) / 5
            if not (stretch[0] > stretch[-1] and first_half > second_half):
                bad.append(f"levels {start}-{start + 9}: difficulty does not rise "
                           f"({first_half:.2f} then {second_half:.2f})")
    for b in bad:
        print(b)
    print(f"{len(rates)} levels, {len(bad)} breaches of the curve's rules")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "tools/levels/curve.csv"))
