#!/usr/bin/env python3
"""Writes the length-nesting instance sets of the neutral benchmark format into a folder.

    make_instances.py OUTPUT_FOLDER

- perfect_B: B bars of 40' cut at random into 3..7 pieces each (one kerf between
  neighbours), so B bars is the optimum; B = 40 and 150.
- uniform_N: N pieces of 1'..20' on unlimited 40' stock with a 1/8" kerf; N = 50, 200,
  800, 1500.
- tenlengths_150: 150 pieces of 3'..30' on ten unlimited stock lengths 20'..65'.
Lengths are sixteenths of an inch; the seeds are fixed, so the sets are the same on
every run.
"""
import json
import os
import random
import sys

FOOT = 192
KERF = 2


def instance(name, stocks, pieces, optimum=None):
    return {"schema": "tarnwick-bench-1", "name": name, "kind": "1d", "units": "1/16 inch",
            "kerf": KERF, "stocks": stocks,
            "pieces": [{"id": "P%04d" % (i + 1), "length": l, "quantity": 1}
                       for i, l in enumerate(pieces)],
            "known_optimum": optimum}


def stock(feet):
    return {"id": "S%d" % feet, "length": feet * FOOT, "buffer": 0, "quantity": None}


def perfect(bars, rng):
    pieces = []
    for _ in range(bars):
        while True:
            k = rng.randint(3, 7)
            room = 40 * FOOT - (k - 1) * KERF
            cuts = sorted(rng.sample(range(1, room), k - 1))
            parts = [b - a for a, b in zip([0] + cuts, cuts + [room])]
            if min(parts) >= FOOT // 2:
                break
        pieces += parts
    rng.shuffle(pieces)
    return instance("perfect_%d" % bars, [stock(40)], pieces,
                    {"bars": bars, "material": bars * 40 * FOOT, "solution": None})


def uniform(n, rng):
    return instance("uniform_%d" % n, [stock(40)],
                    [rng.randint(1 * FOOT, 20 * FOOT) for _ in range(n)])


def ten_lengths(rng):
    return instance("tenlengths_150", [stock(f) for f in range(20, 66, 5)],
                    [rng.randint(3 * FOOT, 30 * FOOT) for _ in range(150)])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(19)
    sets = [perfect(40, rng), perfect(150, rng)] + [uniform(n, rng) for n in (50, 200, 800, 1500)]
    sets.append(ten_lengths(rng))
    for inst in sets:
        with open(os.path.join(out, inst["name"] + ".json"), "w") as f:
            json.dump(inst, f, indent=1)
        print(inst["name"])


if __name__ == "__main__":
    main()
