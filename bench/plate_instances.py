#!/usr/bin/env python3
"""Writes the plate benchmark instances (the neutral format of the nesting benchmarks)
into a folder: guillotine-constructed sheets with a known optimum, random pieces on one or
two sheet sizes, five sizes that each tile the sheet, 400 distinct sizes on one sheet size,
mixed pieces on four sheet sizes of five sheets each, and a 300-plate job of 40 sizes on
two sheet sizes.

    python3 plate_instances.py OUTPUT_FOLDER
"""
import json
import os
import random
import sys

INCH = 16


def instance(name, stock, pieces, kerf, turning, optimum=None):
    """stock: (id, length, width), or a list of (id, length, width, quantity or None)."""
    stocks = stock if isinstance(stock, list) else [stock + (None,)]
    lines = [{"id": "P%04d" % (i + 1), "length": l, "width": w, "quantity": q}
             for i, (l, w, q) in enumerate(pieces)]
    return {"schema": "tarnwick-bench-1", "name": name, "kind": "2d", "units": "1/16 inch",
            "kerf": kerf, "turning": turning, "guillotine": False,
            "stocks": [{"id": s[0], "length": s[1], "width": s[2], "quantity": s[3]} for s in stocks],
            "pieces": lines, "known_optimum": optimum}


def sheet(length, width, quantity=None):
    return ("S%dx%d" % (width, length), length * INCH, width * INCH, quantity)


def guillotine_cut(rng, length, width, count):
    """Cuts a sheet into `count` rectangles by random edge-to-edge cuts (whole inches)."""
    parts = [(length, width)]
    while len(parts) < count:
        parts.sort(key=lambda p: p[0] * p[1])
        l, w = parts.pop()
        if l >= w and l >= 12 * INCH:
            cut = rng.randint(6, l // INCH - 6) * INCH
            parts += [(cut, w), (l - cut, w)]
        elif w >= 12 * INCH:
            cut = rng.randint(6, w // INCH - 6) * INCH
            parts += [(l, cut), (l, w - cut)]
        else:
            parts.append((l, w))
            break
    return parts


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(2026)
    sets = {}
    cut = []
    for _ in range(8):
        cut += guillotine_cut(rng, 120 * INCH, 60 * INCH, rng.randint(6, 14))
    pieces = [(l, w, 1) for l, w in cut]
    for turning in (True, False):
        name = "guillotine8-%s" % ("turn" if turning else "noturn")
        sets[name] = instance(name, ("S60x120", 120 * INCH, 60 * INCH), pieces, 0, turning,
                              {"sheets": 8, "material": 8 * 120 * 60 * INCH * INCH})

    def random_pieces(n):
        return [(rng.randint(6, 96) * INCH, rng.randint(6, 48) * INCH, 1) for _ in range(n)]

    sets["random100-96x240"] = instance("random100-96x240", ("S96x240", 240 * INCH, 96 * INCH),
                                        random_pieces(100), 2, True)
    for n in (200, 400):
        name = "random%d-60x120" % n
        sets[name] = instance(name, ("S60x120", 120 * INCH, 60 * INCH), random_pieces(n), 2, True)
    tiles = [(24, 12), (32, 16), (48, 24), (16, 8), (12, 12)]  # each tiles 96 x 48
    sets["tiles500-48x96"] = instance("tiles500-48x96", ("S48x96", 96 * INCH, 48 * INCH),
                                      [(l * INCH, w * INCH, 100) for l, w in tiles], 0, True)

    # Families added later draw from their own generator, so the sets above stay as they were.
    rng = random.Random(57)
    sizes = set()
    while len(sizes) < 400:
        sizes.add((rng.randint(6, 72) * INCH, rng.randint(6, 44) * INCH))
    sets["sizes400-60x120"] = instance("sizes400-60x120", ("S60x120", 120 * INCH, 60 * INCH),
                                       [(l, w, 1) for l, w in sorted(sizes)], 2, True)

    mixed = []
    for _ in range(16):  # large
        mixed.append((rng.randint(40, 90) * INCH, rng.randint(24, 44) * INCH, rng.randint(1, 3)))
    for _ in range(24):  # small and middling
        mixed.append((rng.randint(6, 36) * INCH, rng.randint(6, 24) * INCH, rng.randint(2, 10)))
    sets["mix-4sizes-x5"] = instance("mix-4sizes-x5", [sheet(96, 48, 5), sheet(120, 60, 5), sheet(144, 72, 5),
                                                       sheet(192, 96, 5)], mixed, 2, True)

    job = []
    left = 300
    for i in range(40):
        q = left if i == 39 else rng.randint(1, min(16, left - (39 - i)))
        left -= q
        job.append((rng.randint(8, 48) * INCH, rng.randint(6, 30) * INCH, q))
    sets["job300-40sizes"] = instance("job300-40sizes", [sheet(240, 96), sheet(120, 60)], job, 2, True)

    for n, stocks in ((100, [sheet(120, 60)]), (150, [sheet(240, 96), sheet(120, 60)]),
                      (250, [sheet(120, 60)]), (300, [sheet(144, 72), sheet(96, 48)]),
                      (350, [sheet(120, 60)])):
        name = "rand%d-%s" % (n, "+".join(s[0][1:] for s in stocks))
        pieces = [(rng.randint(4, 80) * INCH, rng.randint(4, 40) * INCH, 1) for _ in range(n)]
        sets[name] = instance(name, stocks, pieces, 2, True)

    for name, inst in sets.items():
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(inst, f)
        print(name)


if __name__ == "__main__":
    main()
