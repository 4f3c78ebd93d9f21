#!/usr/bin/env python3
"""Writes more tilings (the neutral format of the nesting benchmarks): sheets cut at random
into pieces of free sizes (any sixteenth) with kerf 0, 1-10 sheets, with and without
turning, the optimum known. Half are cut as the plate families' tilings are (the largest
part across its longer side); the other half cut any part either way, which leaves more
pieces that share a side by chance.

With --near each tiling is spoilt while its area stays a whole number of sheets: of two
pieces of one width, one grows by 3/16" in length and the other shrinks as much. The pieces
then seldom tile, and the tiling stages must give up at little cost (optimum unknown).

With --big the tilings are of 120-250 pieces on 5-10 sheets cut with a 1/8" kerf (each
sheet, grown by the kerf, is cut into pieces grown by it), every piece listed either way
round and turning allowed.

    python3 plate_tilings.py OUTPUT_FOLDER [--seed S] [--count N] [--near] [--big]
"""
import argparse
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from plate_families import cut_at_random  # noqa: E402
from plate_instances import INCH, instance, sheet  # noqa: E402


def cut_anyhow(rng, length, width, count):
    """Cuts a random part across a random side at any sixteenth, until `count` parts."""
    parts = [(length, width)]
    while len(parts) < count:
        big = [p for p in parts if max(p) >= 8 * INCH]
        if not big:
            break
        l, w = part = rng.choice(big)
        parts.remove(part)
        along_length = w < 8 * INCH or (l >= 8 * INCH and rng.random() < 0.5)
        if along_length:
            cut = rng.randint(3 * INCH, l - 3 * INCH)
            parts += [(cut, w), (l - cut, w)]
        else:
            cut = rng.randint(3 * INCH, w - 3 * INCH)
            parts += [(l, cut), (l, w - cut)]
    return parts


def tiling(rng, index, sheets, turning, anyhow):
    l, w = rng.choice([(120, 60), (96, 48), (144, 72)])
    cut = cut_anyhow if anyhow else cut_at_random
    pieces = []
    for _ in range(sheets):
        pieces += [(a, b, 1) for a, b in cut(rng, l * INCH, w * INCH, rng.randint(5, 12))]
    rng.shuffle(pieces)
    if turning:  # a piece listed either way round
        pieces = [(b, a, q) if rng.random() < 0.5 else (a, b, q) for a, b, q in pieces]
    name = "tile%02d-%dsheets-%s-%s" % (index, sheets, "turn" if turning else "noturn",
                                        "anyhow" if anyhow else "largest")
    return instance(name, [sheet(l, w)], pieces, 0, turning,
                    {"sheets": sheets, "material": sheets * l * w * INCH * INCH})


def big_tiling(rng, index):
    l, w = rng.choice([(120, 60), (96, 48), (144, 72)])
    kerf = 2
    sheets = 5 + index % 6
    per_sheet = rng.randint(max(12, 120 // sheets + 1), 250 // sheets)
    pieces = []
    for _ in range(sheets):
        parts = cut_anyhow(rng, l * INCH + kerf, w * INCH + kerf, per_sheet)
        pieces += [(a - kerf, b - kerf, 1) for a, b in parts]
    rng.shuffle(pieces)
    pieces = [(b, a, q) if rng.random() < 0.5 else (a, b, q) for a, b, q in pieces]
    name = "bigtile%02d-%dsheets-%dpieces" % (index, sheets, len(pieces))
    return instance(name, [sheet(l, w)], pieces, kerf, True,
                    {"sheets": sheets, "material": sheets * l * w * INCH * INCH})


def spoil(rng, inst):
    """Two pieces of one width, 3/16" of length moved from one to the other."""
    pieces = inst["pieces"]
    pairs = [(i, j) for i in range(len(pieces)) for j in range(i + 1, len(pieces))
             if pieces[i]["width"] == pieces[j]["width"] and pieces[j]["length"] > 3 * INCH]
    if not pairs:
        return None
    i, j = rng.choice(pairs)
    pieces[i]["length"] += 3
    pieces[j]["length"] -= 3
    inst["name"] = inst["name"].replace("tile", "near", 1)
    inst["known_optimum"] = None
    return inst


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=7100)
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--near", action="store_true")
    parser.add_argument("--big", action="store_true")
    a = parser.parse_args()
    os.makedirs(a.output, exist_ok=True)
    rng = random.Random(a.seed)
    for i in range(a.count):
        if a.big:
            inst = big_tiling(rng, i + 1)
            with open(os.path.join(a.output, inst["name"] + ".json"), "w") as f:
                json.dump(inst, f)
            print(inst["name"])
            continue
        inst = tiling(rng, i + 1, i % 10 + 1, i % 2 == 0, (i // 2) % 2 == 1)
        if a.near and spoil(rng, inst) is None:
            continue
        with open(os.path.join(a.output, inst["name"] + ".json"), "w") as f:
            json.dump(inst, f)
        print(inst["name"])


if __name__ == "__main__":
    main()
