#!/usr/bin/env python3
"""Puts two runs of run_table.py side by side (results-BEFORE.json and results-AFTER.json in
the instance folder): per instance and shearing, the material bound, the best rules of
MaxRects and of the guillotine packer, the material of both runs with their gaps, their
times and whether every layout was valid and complete.

    compare.py INSTANCE_FOLDER SHARED_BENCH_FOLDER BEFORE_TAG AFTER_TAG [--intensity N]
"""
import argparse
import json
import os
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("shared")
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--intensity", type=int, default=3)
    a = parser.parse_args()

    def load(tag):
        with open(os.path.join(a.folder, "results-%s.json" % tag)) as f:
            return {tuple(k.split("|")): v for k, v in json.load(f).items()}

    before, after = load(a.before), load(a.after)
    keys = sorted(k for k in after if int(k[2]) == a.intensity)
    print("| instance | shearing | bound | MaxRects best | guillotine best | before | after | gap before | gap after "
          "| time before | time after | valid |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    totals = [0.0, 0.0]
    for key in keys:
        name, shearing, _ = key
        line = subprocess.run([sys.executable, os.path.join(a.shared, "bounds.py"),
                               os.path.join(a.folder, name + ".json")],
                              capture_output=True, text=True, check=True).stdout
        bound = json.loads(line[line.index("{"):])
        material = bound["material"]
        if material is None and bound["single_stock"]:
            with open(os.path.join(a.folder, name + ".json")) as f:
                stock = json.load(f)["stocks"][0]
            material = bound["sheets"] * stock["length"] * stock["width"]
        b, r = before.get(key, {}), after[key]
        area = 16 * 16

        def cell(x):
            return "%d (%d)" % (x["material"] // area, x["sheets"]) if "material" in x else "-"

        def gap(x):
            return "%+.1f %%" % (100.0 * (x["material"] - material) / material) if "material" in x else "-"

        def seconds(x, i):
            if "seconds" not in x:
                return "-"
            totals[i] += x["seconds"]
            return "%.1f s" % x["seconds"]

        valid = "yes" if r.get("valid") else "NO " + "; ".join(r.get("errors", [])[:2])
        guillotine = "%d (%d)" % (r["guillotine_material"] // area, r["guillotine"]) if r.get("guillotine") else "-"
        print("| %s | %s | %d | %d (%d) | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            name, "on" if shearing == "1" else "off", material // area, r["maxrects_material"] // area,
            r["maxrects"], guillotine, cell(b), cell(r), gap(b), gap(r), seconds(b, 0), seconds(r, 1), valid))
    print("\nmaterial in square inches (sheets); total time before %.1f s, after %.1f s" % tuple(totals))


if __name__ == "__main__":
    main()
