#!/usr/bin/env python3
"""Writes the plate benchmark instances (the neutral format of the nesting benchmarks)
into a folder: guillotine-constructed sheets with a known optimum, random pieces on two
sheet sizes, and five sizes that each tile the sheet.

    python3 plate_instances.py OUTPUT_FOLDER
"""
import json
import os
import random
import sys

INCH = 16


def instance(name, stock, pieces, kerf, turning, optimum=None):
    lines = [{"id": "P%04d" % (i + 1), "length": l, "width": w, "quantity": q}
             for i, (l, w, q) in enumerate(pieces)]
    return {"schema": "tarnwick-bench-1", "name": name, "kind": "2d", "units": "1/16 inch",
            "kerf": kerf, "turning": turning, "guillotine": False,
            "stocks": [{"id": stock[0], "length": stock[1], "width": stock[2], "quantity": None}],
            "pieces": lines, "known_optimum": optimum}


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
    for name, inst in sets.items():
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(inst, f)
        print(name)


if __name__ == "__main__":
    main()
