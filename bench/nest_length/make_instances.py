#!/usr/bin/env python3
"""Writes the length-nesting instance sets of the neutral benchmark format into a folder.

    make_instances.py OUTPUT_FOLDER [classic|uniform25|job|triplets|bigjobs ...]

- classic (the default set):
  - perfect_B: B bars of 40' cut at random into 3..7 pieces each (one kerf between
    neighbours), so B bars is the optimum; B = 40 and 150.
  - uniform_N: N pieces of 1'..20' on unlimited 40' stock with a 1/8" kerf; N = 50, 200,
    800, 1500.
  - tenlengths_150: 150 pieces of 3'..30' on ten unlimited stock lengths 20'..65'.
- uniform25: u25_N_sS, N pieces of lengths uniform over 20..100 % of one unlimited 25'
  stock with a 1/8" kerf; N = 120, 250, 500, 1000; seeds S = 1..5. The classic family
  whose optima meet the material bound.
- limited: lim_NN, three limited stock lengths (20', 30', 40' x 43, 28, 43 or 25', 35',
  45' x 60, 43, 44) with pieces cut from every bar, so that a complete cut exists: most bars
  of the longest stock carry one piece that fits no shorter stock, the rest are random
  lengths of 4' and up; 0..7 % of each bar is left over. The fault class where the longest
  stock is spent on pieces a shorter one could take.
- triplets2: trip2_NNN_sS, zero-waste triplets of one stock length beside a second,
  longer one (listed first as the preferred stock) that cannot be filled without waste.
- job: job_sNN, the 30 sections of a fabricator's job of 2,000 pieces, one instance per
  section, on unlimited 20', 25', 30', 35' and 40' stock with a 1/8" kerf and a 1" buffer:
  a few sizes carry most pieces, pieces come in marks of 1..8 of one length, 70 % of
  2'..16', 25 % of 16'..30', 5 % of 30'..38' (about 22,000 feet of pieces).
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
    """pieces: lengths (one line each) or (length, quantity) pairs."""
    lines = [p if isinstance(p, tuple) else (p, 1) for p in pieces]
    return {"schema": "tarnwick-bench-1", "name": name, "kind": "1d", "units": "1/16 inch",
            "kerf": KERF, "stocks": stocks,
            "pieces": [{"id": "P%04d" % (i + 1), "length": l, "quantity": q}
                       for i, (l, q) in enumerate(lines)],
            "known_optimum": optimum}


def stock(feet, buffer=0):
    return {"id": "S%d" % feet, "length": feet * FOOT, "buffer": buffer, "quantity": None}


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


def classic():
    rng = random.Random(19)
    sets = [perfect(40, rng), perfect(150, rng)] + [uniform(n, rng) for n in (50, 200, 800, 1500)]
    sets.append(ten_lengths(rng))
    return sets


def uniform25():
    length = 25 * FOOT
    sets = []
    for n in (120, 250, 500, 1000):
        for seed in range(1, 6):
            rng = random.Random(1000 * n + seed)
            sets.append(instance("u25_%04d_s%d" % (n, seed), [stock(25)],
                                 [rng.randint(length // 5, length) for _ in range(n)]))
    return sets


def section_pieces(rng, count, longest):
    """One section's pieces, `count` in all, to the sixteenth: mostly short members, some long
    beams up to two feet under the longest stock (feet)."""
    pieces = []
    left = count
    while left > 0:
        q = min(left, rng.choice((1, 1, 1, 2, 2, 3, 4, 6, 8)))
        r = rng.random()
        if r < 0.7:
            l = rng.randint(2 * FOOT, 16 * FOOT)
        elif r < 0.95:
            l = rng.randint(16 * FOOT, (longest - 10) * FOOT)
        else:
            l = rng.randint((longest - 10) * FOOT, (longest - 2) * FOOT)
        pieces.append((l, q))
        left -= q
    return pieces


def job():
    rng = random.Random(2000)
    sections = 30
    # A few heavy sizes: weights 1/rank, shuffled so the heavy ones are not all first.
    weights = [1.0 / (rank + 1) ** 0.8 for rank in range(sections)]
    rng.shuffle(weights)
    total = 2000
    counts = [max(8, int(total * w / sum(weights))) for w in weights]
    counts[counts.index(max(counts))] += total - sum(counts)
    stocks = [stock(f, buffer=16) for f in (20, 25, 30, 35, 40)]
    sets = []
    for s, count in enumerate(counts):
        sets.append(instance("job_s%02d" % (s + 1), stocks, section_pieces(rng, count, 40)))
    return sets


def triplets():
    sets = []
    room = 40 * FOOT - 2 * KERF
    for n, seeds in ((60, 2), (120, 3), (249, 3), (501, 2)):
        for seed in range(1, seeds + 1):
            rng = random.Random(7000 + 10 * n + seed)
            pieces = []
            for _ in range(n // 3):
                a = rng.randint(int(0.38 * room), int(0.49 * room))
                b = rng.randint(room // 4 + 1, (room - a) // 2)
                pieces += [a, b, room - a - b]
            rng.shuffle(pieces)
            bars = n // 3
            sets.append(instance("trip_%03d_s%d" % (n, seed), [stock(40)], pieces,
                                 {"bars": bars, "material": bars * 40 * FOOT, "solution": None}))
    return sets


def big_job(prefix, seed, sections, total, feet, longest):
    rng = random.Random(seed)
    weights = [1.0 / (rank + 1) ** 0.6 for rank in range(sections)]
    rng.shuffle(weights)
    counts = [max(100, int(total * w / sum(weights))) for w in weights]
    counts[counts.index(max(counts))] += total - sum(counts)
    stocks = [stock(f, buffer=16) for f in feet]
    sets = []
    for s, count in enumerate(counts):
        sets.append(instance("%s_s%02d" % (prefix, s + 1), stocks, section_pieces(rng, count, longest)))
    return sets


def bigjobs():
    return (big_job("jobA", 5000, 10, 5040, (20, 30, 40), 40) +
            big_job("jobB", 7500, 12, 7560, tuple(range(20, 61, 5)), 60))


def limited_stock(feet, quantity):
    return {"id": "S%d" % feet, "length": feet * FOOT, "buffer": 0, "quantity": quantity}


def cut_bar(rng, room, first=None):
    """Random pieces of 4' and up cut from one bar of `room` sixteenths, using 93..100 % of
    it; `first` is a piece the bar must carry."""
    used = rng.randint(int(0.93 * room), room)
    parts = [] if first is None else [first]
    left = used - (first + KERF if first else 0)
    while left >= 4 * FOOT:
        l = rng.randint(4 * FOOT, min(left, room - 2 * FOOT))
        if left - l - KERF < 4 * FOOT:
            l = left
        parts.append(l)
        left -= l + KERF
    return parts


def limited():
    sets = []
    shapes = [((20, 30, 40), (43, 28, 43)), ((25, 35, 45), (60, 43, 44))]
    for n in range(12):
        rng = random.Random(9100 + n)
        feet, quantity = shapes[n % len(shapes)]
        pieces = []
        for f, q in zip(feet, quantity):
            for _ in range(q):
                first = None
                if f == feet[-1] and rng.random() < 0.6:
                    first = rng.randint(feet[1] * FOOT + 1, (f - 1) * FOOT)
                pieces += cut_bar(rng, f * FOOT, first)
        rng.shuffle(pieces)
        sets.append(instance("lim_%02d" % (n + 1), [limited_stock(f, q) for f, q in zip(feet, quantity)],
                             pieces))
    return sets


def triplets2():
    sets = []
    room = 40 * FOOT - 2 * KERF
    for n, seed in ((60, 1), (60, 2), (90, 1), (120, 1), (120, 2), (150, 1), (180, 1), (249, 1), (249, 2),
                    (300, 1)):
        rng = random.Random(8000 + 10 * n + seed)
        pieces = []
        for _ in range(n // 3):
            a = rng.randint(int(0.38 * room), int(0.49 * room))
            b = rng.randint(room // 4 + 1, (room - a) // 2)
            pieces += [a, b, room - a - b]
        rng.shuffle(pieces)
        bars = n // 3
        sets.append(instance("trip2_%03d_s%d" % (n, seed), [stock(46), stock(40)], pieces,
                             {"bars": bars, "material": bars * 40 * FOOT, "solution": None}))
    return sets


def main():
    out = sys.argv[1]
    chosen = sys.argv[2:] or ["classic"]
    makers = {"classic": classic, "uniform25": uniform25, "job": job, "triplets": triplets,
              "bigjobs": bigjobs, "limited": limited, "triplets2": triplets2}
    os.makedirs(out, exist_ok=True)
    for name in chosen:
        for inst in makers[name]():
            with open(os.path.join(out, inst["name"] + ".json"), "w") as f:
                json.dump(inst, f, indent=1)
            print(inst["name"])


if __name__ == "__main__":
    main()
