#!/usr/bin/env python3
"""Writes the plate instance families into a folder (the neutral format of the nesting
benchmarks): jobs of 100-300 plates on a few sheets of 2-3 sizes in stock (limited-*),
sheets cut at random into pieces of free sizes with kerf 0, with and without turning
(tiling-*, the optimum known), a 2,000-plate job of 60 sizes on two sheet sizes
(job2000-60sizes), and fabricators' jobs of marks cut several times over on three sheet
sizes, each limited to a few sheets (fab3-*).

    python3 plate_families.py OUTPUT_FOLDER
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from plate_instances import INCH, instance, sheet  # noqa: E402


SIZES = [(96, 48), (120, 60), (144, 72), (240, 96), (120, 48), (96, 60)]


def limited(rng, index):
    """Plates whose area is 55-80 % of the stock's: few sheets, so the choice of sheets
    decides most of the material."""
    sizes = rng.sample(SIZES, rng.randint(2, 3))
    stocks = [sheet(l, w, rng.randint(1, 5)) for l, w in sizes]
    total = sum(s[1] * s[2] * s[3] for s in stocks)
    n = rng.randint(100, 300)
    target = total * rng.uniform(0.55, 0.8)
    side = (target / n) ** 0.5
    shortest = min(min(s[1], s[2]) for s in stocks)
    pieces = []
    for _ in range(n):
        l = max(INCH, min(int(side * rng.uniform(0.5, 1.8)), shortest))
        w = max(INCH, min(int(side * rng.uniform(0.4, 1.2)), shortest))
        pieces.append((l // INCH * INCH, w // INCH * INCH, 1))
    return instance("limited%02d" % index, stocks, pieces, 2, True)


def cut_at_random(rng, length, width, count):
    """Cuts a sheet into `count` rectangles by random edge-to-edge cuts at any sixteenth."""
    parts = [(length, width)]
    while len(parts) < count:
        parts.sort(key=lambda p: p[0] * p[1])
        l, w = parts.pop()
        if l >= w and l >= 8 * INCH:
            cut = rng.randint(3 * INCH, l - 3 * INCH)
            parts += [(cut, w), (l - cut, w)]
        elif w >= 8 * INCH:
            cut = rng.randint(3 * INCH, w - 3 * INCH)
            parts += [(l, cut), (l, w - cut)]
        else:
            parts.append((l, w))
            break
    return parts


def tiling(rng, index, sheets, turning):
    l, w = rng.choice([(120, 60), (96, 48), (144, 72)])
    pieces = []
    for _ in range(sheets):
        pieces += [(a, b, 1) for a, b in cut_at_random(rng, l * INCH, w * INCH, rng.randint(5, 12))]
    rng.shuffle(pieces)
    if turning:  # a piece listed either way round
        pieces = [(b, a, q) if rng.random() < 0.5 else (a, b, q) for a, b, q in pieces]
    name = "tiling%02d-%dsheets-%s" % (index, sheets, "turn" if turning else "noturn")
    return instance(name, [sheet(l, w)], pieces, 0, turning,
                    {"sheets": sheets, "material": sheets * l * w * INCH * INCH})


def big(rng):
    sizes = [(rng.randint(8, 60) * INCH, rng.randint(6, 36) * INCH) for _ in range(60)]
    counts = [1] * 60
    for _ in range(2000 - 60):
        counts[rng.randrange(60)] += 1
    pieces = [(l, w, q) for (l, w), q in zip(sizes, counts)]
    return instance("job2000-60sizes", [sheet(240, 96), sheet(120, 60)], pieces, 2, True)


def fabricator(rng, index):
    """Marks of 1-12 plates each, gussets to long flange plates, on three sheet sizes of
    which the shop holds a few sheets each; the stock is 1.3-1.8 times the plates' area, so
    which sizes are taken decides the steel."""
    sizes = rng.sample(SIZES, 3)
    lines, area = [], 0
    for _ in range(rng.randint(12, 30)):
        if rng.random() < 0.3:
            l, w = rng.randint(30, 96), rng.randint(6, 24)
        else:
            l, w = rng.randint(6, 30), rng.randint(4, 24)
        q = rng.choice([1, 1, 2, 2, 4, 6, 8, 12])
        lines.append((l * INCH, w * INCH, q))
        area += l * w * q
    stocks, held = [], 0
    goal = area * rng.uniform(1.3, 1.8)
    for l, w in sizes:
        stocks.append([l, w, 1])
        held += l * w
    while held < goal:
        s = rng.choice(stocks)
        s[2] += 1
        held += s[0] * s[1]
    return instance("fab3-%02d" % index, [sheet(l, w, q) for l, w, q in stocks], lines, 2, True)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(71)
    sets = [limited(rng, i + 1) for i in range(20)]
    for i, sheets in enumerate((1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3, 6)):
        sets.append(tiling(rng, i + 1, sheets, i % 2 == 0))
    sets.append(big(rng))
    rng = random.Random(87)  # a stream of its own: the families above stay as they were
    sets += [fabricator(rng, i + 1) for i in range(12)]
    for inst in sets:
        with open(os.path.join(out, inst["name"] + ".json"), "w") as f:
            json.dump(inst, f)
        print(inst["name"])


if __name__ == "__main__":
    main()
