#!/usr/bin/env python3
"""Runs nest_length on every instance of a folder, checks each solution with validate.py,
and prints the figures table: pieces, material bound (bounds.py), the cutting-stock LP
bound, our material and gap at each intensity, the time, and First Fit Decreasing.
Instances named job_*, jobA_*, jobB_* (a job's sections) are also summed up per job.

    run_table.py NEST_LENGTH_PROGRAM INSTANCE_FOLDER SHARED_BENCH_FOLDER
                 [--intensities 1,3,5] [--before OLD_PROGRAM] [--parallel N]

--before runs an older nest_length build at the first intensity beside it (the column
"before"). --parallel runs that many instances at once (each program is single-threaded).
With one at a time, each time is followed by the nest's processor seconds, which a loaded
machine stretches far less than the wall clock.
"""
import argparse
import concurrent.futures
import json
import os
import re
import resource
import subprocess
import sys

LINE = re.compile(r"intensity (\d+): bars (\d+) material (\d+) unplaced (\d+) passes (\d+) time ([\d.]+) s \| "
                  r"FFD bars (\d+) material (\d+)")
LP = re.compile(r"LP bound (\d+) \((proven|open)\)")
PROCESSOR = re.compile(r"processor time ([\d.]+) s")


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run(program, inst, sol, intensity, shared):
    before = cpu_seconds()
    out = subprocess.run([program, inst, sol, "--intensity", str(intensity)],
                         capture_output=True, text=True, check=True).stdout
    # The nest's own figure; an older program without one: the whole process's, bound included.
    processor = PROCESSOR.search(out)
    cpu = float(processor.group(1)) if processor else cpu_seconds() - before
    m = LINE.search(out)
    check = json.loads(subprocess.run([sys.executable, os.path.join(shared, "validate.py"), inst, sol],
                                      capture_output=True, text=True).stdout)
    lp = LP.search(out)
    return {"bars": int(m.group(2)), "material": int(m.group(3)), "seconds": float(m.group(6)), "cpu": cpu,
            "ffd": int(m.group(8)), "valid": check["valid"] and check["complete"],
            "errors": check.get("errors", []), "lp": int(lp.group(1)) if lp and lp.group(2) == "proven" else None}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("folder")
    ap.add_argument("shared")
    ap.add_argument("--intensities", default="1,3,5")
    ap.add_argument("--before")
    ap.add_argument("--parallel", type=int, default=1)
    args = ap.parse_args()
    levels = [int(x) for x in args.intensities.split(",")]
    names = sorted(n[:-5] for n in os.listdir(args.folder) if n.endswith(".json") and not n.endswith(".sol.json"))

    def one(name):
        inst = os.path.join(args.folder, name + ".json")
        out = subprocess.run([sys.executable, os.path.join(args.shared, "bounds.py"), inst],
                             capture_output=True, text=True, check=True).stdout
        bound = json.loads(out[out.index("{"):])
        with open(inst) as f:
            pieces = sum(p["quantity"] for p in json.load(f)["pieces"])
        row = {"name": name, "pieces": pieces, "bound": bound["material"], "runs": {}}
        for level in levels:
            row["runs"][level] = run(args.program, inst, os.path.join(args.folder, "%s.i%d.sol.json" % (name, level)),
                                     level, args.shared)
        if args.before:
            row["before"] = run(args.before, inst, os.path.join(args.folder, "%s.before.sol.json" % name),
                                levels[0], args.shared)
        return row

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        rows = list(pool.map(one, names))

    for r in rows:
        for label, res in list(r["runs"].items()) + ([("before", r["before"])] if "before" in r else []):
            if not res["valid"]:
                print("INVALID", r["name"], label, res["errors"][:3], file=sys.stderr)

    def seconds(wall, cpu):
        return "%.2f s" % wall if args.parallel > 1 else "%.2f s (%.2f cpu)" % (wall, cpu)

    def gap(material, bound):
        return 100.0 * (material - bound) / bound if bound else 0.0

    head = "| instance | pieces | bound | LP bound |"
    rule = "|---|---|---|---|"
    for level in levels:
        head += " I=%d material (gap) | time |" % level
        rule += "---|---|"
    if args.before:
        head += " before I=%d (gap) | time |" % levels[0]
        rule += "---|---|"
    head += " FFD |"
    rule += "---|"
    print(head)
    print(rule)
    jobs = {}
    for r in rows:
        lp = r["runs"][levels[0]]["lp"]
        line = "| %s | %d | %d | %s |" % (r["name"], r["pieces"], r["bound"], lp if lp is not None else "-")
        for level in levels:
            res = r["runs"][level]
            line += " %d (%+.2f %%)%s | %s |" % (res["material"], gap(res["material"], r["bound"]),
                                                 "" if res["valid"] else " INVALID", seconds(res["seconds"], res["cpu"]))
        if args.before:
            b = r["before"]
            line += " %d (%+.2f %%) | %s |" % (b["material"], gap(b["material"], r["bound"]), seconds(b["seconds"], b["cpu"]))
        line += " %d |" % r["runs"][levels[0]]["ffd"]
        print(line)
        if r["name"].startswith("job"):
            job = jobs.setdefault(r["name"].split("_")[0], {"pieces": 0, "bound": 0, "lp": 0,
                                                            "runs": {l: [0, 0.0, 0.0] for l in levels},
                                                            "before": [0, 0.0, 0.0]})
            job["pieces"] += r["pieces"]
            job["bound"] += r["bound"]
            job["lp"] += max(lp or 0, r["bound"])
            for level in levels:
                job["runs"][level][0] += r["runs"][level]["material"]
                job["runs"][level][1] += r["runs"][level]["seconds"]
                job["runs"][level][2] += r["runs"][level]["cpu"]
            if args.before:
                job["before"][0] += r["before"]["material"]
                job["before"][1] += r["before"]["seconds"]
                job["before"][2] += r["before"]["cpu"]
    for name, job in sorted(jobs.items()):
        line = "| **%s** | %d | %d | %d |" % (name, job["pieces"], job["bound"], job["lp"])
        for level in levels:
            m, t, c = job["runs"][level]
            line += " %d (%+.2f %%; %+.3f %% over LP) | %s |" % (m, gap(m, job["bound"]), gap(m, job["lp"]),
                                                                 seconds(t, c))
        if args.before:
            m, t, c = job["before"]
            line += " %d (%+.2f %%; %+.3f %% over LP) | %s |" % (m, gap(m, job["bound"]), gap(m, job["lp"]),
                                                                 seconds(t, c))
        line += " |"
        print(line)


if __name__ == "__main__":
    main()
