#!/usr/bin/env python3
"""Runs nest_length on every instance of a folder at intensities 1, 3 and 5, checks each
solution with validate.py, and prints the figures table (bars, material, bound, gap,
FFD, time per intensity).

    run_table.py NEST_LENGTH_PROGRAM INSTANCE_FOLDER SHARED_BENCH_FOLDER
"""
import json
import os
import re
import subprocess
import sys


def main():
    program, folder, shared = sys.argv[1:4]
    rows = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json") or name.endswith(".sol.json"):
            continue
        inst = os.path.join(folder, name)
        line = subprocess.run([sys.executable, os.path.join(shared, "bounds.py"), inst],
                              capture_output=True, text=True, check=True).stdout
        bound = json.loads(line[line.index("{"):])["material"]
        row = {"name": name[:-5], "bound": bound, "times": {}}
        for intensity in (1, 3, 5):
            sol = os.path.join(folder, "%s.i%d.sol.json" % (name[:-5], intensity))
            run = subprocess.run([program, inst, sol, "--intensity", str(intensity)],
                                 capture_output=True, text=True, check=True)
            m = re.search(r"bars (\d+) material (\d+) unplaced (\d+) passes (\d+) time ([\d.]+) s \| "
                          r"FFD bars (\d+) material (\d+)", run.stdout)
            check = json.loads(subprocess.run([sys.executable, os.path.join(shared, "validate.py"), inst, sol],
                                              capture_output=True, text=True).stdout)
            if not (check["valid"] and check["complete"]):
                print("INVALID", name, intensity, check, file=sys.stderr)
            row["times"][intensity] = float(m.group(5))
            if intensity == 3:
                row.update(bars=int(m.group(1)), material=int(m.group(2)), ffd_bars=int(m.group(6)),
                           ffd_material=int(m.group(7)), valid=check)
        rows.append(row)
    print("| instance | bars | material | bound | gap | FFD bars / material | time I=1 | I=3 | I=5 |")
    print("|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        gap = (r["material"] - r["bound"]) / r["bound"] if r["bound"] else 0.0
        print("| %s | %d | %d | %d | %.2f %% | %d / %d | %.3f s | %.3f s | %.3f s |" % (
            r["name"], r["bars"], r["material"], r["bound"], 100 * gap, r["ffd_bars"], r["ffd_material"],
            r["times"][1], r["times"][3], r["times"][5]))


if __name__ == "__main__":
    main()
