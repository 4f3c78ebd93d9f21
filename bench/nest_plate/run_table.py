#!/usr/bin/env python3
"""Runs nest_plate on every instance of a folder at intensities 1, 5 and 10, with shearing
off and on, two runs at a time; checks each solution with validate.py (--guillotine under
shearing) and prints the figures table: sheets, material, bound and gap at intensity 5,
the MaxRects baseline (sheets and material), sheets and time per intensity.

    run_table.py NEST_PLATE_PROGRAM INSTANCE_FOLDER SHARED_BENCH_FOLDER [--speed F]
                 [--intensities 1,5,10] [--only NAME,...] [--shearing off|on|both]
                 [--jobs N] [--tag TAG] [--processors N]

--speed F is passed on: the engine's clock runs F times faster than the wall clock.
--processors N is passed on: the nest is given N processors.
--tag names the solution files and the results file, so runs of two programs can stand
side by side (results-TAG.json).
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from plate_grid_bound import grid_bound  # noqa: E402

LINE = re.compile(r"sheets (\d+) material (\d+) unplaced (\d+) passes (\d+) time ([\d.]+) s \| "
                  r"MaxRects sheets (\d+) material (\d+) unplaced (\d+)"
                  r"(?: \| guillotine sheets (\d+) material (\d+) unplaced (\d+))?")


def run(program, shared, inst, intensity, shearing, speed, tag, processors=1):
    base = inst[:-5]
    sol = "%s.i%d%s%s.sol.json" % (base, intensity, ".shear" if shearing else "", "." + tag if tag else "")
    args = [program, inst, sol, "--intensity", str(intensity), "--speed", str(speed)]
    if processors > 1:
        args += ["--processors", str(processors)]
    if shearing:
        args.append("--shearing")
    out = subprocess.run(args, capture_output=True, text=True)
    m = LINE.search(out.stdout)
    if not m:
        return {"error": out.stdout + out.stderr}
    check = [sys.executable, os.path.join(shared, "validate.py"), inst, sol]
    if shearing:
        check.append("--guillotine")
    report = json.loads(subprocess.run(check, capture_output=True, text=True).stdout)
    return {"sheets": int(m.group(1)), "material": int(m.group(2)), "unplaced": int(m.group(3)),
            "seconds": float(m.group(5)), "maxrects": int(m.group(6)), "maxrects_material": int(m.group(7)),
            "guillotine": int(m.group(9) or 0), "guillotine_material": int(m.group(10) or 0),
            "valid": report["valid"] and report["complete"], "errors": report["errors"][:3]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("folder")
    parser.add_argument("shared")
    parser.add_argument("--speed", type=float, default=1)
    parser.add_argument("--intensities", default="1,5,10")
    parser.add_argument("--only", default="")
    parser.add_argument("--shearing", choices=["off", "on", "both"], default="both")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--tag", default="")
    parser.add_argument("--processors", type=int, default=1)
    a = parser.parse_args()
    intensities = [int(i) for i in a.intensities.split(",")]
    names = sorted(n[:-5] for n in os.listdir(a.folder)
                   if n.endswith(".json") and not n.endswith(".sol.json") and not n.startswith("results"))
    if a.only:
        names = [n for n in names if n in a.only.split(",")]
    bounds = {}
    for name in names:
        line = subprocess.run([sys.executable, os.path.join(a.shared, "bounds.py"),
                               os.path.join(a.folder, name + ".json")],
                              capture_output=True, text=True, check=True).stdout
        bound = json.loads(line[line.index("{"):])
        bounds[name] = bound["material"]
        if bounds[name] is None and bound["single_stock"]:
            # bounds.py may give up on the knapsack; one stock size: its sheet count suffices.
            with open(os.path.join(a.folder, name + ".json")) as f:
                stock = json.load(f)["stocks"][0]
            bounds[name] = bound["sheets"] * stock["length"] * stock["width"]
    sharper = {}
    for name in names:
        with open(os.path.join(a.folder, name + ".json")) as f:
            inst = json.load(f)
        grid = grid_bound(inst)
        if grid:
            stock = inst["stocks"][0]
            sharper[name] = max(bounds[name] or 0, grid["sheets"] * stock["length"] * stock["width"])
    shearings = {"off": (False,), "on": (True,), "both": (False, True)}[a.shearing]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for name in names:
            for shearing in shearings:
                for intensity in intensities:
                    inst = os.path.join(a.folder, name + ".json")
                    jobs[(name, shearing, intensity)] = pool.submit(run, a.program, a.shared, inst, intensity,
                                                                     shearing, a.speed, a.tag, a.processors)
    results = {k: f.result() for k, f in jobs.items()}
    with open(os.path.join(a.folder, "results%s.json" % ("-" + a.tag if a.tag else "")), "w") as f:
        json.dump({"%s|%d|%d" % k: v for k, v in results.items()}, f, indent=1)
    main_i = 5 if 5 in intensities else intensities[0]
    print("| instance | shearing | sheets (I=%d) | material | bound | gap | MaxRects sheets | MaxRects material "
          "| grid bound | gap to it | sheets I=%s | time I=%s |" % (main_i, "/".join(map(str, intensities)), "/".join(map(str, intensities))))
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for name in names:
        for shearing in shearings:
            rows = [results[(name, shearing, i)] for i in intensities]
            r = results[(name, shearing, main_i)]
            if "error" in r:
                print("| %s | %s | error: %s |" % (name, "on" if shearing else "off", r["error"][:200]))
                continue
            gap = (r["material"] - bounds[name]) / bounds[name]
            bad = [str(i) for i, x in zip(intensities, rows) if "error" in x or not x["valid"]]
            grid = sharper.get(name)
            grid_cells = "%d | %.1f %%" % (grid, 100 * (r["material"] - grid) / grid) if grid else "- | -"
            print("| %s | %s | %d | %d | %d | %.1f %% | %d | %d | %s | %s | %s |%s" % (
                name, "on" if shearing else "off", r["sheets"], r["material"], bounds[name], 100 * gap,
                r["maxrects"], r["maxrects_material"], grid_cells, " / ".join(str(x.get("sheets", "-")) for x in rows),
                " / ".join("%.1f s" % x.get("seconds", 0) for x in rows),
                (" INVALID at I=" + ",".join(bad)) if bad else ""))


if __name__ == "__main__":
    main()
