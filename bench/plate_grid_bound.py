#!/usr/bin/env python3
"""A lower bound on sheets for 2-D instances of one sheet size whose sizes lie on a grid.

When every piece side and both sheet sides are multiples of a grid g and the kerf k is
above 0 and below g, a straight line across the sheet's width that crosses two or more
pieces leaves at least g of the width uncovered: m pieces need sum(w) + (m - 1) k <= W,
so sum(w) <= W - g.  A line that crosses one piece leaves W - w, which is 0 only for a
piece whose side equals W.  Over the sheet's length every sheet so leaves at least
g x L uncovered, less g times the other side of each piece laid right across.  Hence
    S x W x L >= A + g x (S x L - sum of the other sides of pieces with a side W)
and the same with W and L swapped; the larger S of the two is the bound.

    python3 plate_grid_bound.py instance.json [...]
"""
import json
import math
import sys


def grid_bound(inst):
    if inst["kind"] != "2d" or len(inst["stocks"]) != 1:
        return None
    k = inst.get("kerf", 0)
    L, W = inst["stocks"][0]["length"], inst["stocks"][0]["width"]
    pieces = [p for p in inst["pieces"] if p["quantity"] > 0]
    g = 0
    for v in [L, W] + [s for p in pieces for s in (p["length"], p["width"])]:
        g = math.gcd(g, v)
    if not 0 < k < g:
        return None
    area = sum(p["quantity"] * p["length"] * p["width"] for p in pieces)
    best = 0
    for across, along in ((W, L), (L, W)):
        spanning = sum(p["quantity"] * (p["width"] if p["length"] == across else p["length"])
                       for p in pieces if across in (p["length"], p["width"]))
        best = max(best, math.ceil((area - g * spanning) / (across * along - g * along)))
    return {"grid": g, "sheets": best}


if __name__ == "__main__":
    for path in sys.argv[1:]:
        with open(path) as f:
            inst = json.load(f)
        print(inst["name"], json.dumps(grid_bound(inst)))
