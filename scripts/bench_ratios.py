#!/usr/bin/env python3
"""Ratios of a benchmark run against its peers, with their spread.

Reads the JSON that a benchmark writes with --benchmark_out=FILE --benchmark_out_format=json and
--benchmark_repetitions=N. Benchmarks named "row:side/arg" form one row per arg; the side "ours"
is compared with every other side of the row. For each pair it prints the median time of each
side and the ratio of the medians, with the lowest and highest ratio of the repetitions paired in
order (the spread). For rows measured at several args it also prints how "ours" grows from the
smallest arg to each larger one.

usage: bench_ratios.py FILE.json [--real | --counter=NAME]   (CPU time by default)
"""
import json
import statistics
import sys
from collections import defaultdict


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        sys.exit(__doc__)
    field = "real_time" if "--real" in sys.argv else "cpu_time"
    for a in sys.argv[1:]:
        if a.startswith("--counter="):
            field = a.split("=", 1)[1]
    with open(args[0]) as f:
        data = json.load(f)
    runs = defaultdict(list)  # (row, side, arg) -> times in repetition order
    unit = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred") or field not in b:
            continue
        name = b["run_name"]
        if ":" not in name:
            continue
        row, rest = name.split(":", 1)
        side, _, arg = rest.partition("/")
        arg = "/".join(p for p in arg.split("/") if p.replace(".", "").isdigit())
        runs[(row, side, arg)].append(b[field])
        unit[row] = b["time_unit"] if field.endswith("_time") else ""

    def fmt(x):
        return f"{x:.3g}"

    rows = sorted({k[0] for k in runs})
    print(f"| row | arg | ours ({field}) | peer | peer time | ratio (median) | spread |")
    print("|---|---|---|---|---|---|---|")
    for row in rows:
        sides = sorted({k[1] for k in runs if k[0] == row})
        argsOf = sorted({k[2] for k in runs if k[0] == row}, key=lambda a: float(a or 0))
        for arg in argsOf:
            ours = runs.get((row, "ours", arg))
            if not ours:
                continue
            for peer in sides:
                if peer == "ours" or (row, peer, arg) not in runs:
                    continue
                theirs = runs[(row, peer, arg)]
                pairs = [o / t for o, t in zip(ours, theirs) if t > 0]
                u = unit[row]
                print(f"| {row} | {arg} | {fmt(statistics.median(ours))} {u} | {peer} | "
                      f"{fmt(statistics.median(theirs))} {u} | "
                      f"{statistics.median(ours) / statistics.median(theirs):.2f}x | "
                      f"{min(pairs):.2f}x-{max(pairs):.2f}x |")
        if len(argsOf) > 1:
            for side in sides:
                base = runs.get((row, side, argsOf[0]))
                for arg in argsOf[1:]:
                    top = runs.get((row, side, arg))
                    if not base or not top:
                        continue
                    pairs = [t / b for b, t in zip(base, top) if b > 0]
                    print(f"| {row} growth {side} | {argsOf[0]} to {arg} | | | | "
                          f"{statistics.median(top) / statistics.median(base):.1f}x | "
                          f"{min(pairs):.1f}x-{max(pairs):.1f}x |")


if __name__ == "__main__":
    main()
